#pragma once
// Navigation on a copy of a seeded work database with stand-ins for the
// section pages: each page class is registered by name and opened by the
// section tree's builder, with a dw_work (and w_economy's dw_xmxy) bound to
// its year table and set up from the dictionary, and the first-row,
// placeholder and padding behaviour the real pages have. The main window is
// a stand-in holding the two real panes.

#include "support/fixture.h"
#include "support/seeded.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/db/transaction.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "pubqeld/database/yearbinding.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "pubqeld/dataentry/w_datawindow_base.h"
#include "pubqeld/windows/waitmsg.h"
#include "zorvan/navigation/uo_dir_container.h"
#include "zorvan/navigation/uo_index_container.h"
#include "zorvan/shell/lookup.h"
#include "zorvan/startup/w_guide.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

namespace navtest {

struct Col
{
    const char *name;
    const char *type;
    bool key = false;
};

// A DataWindow object over one table: every listed column, keyed as given,
// retrieved by project id unless `all`, sorted by orderBy.
inline dw::Definition object(const QString &name, const QString &table, const QList<Col> &cols, bool all,
                             const QString &orderBy, bool grid)
{
    QStringList selectCols;
    QString columns;
    int i = 0;
    for (const Col &c : cols) {
        selectCols << table + QLatin1Char('.') + QString::fromLatin1(c.name);
        if (!columns.isEmpty())
            columns += QLatin1Char(',');
        columns +=
            QStringLiteral(
                R"({"name":"%1","dbname":"%2.%3","type":"%4","key":%5,"x":%6,"y":8,"width":400,"height":72,"tabsequence":%7})")
                .arg(QString::fromLatin1(c.name).toLower(), table.toLower(), QString::fromLatin1(c.name).toLower(),
                     QString::fromLatin1(c.type), c.key ? QStringLiteral("true") : QStringLiteral("false"))
                .arg(10 + 410 * i)
                .arg(10 * (i + 1));
        ++i;
    }
    QString select =
        QStringLiteral("SELECT ") + selectCols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table;
    if (!all)
        select += QStringLiteral(" WHERE ") + table + QStringLiteral(".XM_ID = :as_xmid");
    if (!orderBy.isEmpty())
        select += QStringLiteral(" ORDER BY ") + orderBy;
    const QString json =
        QStringLiteral(
            R"({"name":"%1","presentation":"%2","select":"%3",%4"update":{"table":"%5","where":"key"},"columns":[%6]})")
            .arg(name, grid ? QStringLiteral("grid") : QStringLiteral("freeform"), select,
                 all ? QString() : QStringLiteral(R"("arguments":[{"name":"as_xmid","type":"string"}],)"), table,
                 columns);
    QString error;
    const dw::Definition d = dw::Definition::fromJson(json.toUtf8(), &error);
    EXPECT_TRUE(d.isValid()) << error.toStdString() << json.toStdString();
    return d;
}

// What a stand-in page does after a retrieve.
enum class After { Nothing, Placeholder, FirstRow, NumberedFirstRow, Pad };

struct ControlDef
{
    const char *control;
    const char *table;
    QList<Col> cols;
    bool table_variant = false; // uo_datawindow_table
    bool all = false;           // retrieve every row (w_baseinfo)
    bool retrieveAtOpen = true;
    After after = After::FirstRow;
    const char *numberColumn = nullptr; // NumberedFirstRow, Pad
    int padTo = 0;
    QString orderBy = {};
};

inline uo_xm_dirtree *treeOrNull()
{
    Window *main = windows::find(QStringLiteral("w_xm_main"));
    return main ? main->findChild<uo_xm_dirtree *>(QStringLiteral("tv_dir")) : nullptr;
}

inline QString currentIdOrGuid()
{
    uo_xm_dirtree *t = treeOrNull();
    const QString id = t ? t->is_xmid : QString();
    return id.isEmpty() ? gs_guid : id;
}

class StandInPage : public w_datawindow_prompt
{
public:
    explicit StandInPage(QList<ControlDef> defs) : m_defs(std::move(defs))
    {
        for (const ControlDef &s : m_defs) {
            dataentry::EntryDataWindow *dw =
                s.table_variant ? static_cast<dataentry::EntryDataWindow *>(new uo_datawindow_table(this))
                                : new uo_datawindow_base(this);
            dw->setObjectName(QString::fromLatin1(s.control));
            dw->setGeometry(8, 8 + 300 * m_controls.size(), 700, 280);
            m_controls << dw;
        }
    }
    QList<dataentry::EntryDataWindow *> m_controls;

protected:
    void onOpen() override
    {
        w_datawindow_prompt::onOpen();
        for (int i = 0; i < m_defs.size(); ++i) {
            const ControlDef &s = m_defs.at(i);
            dataentry::EntryDataWindow *dw = m_controls.at(i);
            dw->dataStore()->setDefinition(
                object(QStringLiteral("d_nav_") + QString::fromLatin1(s.control) + className(),
                       QString::fromLatin1(s.table), s.cols, s.all, s.orderBy, s.table_variant));
            uf_binddwtoyear(dw, {QString::fromLatin1(s.table)}, gs_year, gtr_work);
            dw->of_initcolumns(this);
            const ControlDef def = s;
            QObject::connect(dw, &dw::DataWindow::retrieveendEvent, dw,
                             [dw, def](int rows, long &) { afterRetrieve(dw, def, rows); });
            if (s.retrieveAtOpen)
                s.all ? dw->retrieve() : dw->retrieve({currentIdOrGuid()});
        }
    }

private:
    static void afterRetrieve(dw::DataWindow *dw, const ControlDef &s, int rows)
    {
        switch (s.after) {
        case After::Nothing:
            break;
        case After::Placeholder:
            if (rows == 0)
                dw->insertRow(0);
            else if (uo_xm_dirtree *t = treeOrNull())
                t->is_xmid = dw->getItemString(dw->getRow(), QStringLiteral("xm_id"));
            break;
        case After::FirstRow:
        case After::NumberedFirstRow:
            if (rows == 0) {
                const int r = dw->insertRow(0);
                dw->setItem(r, QStringLiteral("xm_id"), currentIdOrGuid());
                if (s.after == After::NumberedFirstRow)
                    dw->setItem(r, QString::fromLatin1(s.numberColumn), 1);
            }
            break;
        case After::Pad:
            for (int n = rows + 1; n <= s.padTo; ++n) {
                const int r = dw->insertRow(0);
                dw->setItem(r, QStringLiteral("xm_id"), currentIdOrGuid());
                dw->setItem(r, QString::fromLatin1(s.numberColumn), n);
            }
            break;
        }
    }

    QList<ControlDef> m_defs;
};

// The stand-in main window: registered as w_xm_main, holding the real panes.
class MainStandIn : public Window
{
public:
    MainStandIn()
    {
        setClassName(QStringLiteral("w_xm_main"));
        windows::remember(this);
        setGeometry(0, 0, 1024, 742);
        uo_container = new uo_index_container(this);
        uo_container->setGeometry(0, 0, 240, 700);
        uo_content = new uo_dir_container(this);
        uo_content->setGeometry(240, 0, 260, 700);
        uo_container->constructor();
        uo_content->constructor();
    }
    uo_index_container *uo_container = nullptr;
    uo_dir_container *uo_content = nullptr;
};

// The wait window stand-in: counts its openings and closings.
struct WaitLog
{
    int opened = 0;
    int closed = 0;
    QStringList texts;
};
inline WaitLog &waitLog()
{
    static WaitLog log;
    return log;
}
// Counts the real wait window's showings and closings, with its text when it
// closes: the program registers w_wait_msg itself, and so do these tests.
class WaitWatcher : public QObject
{
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (auto *w = qobject_cast<w_wait_msg *>(o)) {
            if (e->type() == QEvent::Show)
                ++waitLog().opened;
            else if (e->type() == QEvent::Close)
                closed(w);
        }
        return false;
    }

private:
    static void closed(w_wait_msg *w)
    {
        ++waitLog().closed;
        waitLog().texts << w->st_msg->text();
    }
};

inline QList<ControlDef> pageControls(const QString &page)
{
    const QList<Col> particular{{"XM_ID", "char(40)", true}, {"XX_BRIEF", "char(2000)"}, {"XX_ESTBKG", "char(2000)"}};
    if (page == QLatin1String("w_baseinfo"))
        return {{"dw_work",
                 "T_XM_BASEINFO",
                 {{"XM_ID", "char(40)", true},
                  {"XM_GUID", "char(40)"},
                  {"XM_NAME", "char(100)"},
                  {"XM_PNO", "char(12)"},
                  {"JZ_AWARDSORTCODE", "char(5)"},
                  {"JB_AWARDCODE", "char(5)"},
                  {"XK_GRPNO", "char(5)"}},
                 false,
                 true,
                 true,
                 After::Placeholder,
                 nullptr,
                 0,
                 QStringLiteral("T_XM_BASEINFO.XM_PNO, T_XM_BASEINFO.XM_ID")}};
    if (page == QLatin1String("w_brief"))
        return {{"dw_work", "T_XX_PARTICULAR", particular}};
    if (page == QLatin1String("w_estbkg"))
        return {{"dw_work", "T_XX_PARTICULAR", particular, false, false, false, After::Nothing}};
    if (page == QLatin1String("w_innovation"))
        return {{"dw_work", "T_YY_APPLICATION", {{"XM_ID", "char(40)", true}, {"XX_INVENT", "char(2400)"}}}};
    if (page == QLatin1String("w_recomadv"))
        return {{"dw_work", "T_YJ_RECOMADV", {{"XM_ID", "char(40)", true}, {"XX_RECOMADV", "char(2000)"}}}};
    if (page == QLatin1String("w_provfile"))
        return {{"dw_work", "T_FJ_PROVEFILE", {{"XM_ID", "char(40)", true}, {"FJ_CONT", "char(2000)"}}}};
    if (page == QLatin1String("w_economy"))
        return {{"dw_work", "T_XX_INVEST", {{"XM_ID", "char(40)", true}, {"XX_SOCIBENEFIT", "char(500)"}}},
                {"dw_xmxy",
                 "T_XY_MILEAGE",
                 {{"XM_ID", "char(40)", true}, {"XY_YEAR", "char(4)", true}, {"XY_ADDTAX", "number"}},
                 true,
                 false,
                 true,
                 After::Nothing,
                 nullptr,
                 0,
                 QStringLiteral("T_XY_MILEAGE.XY_YEAR")}};
    if (page == QLatin1String("w_award"))
        return {{"dw_work",
                 "T_SJ_GETAWARD",
                 {{"XM_ID", "char(40)", true},
                  {"SJ_ID", "number", true},
                  {"SJ_XMNAME", "char(100)"},
                  {"SJ_NAME", "char(256)"}},
                 true,
                 false,
                 true,
                 After::Pad,
                 "sj_id",
                 16,
                 QStringLiteral("T_SJ_GETAWARD.SJ_ID")}};
    if (page == QLatin1String("w_provpatent"))
        return {{"dw_work",
                 "T_ZL_PATENT",
                 {{"XM_ID", "char(40)", true}, {"CQ_ID", "number", true}, {"CQ_NAME", "char(256)"}},
                 true,
                 false,
                 true,
                 After::Pad,
                 "cq_id",
                 23,
                 QStringLiteral("T_ZL_PATENT.CQ_ID")}};
    if (page == QLatin1String("w_finishman"))
        return {{"dw_work",
                 "T_RY_FINISHMAN",
                 {{"XM_ID", "char(40)", true}, {"RY_NO", "number", true}, {"RY_NAME", "char(30)"}},
                 false,
                 false,
                 true,
                 After::NumberedFirstRow,
                 "ry_no",
                 0,
                 QStringLiteral("T_RY_FINISHMAN.RY_NO")}};
    if (page == QLatin1String("w_finishunit"))
        return {{"dw_work",
                 "T_DW_FINISHUNIT",
                 {{"XM_ID", "char(40)", true}, {"DW_NO", "number", true}, {"DW_NAME", "char(120)"}},
                 false,
                 false,
                 true,
                 After::NumberedFirstRow,
                 "dw_no",
                 0,
                 QStringLiteral("T_DW_FINISHUNIT.DW_NO")}};
    if (page == QLatin1String("w_specadv"))
        return {{"dw_work",
                 "T_YJ_SPECADV",
                 {{"XM_ID", "char(40)", true}, {"ZJ_NO", "number", true}, {"ZJ_NAME", "char(40)"}},
                 false,
                 false,
                 true,
                 After::NumberedFirstRow,
                 "zj_no",
                 0,
                 QStringLiteral("T_YJ_SPECADV.ZJ_NO")}};
    return {}; // w_specbook, w_studycont: Word-text pages without stored rows here
}

inline const QStringList &pageClasses()
{
    static const QStringList c = {
        QStringLiteral("w_baseinfo"),  QStringLiteral("w_brief"),      QStringLiteral("w_estbkg"),
        QStringLiteral("w_studycont"), QStringLiteral("w_innovation"), QStringLiteral("w_economy"),
        QStringLiteral("w_award"),     QStringLiteral("w_finishman"),  QStringLiteral("w_finishunit"),
        QStringLiteral("w_recomadv"),  QStringLiteral("w_specadv"),    QStringLiteral("w_provpatent"),
        QStringLiteral("w_provfile"),  QStringLiteral("w_specbook"),
    };
    return c;
}

class NavTest : public seeded::YearTest
{
protected:
    void completeYear() override
    {
        // The stand-ins' own rules, whatever the delivered dictionary says:
        // nothing required, unique, ranged or cleaned up but the names below.
        const QString tables = QStringLiteral(
            "('T_XM_BASEINFO','T_XX_PARTICULAR','T_YY_APPLICATION','T_YJ_RECOMADV','T_FJ_PROVEFILE','T_XX_INVEST',"
            "'T_XY_MILEAGE','T_SJ_GETAWARD','T_ZL_PATENT','T_RY_FINISHMAN','T_DW_FINISHUNIT','T_YJ_SPECADV')");
        for (const QString &dictionary : {QStringLiteral("TB_LL_COLLIST2005"), QStringLiteral("TB_LL_COLLIST")})
            ASSERT_EQ(work->execute(
                          QStringLiteral("UPDATE %1 SET LL_NULLVAILD = 'N', LL_INQUEVAILD = 'N', LL_VALUERANGE = NULL,"
                                         " LL_ISNAME = 'N', LL_NOSPACE = 'N', LL_ONLYREAD = 'N', LL_TABORDER = '0'"
                                         " WHERE BL_TNAME IN %2")
                              .arg(dictionary, tables)),
                      0)
                << work->SQLErrText.toStdString();
        // Names are required, as the delivered dictionary has them.
        for (const auto &[table, column] :
             QList<QPair<QString, QString>>{{QStringLiteral("T_XM_BASEINFO"), QStringLiteral("XM_NAME")},
                                            {QStringLiteral("T_XX_PARTICULAR"), QStringLiteral("XX_BRIEF")},
                                            {QStringLiteral("T_RY_FINISHMAN"), QStringLiteral("RY_NAME")},
                                            {QStringLiteral("T_DW_FINISHUNIT"), QStringLiteral("DW_NAME")},
                                            {QStringLiteral("T_YJ_SPECADV"), QStringLiteral("ZJ_NAME")}}) {
            ASSERT_EQ(work->execute(QStringLiteral("UPDATE TB_LL_COLLIST2005 SET LL_NULLVAILD = 'Y', LL_TABORDER = '1' "
                                                   "WHERE BL_TNAME = ? AND LL_CNAME = ?"),
                                    {table, column}),
                      0);
        }
        // No page here uses the code helpers: coded columns of the stand-ins stay plain.
        ASSERT_EQ(work->execute(QStringLiteral(
                      "UPDATE TB_LL_COLLIST2005 SET LL_FKTABLE = NULL WHERE BL_TNAME = 'T_XM_BASEINFO'")),
                  0);
    }

    void SetUp() override
    {
        seeded::YearTest::SetUp();
        if (HasFatalFailure())
            return;
        opened.clear();
        waitLog() = WaitLog{};
        for (const QString &page : pageClasses()) {
            windows::registerFactory(page, [this, page]() -> Window * {
                opened << page;
                const QList<ControlDef> controls = pageControls(page);
                return new StandInPage(controls);
            });
        }
        windows::registerClass<w_wait_msg>("w_wait_msg");
        qApp->installEventFilter(&waits);
        gs_guid = QStringLiteral("GUID-START-0001");
        gi_maxfinishman = 15;
        gi_maxfinishunit = 10;
        gb_editmode = true;
    }

    void TearDown() override
    {
        delete main;
        main = nullptr;
        for (const QString &page : pageClasses() + QStringList{QStringLiteral("w_wait_msg"), QStringLiteral("w_guide")})
            delete windows::find(page);
        delete windows::var<w_guide>().data();
        windows::registerFactory(QStringLiteral("w_wait_msg"), {});
        qApp->removeEventFilter(&waits);
        seeded::YearTest::TearDown();
    }

    // Builds the main window of a kind: the panes, the tree, the pages.
    void build(const QString &kind)
    {
        gs_awardtype = kind;
        main = new MainStandIn;
    }

    void addProject(const QString &id, const QString &name, const QString &pno = QString())
    {
        ASSERT_EQ(
            work->execute(QStringLiteral("INSERT INTO T_XM_BASEINFO2005 (XM_ID, XM_NAME, XM_PNO) VALUES (?, ?, ?)"),
                          {id, name, pno.isNull() ? QVariant() : QVariant(pno)}),
            0)
            << work->SQLErrText.toStdString();
        ASSERT_EQ(work->commit(), 0);
    }

    qint64 count(const QString &sql, const QVariantList &params = {})
    {
        QVariantList into;
        EXPECT_EQ(work->selectInto(sql, params, into), 0) << work->SQLErrText.toStdString() << sql.toStdString();
        return into.value(0).toLongLong();
    }

    uo_xm_dirtree *tree() { return shell::mainControl<uo_xm_dirtree>(QStringLiteral("tv_dir")); }
    uo_xm_allxm *list() { return shell::mainControl<uo_xm_allxm>(QStringLiteral("tv_allxm")); }
    dw::DataWindow *dwOf(const char *page, const char *control = "dw_work")
    {
        return shell::dataWindow(QString::fromLatin1(page), QString::fromLatin1(control));
    }
    Window *pageOf(const char *page) { return windows::find(QString::fromLatin1(page)); }

    QStringList listLabels()
    {
        QStringList out;
        for (long h : list()->childHandles(0)) {
            TreeView::TreeViewItem i;
            list()->getItem(h, i);
            out << (i.label.isNull() ? QStringLiteral("<null>") : i.label);
        }
        return out;
    }
    QStringList boxTexts() const
    {
        QStringList out;
        for (const ui::ShownBox &b : ui::script::boxes())
            out << b.text;
        return out;
    }
    QString selectedListId()
    {
        TreeView::TreeViewItem i;
        if (list()->getItem(list()->selectedHandle(), i) != 1)
            return QString();
        return i.data.toString();
    }

    MainStandIn *main = nullptr;
    QStringList opened;
    WaitWatcher waits;
};

} // namespace navtest
