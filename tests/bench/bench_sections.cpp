// Benchmark (run by hand, never by ctest): the section pages of award kind 4
// on a copy of the seeded work database.
//   open:     every data page of the kind opened in the tree's order (with the
//             brief's row shared to the background page) and closed again;
//   retrieve: a full project (16 awards, 23 proofs, 3 years and every text)
//             retrieved into every page, as opening a project does, beside the
//             same SELECTs through bare Qt SQL.
//
//   build/tests/bench_sections [runs]

#include "bench/quick.h"
#include "support/dbfiles.h"
#include "support/fixture.h"
#include "support/seeded.h"

#include "platform/core/globals.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/db/transaction.h"
#include "pubqeld/database/yeartables.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "zorvan/mainwindow/w_xm_main.h"
#include "zorvan/sections/register.h"
#include "zorvan/sections/w_textpages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The order is relied on below: index 0 (w_baseinfo) and index 2 (w_estbkg) are left out of the
// retrieve, and indices 1 and 2 are cast to w_brief and w_estbkg to share rows.
const char *const kPages[] = {"w_baseinfo", "w_brief", "w_estbkg",   "w_studycont",  "w_innovation",
                              "w_economy",  "w_award", "w_recomadv", "w_provpatent", "w_provfile"};

// Runs f the given number of times, sorts the times in milliseconds and returns the element at
// size/2; with 21 runs that is index 10, the middle one, and with an even count the upper of the
// two middle ones.
double medianMs(int runs, const std::function<void()> &f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Returns false and prints the statement with the transaction's error text when execute reports a
// nonzero code; nothing is rolled back here.
bool exec(Transaction &t, const QString &sql, const QVariantList &params = {})
{
    if (t.execute(sql, params) != 0) {
        fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(t.SQLErrText));
        return false;
    }
    return true;
}

// Inserts into the year-suffixed tables, so the year's tables must already exist; each step runs
// only while ok holds, so the first failure skips the rest and the commit.
bool fillProject(Transaction &t, const QString &id)
{
    const QString y = gs_year;
    bool ok = exec(
        t, QStringLiteral("INSERT INTO T_XM_BASEINFO%1 (XM_ID, XM_GUID, XM_NAME, XM_PNO) VALUES (?, ?, ?, '1')").arg(y),
        {id, id, QStringLiteral("全项目")});
    // 700 copies of the same character, put into every text column of the text tables.
    const QString text(700, QChar(0x6587));
    ok = ok && exec(t, QStringLiteral("INSERT INTO T_XX_PARTICULAR%1 VALUES (?, ?, ?)").arg(y), {id, text, text});
    ok = ok && exec(t, QStringLiteral("INSERT INTO T_YY_APPLICATION%1 VALUES (?, ?, ?)").arg(y), {id, text, text});
    ok = ok && exec(t, QStringLiteral("INSERT INTO T_YJ_RECOMADV%1 VALUES (?, ?)").arg(y), {id, text});
    ok = ok && exec(t, QStringLiteral("INSERT INTO T_FJ_PROVEFILE%1 VALUES (?, ?)").arg(y), {id, text});
    ok = ok
         && exec(t, QStringLiteral("INSERT INTO T_XX_INVEST%1 VALUES (?, 1234.5, 3, ?, ?)").arg(y),
                 {id, QStringLiteral("依据"), QStringLiteral("效益")});
    // Three mileage years ending the year before gs_year: for 2006, i = 1..3 gives 2003, 2004,
    // 2005.
    for (int i = 1; ok && i <= 3; ++i)
        ok = exec(t, QStringLiteral("INSERT INTO T_XY_MILEAGE%1 VALUES (?, ?, 1, 2, 3, 4)").arg(y),
                  {id, QString::number(gs_year.toInt() - 4 + i)});
    for (int i = 1; ok && i <= 16; ++i)
        ok =
            exec(t, QStringLiteral("INSERT INTO T_SJ_GETAWARD%1 VALUES (?, ?, ?, '2003-05-01', ?, '一等奖', ?)").arg(y),
                 {id, i, QStringLiteral("获奖项目%1").arg(i), QStringLiteral("奖励%1").arg(i), QStringLiteral("部门")});
    for (int i = 1; ok && i <= 23; ++i)
        ok = exec(
            t, QStringLiteral("INSERT INTO T_ZL_PATENT%1 VALUES (?, ?, ?, '1', '156', ?, ?)").arg(y),
            {id, i, QStringLiteral("知识产权%1").arg(i), QStringLiteral("A%1").arg(i), QStringLiteral("N%1").arg(i)});
    // Succeeds only if every insert did and the commit returns 0.
    return ok && t.commit() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    // A platform the caller chose is kept; otherwise the windows are made offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // 21 runs unless the command line gives another count.
    const int runs = benchquick::runs(argc, argv, 21);
    TestEnvironment env;
    const QString file = env.installFolder() + QStringLiteral("/DAT/VNWRK4.DB");
    // QFile::copy does not overwrite an existing file; write permission is set because the pages
    // write to this copy.
    if (!QFile::copy(seeded::workDatabase(4), file)
        || !QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner))
        return 1;
    dbtest::registerDataSource(QStringLiteral("QXWRK"), file);
    Transaction trans;
    if (dbtest::connect(trans, QStringLiteral("QXWRK")) != 0)
        return 1;
    // The global points at this local transaction, which must outlive every window that uses it.
    gtr_work = &trans;
    gs_awardtype = QStringLiteral("4");
    gs_year = QStringLiteral("2006");
    gs_guid = QStringLiteral("{BENCH}");
    // The year row and its tables come first, since fillProject writes to tables named with
    // gs_year.
    if (!exec(trans, QStringLiteral("INSERT INTO TB_ND_YEAR (ND_YEAR) VALUES ('2006')")) || !uf_inityeartable()
        || trans.commit() != 0)
        return 1;
    const QString id = QStringLiteral("P-FULL");
    if (!fillProject(trans, id))
        return 1;
    // Pages must be registered before openByName can make them.
    sections::registerPages();
    // The main window, whose section tree holds the current project.
    auto *main = new w_xm_main;
    windows::remember(main);

    QList<Window *> pages;
    const auto openAll = [&] {
        pages.clear();
        for (const char *name : kPages)
            pages.append(windows::openByName(QString::fromLatin1(name)));
        // The casts depend on the kPages order.
        auto *brief = qobject_cast<w_brief *>(pages.at(1));
        auto *estbkg = qobject_cast<w_estbkg *>(pages.at(2));
        // The background page shows the brief's rows instead of retrieving its own.
        brief->dw_work->shareData(estbkg->dw_work);
        // Posted events are handled inside the timed part, so the open time includes them.
        QApplication::processEvents();
    };
    const auto closeAll = [&] {
        for (Window *w : pages)
            delete w;
        pages.clear();
    };
    // Each timed round both opens and deletes all ten pages.
    const double open = medianMs(runs, [&] {
        openAll();
        closeAll();
    });

    // Retrieve a full project into every page.
    openAll();
    // Controls are gathered once from pages opened outside the timing and stay open for every
    // retrieve measurement.
    QList<dw::DataWindow *> controls;
    for (Window *w : pages)
        for (auto *dw : w->findChildren<dataentry::EntryDataWindow *>())
            // The tree retrieves every page but the base information (one
            // retrieve per year) and the background page (rows shared).
            if (w != pages.at(0) && w != pages.at(2) && !dw->dataStore()->select().isEmpty())
                controls.append(dw);
    // The section tree's current project is set to the filled project before the retrieves run.
    main->uo_content->tv_dir->is_xmid = id;
    const double retrieve = medianMs(runs, [&] {
        for (dw::DataWindow *dw : controls)
            if (dw->retrieve({id}) < 1)
                qFatal("retrieve of %s failed", qPrintable(dw->dataObject()));
    });
    const double bare = medianMs(runs, [&] {
        for (dw::DataWindow *dw : controls) {
            QString sql = dw->dataStore()->select();
            // The named argument becomes a positional marker so that one bound value fills it.
            sql.replace(QStringLiteral(":AS_XMID"), QStringLiteral("?"), Qt::CaseInsensitive);
            QSqlQuery q(trans.database());
            q.setForwardOnly(true);
            q.prepare(sql);
            q.addBindValue(id);
            if (!q.exec())
                qFatal("bare read failed: %s", qPrintable(sql));
            // Every value of every row is read into lists, so the bare path copies the data much
            // as a retrieve would.
            const int n = q.record().count();
            QList<QVariantList> rows;
            while (q.next()) {
                QVariantList r;
                for (int c = 0; c < n; ++c)
                    r.append(q.value(c));
                rows.append(r);
            }
        }
    });
    // Where the time goes, control by control.
    for (dw::DataWindow *dw : controls) {
        // A per-control median, printed before the summary.
        const double t = medianMs(runs, [&] { dw->retrieve({id}); });
        printf("  %-16s %6.2f\n", qPrintable(dw->dataObject()), t);
    }
    // Pages are deleted before the main window whose tree they use.
    closeAll();
    delete main;
    printf("median of %d runs, milliseconds\n", runs);
    printf("open the %d data pages of kind 4: %.1f\n", int(std::size(kPages)), open);
    printf("retrieve a full project into %d DataWindows: %.2f  bare Qt SQL %.2f  ratio %.2f\n", int(controls.size()),
           retrieve, bare, retrieve / bare);
    return 0;
}
