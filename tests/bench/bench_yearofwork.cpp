// Benchmark (run by hand, never by ctest): a nominating unit's year of award
// kind 4 on the real main window, in process. A fresh installation seeded as
// the launcher seeds it; the main window opened by class name as the
// award-and-year window opens it, with its real section and list pages; each
// project made through the program's own commands: the new-project button,
// every page's data window filled by setting its items (codes through the
// code helpers, list rows through the lists' add button), the save button.
// Then a project is opened by clicking it in the project list, the way a
// user switches, every page retrieved and the events handled, in a year of
// 10 and one of 1,000 projects; the save clicks of the last tenth of the
// projects made are timed too. Last, a full project of the large year (its
// project document 200 paragraphs long) is printed: the click with the form
// shown instead of printed (everything but the LibreOffice conversion), the
// click printing, split into the conversion (timed by a wrapper put first in
// the PATH) and the rest, and the same conversion alone. In each year the
// sweep of leftovers that the main window's opening runs is timed too, with
// nothing left over and with a document that no row names.
//
//   build/tests/bench_yearofwork [runs] [projects ...]    (default 21 runs; 10 and 1000 projects)
//   build/tests/bench_yearofwork --year <projects> <runs> [--print]   (one year, in this process)
//   build/tests/bench_yearofwork --side-by-side [rounds] [small] [large]   (default 21; 10 and 1000)
//
// Side by side, two years run at once, each in a process of its own, and the
// rounds alternate between them: the save of one changed text in each year
// and its ratio, the opening of a project against the SELECTs it runs.
// Their projects are copies of one project made through the windows.
//
// Each year runs in a process of its own (the tool starts itself with
// --year), so that one year's caches and memory do not reach the other's.
// TESSALY_BENCH_WINDOWS=1 lists the windows shown before the switches.
// TESSALY_BENCH_PAINTS=1 lists what each opening painted.
// TESSALY_BENCH_AGAINST=<another build's bench_yearofwork> serves the
// second side-by-side year from that build: two builds, the same rounds
// (give both years the same size: --side-by-side 21 1000 1000).
// TESSALY_BENCH_PLATFORM=xcb runs the side-by-side years on the X server of
// $DISPLAY instead of the offscreen platform: the windows are real ones.

#include "bench/quick.h"
#include "platform/word/docxbuilder.h"
#include "support/dbfiles.h"
#include "support/fixture.h"
#include "support/journey.h"
#include "support/start.h"

#include "platform/core/globals.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/datawindow/datastore.h"
#include "platform/db/transaction.h"
#include "platform/os/auxlib.h"
#include "platform/registry/settings.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "platform/word/office.h"
#include "pubqeld/codehelp/codetranslate.h"
#include "pubqeld/codehelp/uo_helpsle_base.h"
#include "pubqeld/database/datasources.h"
#include "pubqeld/database/yeartables.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "pubqeld/services/projectdoc.h"
#include "pubqeld/windows/w_print_msg.h"
#include "zorvan/kinds/awardkinds.h"
#include "zorvan/lists/listpage.h"
#include "zorvan/mainwindow/uo_printer.h"
#include "zorvan/mainwindow/w_xm_main.h"
#include "zorvan/navigation/leftovers.h"
#include "zorvan/navigation/sections.h"
#include "zorvan/navigation/uo_xm_allxm.h"
#include "zorvan/shell/lookup.h"
#include "zorvan/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

const QString kYear = QStringLiteral("2006");

double percentile(QList<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(qMin(v.size() - 1, int(p * (v.size() - 1) + 0.5)));
}

// What going back to the event loop does between two user actions: the
// posted events handled, the objects left for deletion deleted (no plain
// processEvents() outside the loop deletes them), and what that left in turn
// (a view's delayed layout posts the paint it needs), until a pass finds
// nothing to do.
void settle()
{
    struct Counter : QObject
    {
        int events = 0;
        bool eventFilter(QObject *, QEvent *) override
        {
            ++events;
            return false;
        }
    } counter;
    qApp->installEventFilter(&counter);
    for (int pass = 0; pass < 20; ++pass) {
        counter.events = 0;
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (counter.events == 0)
            break;
    }
    qApp->removeEventFilter(&counter);
}

// The year's work database and the main window over it.
class Year
{
public:
    bool open()
    {
        // The program's create event: system objects, the system-error event.
        testsupport::startApplication();
        if (!journey::seedInstallation(env))
            return fail("the build's installation folder is missing");
        const QString file = env.installFolder() + QStringLiteral("/DAT/VNWRK4.DB");
        if (!QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner))
            return fail("no work database");
        dbtest::registerDataSource(QStringLiteral("QXWRK"), file);
        if (dbtest::connect(work, QStringLiteral("QXWRK")) != 0)
            return fail(qPrintable(work.SQLErrText));
        gtr_work = &work;
        gs_awardtype = QStringLiteral("4");
        gs_year = kYear;
        gs_guid = GetGUID(); // the year's first project takes it, as at start-up
        uf_loadglobal(QStringLiteral("QX"));
        if (work.execute(QStringLiteral("INSERT INTO TB_ND_YEAR (ND_YEAR) VALUES (?)"), {kYear}) != 0
            || !uf_inityeartable() || work.commit() != 0)
            return fail("the year could not be made");
        zorvan::registerWindows();
        main = qobject_cast<w_xm_main *>(windows::openByName(QStringLiteral("w_xm_main")));
        if (!main)
            return fail("no main window");
        main->show();
        if (!QTest::qWaitForWindowExposed(main))
            return fail("the main window was not shown");
        settle();
        return true;
    }

    template <class W = Window>
    W *page(const char *name) const
    {
        return qobject_cast<W *>(windows::find(QLatin1String(name)));
    }
    dataentry::EntryDataWindow *control(const char *pageName, const char *name = "dw_work") const
    {
        Window *w = page(pageName);
        return w ? w->findChild<dataentry::EntryDataWindow *>(QLatin1String(name)) : nullptr;
    }

    static bool fail(const char *why)
    {
        std::fprintf(stderr, "%s\n", why);
        return false;
    }

    TestEnvironment env;
    Transaction work;
    w_xm_main *main = nullptr;
};

// Fills the pages of the current project as a user would leave them: every
// column the user can type, every row a grid offers, the lists to their
// limits.
class Filler
{
public:
    explicit Filler(Year &y) : m_y(y) {}

    bool fillProject(int project)
    {
        m_project = project;
        for (const char *page : {"w_baseinfo", "w_brief", "w_estbkg", "w_innovation", "w_recomadv", "w_provfile"})
            if (!fillRows(m_y.control(page), false))
                return failed(page);
        if (!fillRows(m_y.control("w_economy"), false) || !fillRows(m_y.control("w_economy", "dw_xmxy"), true))
            return failed("w_economy");
        for (const char *page : {"w_award", "w_provpatent"})
            if (!fillRows(m_y.control(page), true))
                return failed(page);
        if (!fillList("w_finishman", gi_maxfinishman) || !fillList("w_finishunit", gi_maxfinishunit))
            return false;
        return true;
    }

private:
    bool failed(const char *where)
    {
        std::fprintf(stderr, "project %d: %s could not be filled\n", m_project, where);
        return false;
    }

    // The current row (the project's own: the base page holds every
    // project), or with all, every row the control holds (the grids).
    bool fillRows(dataentry::EntryDataWindow *dw, bool all)
    {
        if (!dw || dw->rowCount() < 1)
            return false;
        const int first = all ? 1 : dw->getRow();
        const int last = all ? dw->rowCount() : dw->getRow();
        for (int row = first; row <= last; ++row)
            if (!fillRow(dw, row))
                return false;
        return dw->acceptText() == 1;
    }

    bool fillList(const char *pageName, int limit)
    {
        auto *page = m_y.page<lists::ListPage>(pageName);
        if (!page)
            return failed(pageName);
        for (int n = 1; n <= limit; ++n) {
            if (n > 1) {
                ui::script::clear();
                page->cb_add->click();
                if (page->dw_work->rowCount() != n) {
                    std::fprintf(stderr, "  rows %d, numbers:", page->dw_work->rowCount());
                    for (int r = 1; r <= page->dw_work->rowCount(); ++r)
                        std::fprintf(
                            stderr, " %s/%s",
                            qPrintable(page->dw_work->getItemString(r, QString::fromLatin1(page->def().numberColumn))),
                            qPrintable(page->dw_work->getItemString(r, QStringLiteral("xm_id"))));
                    std::fprintf(stderr, "\n");
                    for (const ui::ShownBox &b : ui::script::boxes())
                        std::fprintf(stderr, "  %s\n", qPrintable(b.text));
                    return failed(pageName);
                }
            }
            if (!fillRow(page->dw_work, page->dw_work->getRow()))
                return failed(pageName);
        }
        return page->dw_work->acceptText() == 1;
    }

    static QList<int> typedColumns(dataentry::EntryDataWindow *dw)
    {
        QList<int> out;
        for (int i = 1; i <= dw->ii_colcount; ++i) {
            const stru_column &r = dw->istr_column[i];
            if (dw->describe(r.colname + QStringLiteral(".visible")) != u"0" && r.taborder.toInt() > 0
                && r.onlyread != u"Y")
                out << i;
        }
        return out;
    }

    bool fillRow(dataentry::EntryDataWindow *dw, int row)
    {
        if (dw->getRow() != row && dw->setRow(row) != 1)
            return false;
        const dw::DataStore *ds = dw->dataStore();
        int n = 0;
        for (int c : typedColumns(dw)) {
            ++n;
            const stru_column &r = dw->istr_column[c];
            const QString name = r.colname.toLower();
            const QString table = r.fktable.trimmed().toUpper();
            QVariant value;
            QString helperText;
            if (name == u"xm_pno") {
                value = QString::number(m_project);
            } else if (table == u"T_XK_MAJORCODE") {
                const auto &[code, descr] = discipline();
                value = code;
                helperText = codehelp::shortDiscipline(descr);
            } else if (!table.isEmpty()) {
                value = code(table);
                helperText = value.toString();
            } else if (ds->column(c).editStyle() == u"dddw") {
                dw::DataStore *child = dw->getChild(name);
                if (!child || child->rowCount() < 1)
                    return false;
                value = child->getItem(1, ds->column(c).dddwDataColumn());
            } else if (ds->columnType(c) == dw::ColumnType::Date || ds->columnType(c) == dw::ColumnType::DateTime) {
                value = QDate(2000 + n % 5, 1 + n % 12, 1);
            } else if (ds->columnType(c) != dw::ColumnType::String) {
                // A number that must not repeat (a list's rank) is the row's own.
                value = r.inquevaild == u"Y" ? row : 10 + n;
            } else {
                value = text(r, ds->column(c).width(), row, n);
            }
            if (r.helpsle && !helperText.isNull()) {
                dw->setItem(row, c, value);
                r.helpsle->setText(helperText);
                r.helpsle->modified();
            } else if (dw->setItem(row, c, value) != 1) {
                std::fprintf(stderr, "  %s.%s refused %s\n", qPrintable(dw->dataObject()), qPrintable(name),
                             qPrintable(value.toString()));
                return false;
            }
        }
        return true;
    }

    // A text of the column: digits for short ones, Chinese text for the
    // others, long texts filled to a good part of their width; unique per
    // project and row.
    QString text(const stru_column &r, int width, int row, int n) const
    {
        if (width < 8)
            return QStringLiteral("1234567").left(width);
        if (r.colname.contains(QStringLiteral("TEL"), Qt::CaseInsensitive)
            || r.colname.contains(QStringLiteral("FAX"), Qt::CaseInsensitive)
            || r.colname.contains(QStringLiteral("MPNO"), Qt::CaseInsensitive)
            || r.colname.contains(QStringLiteral("_NO"), Qt::CaseInsensitive)
            || r.colname.contains(QStringLiteral("APPNO"), Qt::CaseInsensitive))
            return QStringLiteral("010%1").arg(m_project * 100 + row, 5, 10, QLatin1Char('0')).left(width);
        if (r.colname.contains(QStringLiteral("EMAIL"), Qt::CaseInsensitive))
            return QStringLiteral("p%1r%2@example.cn").arg(m_project).arg(row);
        QString t = QStringLiteral("第%1项%2行%3栏").arg(m_project).arg(row).arg(n);
        if (r.isname == u"Y")
            return QStringLiteral("张%1").arg(QChar(0x4e00 + (m_project * 31 + row) % 2000));
        // Texts of 2,000 bytes: about 700 characters, as a filled form has.
        const int chars = width >= 400 ? qMin(width / 3, 700) : qMin(width / 2, 24);
        const QString body = QStringLiteral("本项目针对关键技术问题开展系统研究，取得了显著成效。");
        while (t.size() < chars)
            t += body;
        return t.left(chars);
    }

    QString code(const QString &table)
    {
        auto it = m_codes.find(table);
        if (it != m_codes.end())
            return *it;
        // A code at the lowest level of its table: the longest codes.
        QSqlQuery q(m_y.work.database());
        QString c;
        if (q.exec(QStringLiteral("SELECT ST_CODE FROM %1%2 ORDER BY LENGTH(TRIM(ST_CODE)) DESC, ST_CODE LIMIT 1")
                       .arg(table, gs_year))
            && q.next())
            c = q.value(0).toString().trimmed();
        m_codes.insert(table, c);
        return c;
    }

    QPair<QString, QString> discipline()
    {
        if (m_discipline.first.isEmpty()) {
            QSqlQuery q(m_y.work.database());
            if (q.exec(
                    QStringLiteral("SELECT XK_MAJORCODE1 || XK_MAJORCODE2 || XK_MAJORCODE3, XK_CHDESCR FROM "
                                   "T_XK_MAJORCODE%1 WHERE LENGTH(XK_MAJORCODE1 || XK_MAJORCODE2 || XK_MAJORCODE3) = 7"
                                   " ORDER BY 1 LIMIT 1")
                        .arg(gs_year))
                && q.next())
                m_discipline = {q.value(0).toString(), q.value(1).toString()};
        }
        return m_discipline;
    }

    Year &m_y;
    int m_project = 0;
    QHash<QString, QString> m_codes;
    QPair<QString, QString> m_discipline;
};

void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    settle();
}

QStringList boxTexts()
{
    QStringList out;
    for (const ui::ShownBox &b : ui::script::boxes())
        out << b.text;
    return out;
}

// The times of the save clicks of the year's last tenth of projects.
QList<double> g_lastSaves;

// Makes the year's projects through the program's commands; false (with the
// boxes shown) when a save is refused.
bool generate(Year &y, int projects)
{
    Filler filler(y);
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= projects; ++i) {
        ui::script::clear();
        click(y.main->uo_add);
        if (!filler.fillProject(i))
            return false;
        QElapsedTimer saved;
        saved.start();
        click(y.main->uo_save);
        if (i > projects - qMax(1, projects / 10))
            g_lastSaves << saved.nsecsElapsed() / 1e6;
        const QStringList boxes = boxTexts();
        if (!boxes.isEmpty() || gb_editmode) {
            std::fprintf(stderr, "project %d not saved: %s\n", i, qPrintable(boxes.join(QStringLiteral(" | "))));
            return false;
        }
        if (i % 100 == 0) {
            std::fprintf(stderr, "%d projects, %.0f s\n", i, t.elapsed() / 1000.0);
        }
    }
    return true;
}

// For profiling only (TESSALY_BENCH_CLONE=1): the first project made through
// the windows, the others copies of its rows made by SQL (one statement per
// table, in the work transaction), then the base page and the list read again
// as a save does. Not the measured year.
bool cloneYear(Year &y, int projects)
{
    if (!generate(y, 1))
        return false;
    const QString first = y.main->uo_content->tv_dir->is_xmid.trimmed();
    QSqlDatabase db = y.work.database();
    for (const QString &base : navigation::projectTables()) {
        if (projects < 2)
            break;
        const QString table = base + gs_year;
        QSqlQuery info(db);
        if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
            return false;
        QStringList columns, values;
        while (info.next()) {
            const QString c = info.value(1).toString();
            columns << c;
            const QString u = c.toUpper();
            values << (u == u"XM_ID" || u == u"XM_GUID" ? QStringLiteral("printf('CLONE-%05d', n.i)")
                       : u == u"XM_NAME"                ? QStringLiteral("'复制项目' || n.i")
                       : u == u"XM_PNO"                 ? QStringLiteral("CAST(n.i AS TEXT)")
                                                        : QStringLiteral("t.") + c);
        }
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("INSERT INTO %1 (%2) WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 "
                                      "FROM n WHERE i < %3) SELECT %4 FROM %1 t, n WHERE t.XM_ID = :first")
                           .arg(table, columns.join(u','), QString::number(projects), values.join(u',')))) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(table), qPrintable(q.lastError().text()));
            return false;
        }
        q.bindValue(QStringLiteral(":first"), first);
        if (!q.exec()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(table), qPrintable(q.lastError().text()));
            return false;
        }
    }
    if (y.work.commit() != 0)
        return false;
    // Each copy has its document in DAT, as a year has.
    const QString prefix = kinds::awardKind(gs_awardtype)->docPrefix;
    for (int i = 2; i <= projects; ++i) {
        QFile doc(uf_projectdocpath(prefix, QStringLiteral("CLONE-%1").arg(i, 5, 10, QLatin1Char('0'))));
        if (!doc.open(QIODevice::WriteOnly) || doc.write("PK") != 2)
            return false;
    }
    y.control("w_baseinfo")->retrieve();
    y.main->uo_container->tv_allxm->of_filllist(true);
    y.main->uo_content->tv_dir->of_openxm(first);
    settle();
    return true;
}

// The sweep of what an interrupted run left, as the main window's opening
// runs it, with nothing left over and with a document no row names; kept
// out of line for a profile (--toggle-collect='*sweep*Once*').
[[gnu::noinline, gnu::noipa]] int sweepCleanOnce()
{
    return leftovers::sweep();
}

[[gnu::noinline, gnu::noipa]] int sweepOrphanOnce()
{
    return leftovers::sweep();
}

// The sweep's times over rounds: {with nothing left over, with one document
// that no row names planted first}; empty when the sweep took a named
// document or kept the unnamed one.
QPair<QList<double>, QList<double>> timeSweeps(Year &y, int rounds)
{
    const QString prefix = kinds::awardKind(gs_awardtype)->docPrefix;
    const QString named = uf_projectdocpath(prefix, y.main->uo_content->tv_dir->is_xmid.trimmed());
    QList<double> clean, orphaned;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        if (sweepCleanOnce() != 0 || !QFile::exists(named))
            return {};
        clean << t.nsecsElapsed() / 1e6;
        QFile orphan(uf_projectdocpath(prefix, QStringLiteral("ORPHAN-%1").arg(r)));
        if (!orphan.open(QIODevice::WriteOnly) || orphan.write("PK") != 2)
            return {};
        orphan.close();
        t.start();
        const int removed = sweepOrphanOnce();
        orphaned << t.nsecsElapsed() / 1e6;
        if (removed != 1 || orphan.exists() || !QFile::exists(named))
            return {};
    }
    return {clean, orphaned};
}

// TESSALY_BENCH_PAINTS=1: after each opening, the widgets it painted, with
// the number of paints and the pixels painted (what an opening repaints).
class PaintTrace : public QObject
{
public:
    QMap<QString, QPair<int, qint64>> seen;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            QString path;
            for (QWidget *w = static_cast<QWidget *>(o); w; w = w->parentWidget())
                path = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(':') + w->objectName()
                       + QLatin1Char('/') + path;
            const QRect r = static_cast<QPaintEvent *>(e)->region().boundingRect();
            auto &v = seen[path];
            ++v.first;
            v.second += qint64(r.width()) * r.height();
        }
        return false;
    }

    void print() const
    {
        for (auto it = seen.begin(); it != seen.end(); ++it)
            std::fprintf(stderr, "painted %dx %lld px %s\n", it.value().first, it.value().second, qPrintable(it.key()));
        std::fprintf(stderr, "--\n");
    }
};

// Clicks the project's item in the project list; the time from the click to
// the events it caused handled.
// The click on a project and the events it causes, the timed part of an
// opening; kept out of line so that a profile can count it alone
// (valgrind --tool=callgrind --toggle-collect='*clickAndSettle*').
[[gnu::noinline]] void clickAndSettle(QWidget *viewport, const QPoint &at)
{
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    settle();
}

double switchTo(Year &y, long handle)
{
    uo_xm_allxm *list = y.main->uo_container->tv_allxm;
    QTreeWidgetItem *item = list->itemOf(handle);
    list->scrollToItem(item);
    settle();
    const QPoint at = list->visualItemRect(item).center();
    static PaintTrace *trace = qEnvironmentVariableIsSet("TESSALY_BENCH_PAINTS") ? new PaintTrace : nullptr;
    if (trace) {
        trace->seen.clear();
        qApp->installEventFilter(trace);
    }
    QElapsedTimer t;
    t.start();
    clickAndSettle(list->viewport(), at);
    const double ms = t.nsecsElapsed() / 1e6;
    if (trace) {
        qApp->removeEventFilter(trace);
        trace->print();
    }
    return ms;
}

void answerPrintChoice(const QString &choice)
{
    QTimer::singleShot(0, [choice] {
        w_print_msg *w = windows::var<w_print_msg>().data();
        (choice.at(0) == QLatin1Char('1') ? w->rb_print : w->rb_prieve)->setChecked(true);
        w->cbx_bktable->setChecked(choice.at(1) == QLatin1Char('0'));
        w->cb_ok->click();
    });
}

QString script(const QString &folder, const QString &name, const QString &body)
{
    QFile f(folder + QLatin1Char('/') + name);
    f.open(QIODevice::WriteOnly);
    f.write(("#!/bin/sh\n" + body).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return f.fileName();
}

// The project document as the user's word processor leaves it: 200
// paragraphs of text in place of the empty copy of the template.
bool writeProjectDocument(const QString &id)
{
    const QString path = uf_projectdocpath(QStringLiteral("NR"), id);
    if (path.isNull())
        return false;
    docx::Builder b;
    b.styles = docx::basicStyles();
    for (int i = 0; i < 200; ++i)
        b.body += docx::p(QStringLiteral("项目详细内容第%1段，说明技术方案、实施过程与应用效果。").arg(i + 1));
    return b.write(path);
}

QList<double> readDurations(const QString &log)
{
    QList<double> out;
    QFile f(log);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> w = line.simplified().split(' ');
            if (w.size() == 2)
                out << (w.at(1).toLongLong() - w.at(0).toLongLong()) / 1e6;
        }
    return out;
}

// The print road of the current project. Every LibreOffice run goes through
// a wrapper first in the PATH that logs its start and end, so that the click's
// own conversion is split from the rest of the click.
void printFigures(Year &y, int runs)
{
    const QString office = word::office::officeProgram();
    if (office.isEmpty()) {
        std::printf("print: LibreOffice is not installed, not measured\n");
        return;
    }
    const QString root = y.env.root();
    const QString bin = root + QStringLiteral("/bin");
    const QString log = root + QStringLiteral("/office.log");
    QDir().mkpath(bin);
    script(bin, QStringLiteral("soffice"),
           QStringLiteral("s=$(date +%s%N)\n'%1' \"$@\"\nrc=$?\necho \"$s $(date +%s%N)\" >> '%2'\nexit $rc\n")
               .arg(office, log));
    qputenv("PATH", (bin + QLatin1Char(':')).toLocal8Bit() + qgetenv("PATH"));
    const QString printed = root + QStringLiteral("/printed.pdf");
    settings::setValue(settings::PrintCommand,
                       script(root, QStringLiteral("print.sh"), QStringLiteral("cp \"$1\" '%1'\n").arg(printed)));
    settings::setValue(settings::WordProcessorCommand,
                       script(root, QStringLiteral("show.sh"), QStringLiteral("true\n")));
    const QString id = y.main->uo_content->tv_dir->is_xmid.trimmed();
    if (!writeProjectDocument(id)) {
        std::printf("print: the project document could not be written\n");
        return;
    }
    const QString document = y.env.installFolder() + QStringLiteral("/DAT/BK4.DOC");
    const QString out = root + QStringLiteral("/bare");
    QDir().mkpath(out);
    // LibreOffice makes its profile on its first run: not part of a print.
    word::office::convert(y.env.installFolder() + QStringLiteral("/FRM/BK4.ORG"), QStringLiteral("pdf"), out);
    QFile::remove(log);

    QList<double> shown, print, conversion, rest, bare;
    for (int i = 0; i < runs; ++i) {
        ui::script::clear();
        QElapsedTimer t;
        answerPrintChoice(QStringLiteral("21"));
        t.start();
        y.main->uo_printer->ue_print();
        shown << t.nsecsElapsed() / 1e6;
        settle();

        QFile::remove(printed);
        QFile::remove(log);
        answerPrintChoice(QStringLiteral("11"));
        t.restart();
        y.main->uo_printer->ue_print();
        const double ms = t.nsecsElapsed() / 1e6;
        settle();
        const QList<double> converted = readDurations(log);
        if (!QFileInfo::exists(printed) || converted.size() != 1) {
            std::printf("print: no PDF reached the print command (%s)\n",
                        qPrintable(boxTexts().join(QStringLiteral(" | "))));
            return;
        }
        print << ms;
        conversion << converted.first();
        rest << ms - converted.first();

        QFile::remove(log);
        t.restart();
        word::office::convert(document, QStringLiteral("pdf"), out);
        bare << t.nsecsElapsed() / 1e6;
    }
    const QString text = [&] {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {printed, QStringLiteral("-")});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }();
    std::printf("print a full project (kind 4; %lld-byte form, %d pages), medians of %d runs (ms)\n",
                QFileInfo(document).size(), int(text.count(QLatin1Char('\f'))), runs);
    std::printf("| click to the form shown (everything but the conversion) | %.1f |\n", percentile(shown, 0.5));
    std::printf("| click to the print command, PDF made | %.1f |\n", percentile(print, 0.5));
    std::printf("|   of which the LibreOffice conversion | %.1f |\n", percentile(conversion, 0.5));
    std::printf("|   of which everything else | %.1f (min %.1f, max %.1f) |\n", percentile(rest, 0.5),
                percentile(rest, 0), percentile(rest, 1));
    std::printf("| the same conversion alone, after the click | %.1f |\n", percentile(bare, 0.5));
    std::printf("| typed values in the PDF: project name %s, a finisher %s |\n",
                text.contains(QStringLiteral("第")) ? "yes" : "NO", text.contains(QStringLiteral("张")) ? "yes" : "NO");
}

// --- Side by side -----------------------------------------------------------
// Two years, each in a process of its own (--serve), answer one command per
// line from the parent, which sends them in interleaved rounds so that both
// years meet the same load: "save" (the edit button, one long text of the
// brief changed, the save button timed), "open" (a click on another project
// in the list, timed, with the SELECTs it ran recorded) and "bare" (the last
// opening's SELECTs again, through bare Qt SQL: prepared, bound, every value
// read).

// The first long text the user types on the page.
int longTextColumn(dataentry::EntryDataWindow *dw)
{
    const dw::DataStore *ds = dw->dataStore();
    for (int i = 1; i <= dw->ii_colcount; ++i) {
        const stru_column &r = dw->istr_column[i];
        if (ds->columnType(i) == dw::ColumnType::String && ds->column(i).width() >= 400 && r.taborder.toInt() > 0
            && r.onlyread != u"Y")
            return i;
    }
    return 0;
}

// The main thread's CPU time in ms: the program's own work, without the
// waits (the COMMIT's sync to disk) that a loaded machine stretches.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The save's wall and CPU time, or {-1, -1}.
QPair<double, double> saveChangedText(Year &y, int round)
{
    ui::script::clear();
    click(y.main->uo_edit);
    dataentry::EntryDataWindow *dw = y.control("w_brief");
    const int column = dw ? longTextColumn(dw) : 0;
    if (!gb_editmode || column == 0 || dw->rowCount() < 1)
        return {-1, -1};
    const QString before = dw->getItemString(dw->getRow(), column);
    dw->setItem(dw->getRow(), column, QStringLiteral("第%1次修改。").arg(round) + before.left(600));
    QElapsedTimer t;
    const double cpu = cpuMs();
    t.start();
    click(y.main->uo_save);
    const double ms = t.nsecsElapsed() / 1e6;
    if (gb_editmode || !boxTexts().isEmpty())
        return {-1, -1};
    return {ms, cpuMs() - cpu};
}

// The SELECTs an opening of the project runs, with their values bound.
QList<dw::SqlStatement> openingSelects(const QString &id)
{
    QList<dw::SqlStatement> out;
    const kinds::AwardKind *kind = kinds::awardKind(gs_awardtype);
    for (const kinds::PageControl &c : kind->retrieved) {
        const dw::DataStore *ds =
            shell::dataWindow(QString::fromLatin1(c.page), QString::fromLatin1(c.control))->dataStore();
        QStringList names;
        for (const dw::ArgumentDef &a : ds->definition().arguments)
            names << a.name;
        out << dw::bindRetrieve(ds->select(), names, {id});
    }
    return out;
}

// Kept out of line so that a profile shows it apart from the opening.
[[gnu::noinline]] double bareSelects(Year &y, const QList<dw::SqlStatement> &selects)
{
    QElapsedTimer t;
    t.start();
    qint64 values = 0;
    for (const dw::SqlStatement &st : selects) {
        QSqlQuery q(y.work.database());
        q.setForwardOnly(true);
        if (!q.prepare(st.text))
            return -1;
        for (int i = 0; i < st.params.size(); ++i)
            q.bindValue(i, st.params.at(i));
        if (!q.exec())
            return -1;
        const int n = q.record().count();
        while (q.next())
            for (int c = 0; c < n; ++c)
                values += q.value(c).isValid();
        q.finish();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    return values > 0 ? ms : -1;
}

int serveYear(int projects)
{
    // The offscreen platform's notes would bury the parent's table.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    ui::script::setEnabled(true);
    Year y;
    if (!y.open() || !cloneYear(y, projects))
        return 1;
    uo_xm_allxm *list = y.main->uo_container->tv_allxm;
    const QList<long> items = list->childHandles(0);
    if (items.size() != projects)
        return Year::fail("the list does not hold the year's projects");
    std::printf("READY\n");
    std::fflush(stdout);
    char line[64];
    int round = 0;
    long current = -1;
    QList<dw::SqlStatement> ran;
    QString openedId;
    while (std::fgets(line, sizeof line, stdin)) {
        const QByteArray command = QByteArray(line).trimmed();
        ++round;
        if (command == "save") {
            const auto [ms, cpu] = saveChangedText(y, round);
            std::printf("%.3f %.3f\n", ms, cpu);
        } else if (command == "open") {
            // The user clicks into the main window, the active window on a
            // desktop. Offscreen, a window shown takes the activation and
            // nothing gives it back, so without this the active window before
            // a click depends on what ran before (a save, the wait window):
            // the focus moving in an inactive main window repaints nothing,
            // in the active one it repaints the list and the section tree.
            y.main->activateWindow();
            settle();
            long h = items.at((round * 7919 + 3) % items.size());
            if (h == current)
                h = items.at((round * 7919 + 4) % items.size());
            current = h;
            // Every SELECT the opening runs, as it runs them.
            ran.clear();
            db::setReadWatcher([&ran](const QString &sql, const QVariantList &params) {
                ran << dw::SqlStatement{sql, params};
            });
            const double ms = switchTo(y, h);
            db::setReadWatcher({});
            TreeView::TreeViewItem item;
            list->getItem(h, item);
            openedId = y.main->uo_content->tv_dir->is_xmid.trimmed();
            const bool opened = openedId == item.data.toString().trimmed() && boxTexts().isEmpty();
            std::printf("%.3f %lld\n", opened ? ms : -1, qlonglong(ran.size()));
        } else if (command == "bare") {
            // The last opening's SELECTs again, bare, and its retrieves alone.
            std::printf("%.3f %.3f\n", bareSelects(y, ran), bareSelects(y, openingSelects(openedId)));
        } else {
            break;
        }
        std::fflush(stdout);
    }
    return 0;
}

// Starts a year that answers commands; false when it did not get ready.
bool startServer(QProcess &p, int projects, const QString &program)
{
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, {QStringLiteral("--serve"), QString::number(projects)});
    while (p.waitForReadyRead(-1) || p.canReadLine()) {
        while (p.canReadLine())
            if (p.readLine().trimmed() == "READY")
                return true;
        if (p.state() != QProcess::Running)
            return false;
    }
    return false;
}

QList<double> ask(QProcess &p, const char *command)
{
    p.write(command);
    p.write("\n");
    p.waitForBytesWritten(-1);
    while (!p.canReadLine())
        if (!p.waitForReadyRead(-1))
            return {};
    QList<double> out;
    for (const QByteArray &w : p.readLine().simplified().split(' '))
        out << w.toDouble();
    return out;
}

QString range(QList<double> v, const char *format)
{
    return QString::asprintf(format, percentile(v, 0.5)) + QStringLiteral(" (")
           + QString::asprintf(format, percentile(v, 0)) + QStringLiteral(" to ")
           + QString::asprintf(format, percentile(v, 1)) + QLatin1Char(')');
}

int sideBySide(int rounds, int small, int large)
{
    QProcess a, b;
    const QString self = QCoreApplication::applicationFilePath();
    const QString other = qEnvironmentVariable("TESSALY_BENCH_AGAINST", self);
    if (!startServer(a, small, self) || !startServer(b, large, other)) {
        std::fprintf(stderr, "a year could not be made\n");
        return 1;
    }
    // The first of each fills the caches.
    ask(a, "save"), ask(b, "save"), ask(a, "open"), ask(b, "open"), ask(a, "bare"), ask(b, "bare");
    QList<double> saveA, saveB, saveRatio, cpuA, cpuB, cpuRatio, openA, openB, bareA, bareB, openRatioA, openRatioB;
    QList<double> retrA, retrB, retrRatioA, retrRatioB, countA, countB, openRatio;
    for (int r = 0; r < rounds; ++r) {
        // Who goes first alternates from round to round. The bare SELECTs of
        // an opening run after the other year's opening, as the opening ran
        // after the other year's save: neither side finds the caches just
        // warmed by the other.
        QProcess *first = r % 2 ? &b : &a, *second = r % 2 ? &a : &b;
        QList<double> sf = ask(*first, "save"), ss = ask(*second, "save");
        QList<double> of = ask(*first, "open"), os = ask(*second, "open");
        QList<double> bf = ask(*first, "bare"), bs = ask(*second, "bare");
        const QList<double> &sa = r % 2 ? ss : sf, &sb = r % 2 ? sf : ss;
        const QList<double> &oa = r % 2 ? os : of, &ob = r % 2 ? of : os;
        const QList<double> &ba = r % 2 ? bs : bf, &bb = r % 2 ? bf : bs;
        if (sa.size() != 2 || sb.size() != 2 || oa.size() != 2 || ob.size() != 2 || ba.size() != 2 || bb.size() != 2
            || sa[0] < 0 || sb[0] < 0 || oa[0] < 0 || ob[0] < 0 || ba[0] <= 0 || bb[0] <= 0 || ba[1] <= 0
            || bb[1] <= 0) {
            std::fprintf(stderr, "round %d failed\n", r + 1);
            return 1;
        }
        saveA << sa[0], saveB << sb[0], saveRatio << sb[0] / sa[0];
        cpuA << sa[1], cpuB << sb[1], cpuRatio << sb[1] / sa[1];
        openA << oa[0], openB << ob[0], bareA << ba[0], bareB << bb[0];
        openRatioA << oa[0] / ba[0], openRatioB << ob[0] / bb[0];
        retrA << ba[1], retrB << bb[1], retrRatioA << oa[0] / ba[1], retrRatioB << ob[0] / bb[1];
        countA << oa[1], countB << ob[1], openRatio << ob[0] / oa[0];
    }
    a.closeWriteChannel(), b.closeWriteChannel();
    a.waitForFinished(-1), b.waitForFinished(-1);
    std::printf("side by side, %d interleaved rounds (medians, min to max)\n", rounds);
    if (other != self)
        std::printf("first year: this build; second year: %s\n", qPrintable(other));
    std::printf("| save of one changed text | %d projects %s ms | %d projects %s ms | ratio %s |\n", small,
                qPrintable(range(saveA, "%.1f")), large, qPrintable(range(saveB, "%.1f")),
                qPrintable(range(saveRatio, "%.2f")));
    std::printf("| the same, CPU time of the main thread | %d projects %s ms | %d projects %s ms | ratio %s |\n", small,
                qPrintable(range(cpuA, "%.1f")), large, qPrintable(range(cpuB, "%.1f")),
                qPrintable(range(cpuRatio, "%.2f")));
    std::printf("| open a project from the list | %d projects %s ms | %d projects %s ms |\n", small,
                qPrintable(range(openA, "%.1f")), large, qPrintable(range(openB, "%.1f")));
    std::printf("| the opening, second year against first, per round | ratio %s |\n",
                qPrintable(range(openRatio, "%.2f")));
    std::printf(
        "| every SELECT it ran, through bare Qt SQL | %d projects %s ms (%s statements) | %d projects %s ms (%s "
        "statements) |\n",
        small, qPrintable(range(bareA, "%.2f")), qPrintable(range(countA, "%.0f")), large,
        qPrintable(range(bareB, "%.2f")), qPrintable(range(countB, "%.0f")));
    std::printf("| opening / every SELECT it ran | %d projects %s | %d projects %s |\n", small,
                qPrintable(range(openRatioA, "%.1f")), large, qPrintable(range(openRatioB, "%.1f")));
    std::printf("| its retrieves alone, through bare Qt SQL | %d projects %s ms | %d projects %s ms |\n", small,
                qPrintable(range(retrA, "%.2f")), large, qPrintable(range(retrB, "%.2f")));
    std::printf("| opening / its retrieves alone | %d projects %s | %d projects %s |\n", small,
                qPrintable(range(retrRatioA, "%.1f")), large, qPrintable(range(retrRatioB, "%.1f")));
    return 0;
}

int runYear(int projects, int runs, bool print)
{
    ui::script::setEnabled(true);
    Year y;
    if (!y.open())
        return 1;
    QElapsedTimer made;
    made.start();
    if (qEnvironmentVariableIsSet("TESSALY_BENCH_CLONE") ? !cloneYear(y, projects) : !generate(y, projects))
        return 1;
    const double generation = made.elapsed() / 1000.0;
    uo_xm_allxm *list = y.main->uo_container->tv_allxm;
    const QList<long> items = list->childHandles(0);
    if (items.size() != projects) {
        std::fprintf(stderr, "the list holds %lld items, not %d\n", qlonglong(items.size()), projects);
        for (long h : items) {
            TreeView::TreeViewItem item;
            list->getItem(h, item);
            std::fprintf(stderr, "  %s %s\n", qPrintable(item.label), qPrintable(item.data.toString()));
        }
        QSqlQuery q(y.work.database());
        q.exec(QStringLiteral("SELECT XM_ID, XM_NAME, XM_PNO FROM T_XM_BASEINFO%1").arg(kYear));
        while (q.next())
            std::fprintf(stderr, "  row %s %s %s\n", qPrintable(q.value(0).toString()),
                         qPrintable(q.value(1).toString()), qPrintable(q.value(2).toString()));
        return 1;
    }
    if (qEnvironmentVariableIsSet("TESSALY_BENCH_WINDOWS")) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            const QList<QObject *> below = w->findChildren<QObject *>();
            QMap<QString, int> kinds;
            for (QObject *o : below)
                ++kinds[QString::fromLatin1(o->metaObject()->className()) + QLatin1Char('/') + o->objectName()];
            QStringList most;
            for (auto it = kinds.begin(); it != kinds.end(); ++it)
                if (it.value() > 20)
                    most << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
            std::fprintf(stderr, "window: %s %s, %lld objects below it %s\n", w->metaObject()->className(),
                         qPrintable(w->objectName()), qlonglong(below.size()),
                         qPrintable(most.join(QStringLiteral(", "))));
        }
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                std::fprintf(stderr, "visible: %s %s %dx%d\n", w->metaObject()->className(),
                             qPrintable(w->objectName()), w->width(), w->height());
    }
    // A different project each time, spread over the list.
    QList<double> open;
    long current = -1;
    for (int r = 0; r < runs + 1; ++r) {
        long h = items.at((r * 7919 + 3) % items.size());
        if (h == current)
            h = items.at((r * 7919 + 4) % items.size());
        const double ms = switchTo(y, h);
        if (r > 0) // the first opening fills the caches
            open << ms;
        current = h;
        TreeView::TreeViewItem item;
        list->getItem(h, item);
        if (y.main->uo_content->tv_dir->is_xmid.trimmed() != item.data.toString().trimmed()) {
            std::fprintf(stderr, "the switch did not open the project\n");
            return 1;
        }
    }
    if (!boxTexts().isEmpty())
        std::fprintf(stderr, "boxes while switching: %s\n", qPrintable(boxTexts().join(QStringLiteral(" | "))));
    // The rows one project holds, to show the projects are full.
    const QString id = y.main->uo_content->tv_dir->is_xmid.trimmed();
    QStringList counts;
    for (const char *table : {"T_RY_FINISHMAN", "T_DW_FINISHUNIT", "T_SJ_GETAWARD", "T_ZL_PATENT", "T_XY_MILEAGE"}) {
        QSqlQuery q(y.work.database());
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1%2 WHERE XM_ID = ?").arg(QLatin1String(table), kYear));
        q.addBindValue(id);
        q.exec();
        q.next();
        counts << QStringLiteral("%1 %2").arg(QLatin1String(table)).arg(q.value(0).toInt());
    }
    std::printf("%d projects (made in %.1f s; one project's rows: %s)\n", projects, generation,
                qPrintable(counts.join(QStringLiteral(", "))));
    std::printf("RESULT %d open median %.2f min %.2f p10 %.2f p90 %.2f max %.2f ms (%d runs)\n", projects,
                percentile(open, 0.5), percentile(open, 0), percentile(open, 0.1), percentile(open, 0.9),
                percentile(open, 1), int(open.size()));
    const auto [clean, orphaned] = timeSweeps(y, qMax(3, runs));
    if (clean.isEmpty()) {
        std::fprintf(stderr, "the leftover sweep kept a document no row names, or took a named one\n");
        return 1;
    }
    std::printf("SWEEP %d leftover sweep median %.2f min %.2f max %.2f ms; with a document no row names: median "
                "%.2f min %.2f max %.2f ms (%lld runs)\n",
                projects, percentile(clean, 0.5), percentile(clean, 0), percentile(clean, 1), percentile(orphaned, 0.5),
                percentile(orphaned, 0), percentile(orphaned, 1), qlonglong(clean.size()));
    std::printf("save click of a full project (check, every page written, commit, list and pages again): median %.1f ms"
                " over the last %lld projects made\n",
                percentile(g_lastSaves, 0.5), qlonglong(g_lastSaves.size()));
    std::fflush(stdout);
    if (print)
        printFigures(y, qMax(3, runs / 4));
    std::fflush(stdout);
    y.main->hide();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && QByteArray(argv[1]) == "--serve") {
        const QByteArray platform = qgetenv("TESSALY_BENCH_PLATFORM");
        qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
        QApplication app(argc, argv);
        const int rc = serveYear(atoi(argv[2]));
        std::fflush(stdout);
        std::_Exit(rc);
    }
    if (argc > 1 && QByteArray(argv[1]) == "--side-by-side") {
        QCoreApplication app(argc, argv);
        const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 21;
        const int small = argc > 3 ? std::max(1, atoi(argv[3])) : 10;
        const int large = argc > 4 ? std::max(1, atoi(argv[4])) : 1000;
        return sideBySide(rounds, small, large);
    }
    if (argc > 3 && QByteArray(argv[1]) == "--year") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        const int projects = atoi(argv[2]);
        const int runs = atoi(argv[3]);
        const bool print = argc > 4 && QByteArray(argv[4]) == "--print";
        // Quit without tearing the windows down one by one: the process ends.
        const int rc = runYear(projects, runs, print);
        std::fflush(stdout);
        std::_Exit(rc);
    }
    QCoreApplication app(argc, argv);
    const int runs = benchquick::runs(argc, argv, 21);
    QList<int> years;
    for (int i = 2; i < argc && !benchquick::on(); ++i)
        years << std::max(1, atoi(argv[i]));
    if (years.isEmpty())
        years = benchquick::on() ? QList<int>{3} : QList<int>{10, 1000};
    QHash<int, double> medians, sweeps;
    for (int projects : years) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args{QStringLiteral("--year"), QString::number(projects), QString::number(runs)};
        if (projects == years.last() && !benchquick::on())
            args << QStringLiteral("--print");
        child.start(QCoreApplication::applicationFilePath(), args);
        child.waitForFinished(-1);
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        std::fputs(out.toUtf8().constData(), stdout);
        const QRegularExpression re(QStringLiteral("RESULT (\\d+) open median ([0-9.]+)"));
        const auto m = re.match(out);
        if (child.exitCode() != 0 || !m.hasMatch()) {
            std::fprintf(stderr, "the year of %d projects failed\n", projects);
            return 1;
        }
        medians.insert(projects, m.captured(2).toDouble());
        const auto sw = QRegularExpression(QStringLiteral("SWEEP \\d+ leftover sweep median ([0-9.]+)")).match(out);
        sweeps.insert(projects, sw.captured(1).toDouble());
    }
    if (years.size() >= 2 && medians.value(years.first()) > 0)
        std::printf("growth of the opening from %d to %d projects: %.2f\n", years.first(), years.last(),
                    medians.value(years.last()) / medians.value(years.first()));
    if (years.size() >= 2 && sweeps.value(years.first()) > 0)
        std::printf("growth of the leftover sweep from %d to %d projects: %.2f\n", years.first(), years.last(),
                    sweeps.value(years.last()) / sweeps.value(years.first()));
    return 0;
}
