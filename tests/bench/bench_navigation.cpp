// Benchmark (run by hand; the tests run it quick): project navigation of kind 4 in the
// real main window on the real pages, in years of 10 and 1,000 projects (each
// with a full set of rows), beside bare Qt SQL running the same reads (the
// pages' own SELECTs) and writes.
//
//   build/tests/bench_navigation [--gtest_filter=...]   (TESSALY_BENCH_RUNS, default 21)

#include "bench/quick.h"
#include "zorvan/navigation/navfixture.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

using namespace navtest;

namespace {

// Quick mode makes one run. Otherwise TESSALY_BENCH_RUNS is used if it parses as a positive
// number; "0" or a non-number gives 21.
int runs()
{
    if (benchquick::on())
        return 1;
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TESSALY_BENCH_RUNS", &ok);
    return ok && n > 0 ? n : 21;
}

// Returns 0 when empty; otherwise the upper middle after sorting. With 21 runs that is index 10,
// the true median.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// The time of f; the events it posted (repaints) are handled afterwards, as
// the program's event loop does between two user actions.
double timeMs(const std::function<void()> &f)
{
    // The timer is read before processEvents, so posted repaints are left out of the returned
    // time.
    QElapsedTimer t;
    t.start();
    f();
    const double ms = t.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();
    return ms;
}

// Pads to four digits (7 becomes "P0007"), so string order matches numeric order up to 9999.
QString pid(int i)
{
    return QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
}

// The controls of kind 4 that a project's opening retrieves with its id.
const QList<QPair<const char *, const char *>> &projectControls()
{
    // Ten page/control pairs; w_economy has two controls. The same list drives both the DataWindow
    // retrieves and the SELECTs learned for the bare side, so both sides do the same reads.
    static const QList<QPair<const char *, const char *>> c = {{"w_brief", "dw_work"},      {"w_innovation", "dw_work"},
                                                               {"w_economy", "dw_work"},    {"w_economy", "dw_xmxy"},
                                                               {"w_award", "dw_work"},      {"w_finishman", "dw_work"},
                                                               {"w_finishunit", "dw_work"}, {"w_recomadv", "dw_work"},
                                                               {"w_provpatent", "dw_work"}, {"w_provfile", "dw_work"}};
    return c;
}

// Reads every column of every row, so the bare side pays the same fetch cost as the controls.
void readAll(QSqlQuery &q)
{
    while (q.next())
        for (int c = 0; c < q.record().count(); ++c)
            (void)q.value(c);
}

} // namespace

class NavigationBench : public NavTest, public ::testing::WithParamInterface<int>
{
protected:
    // Each project gets one row in six tables, plus 3 mileage, 16 award, 10 finisher, 5 unit and
    // 23 patent rows: 63 rows each, or 63,000 for 1,000 projects.
    void fill(int projects)
    {
        QSqlDatabase db = work->database();
        // Prepares each statement and binds the values by position, in order.
        const auto run = [&](const QString &sql, const QVariantList &values) {
            QSqlQuery q(db);
            q.prepare(sql);
            for (const QVariant &v : values)
                q.addBindValue(v);
            ASSERT_TRUE(q.exec()) << sql.toStdString();
        };
        for (int i = 1; i <= projects; ++i) {
            const QString id = pid(i);
            // XM_PNO is the year plus a padded number (project 12 gets "20050012"); the list
            // orders by it.
            run(QStringLiteral("INSERT INTO T_XM_BASEINFO2005 (XM_ID, XM_NAME, XM_PNO) VALUES (?, ?, ?)"),
                {id, QStringLiteral("项目%1").arg(i), QStringLiteral("2005%1").arg(i, 4, 10, QLatin1Char('0'))});
            run(QStringLiteral("INSERT INTO T_XX_PARTICULAR2005 (XM_ID, XX_BRIEF, XX_ESTBKG) VALUES (?, ?, ?)"),
                {id, QString(300, QChar(0x7b80)), QString(300, QChar(0x80cc))});
            run(QStringLiteral("INSERT INTO T_YY_APPLICATION2005 (XM_ID, XX_INVENT) VALUES (?, ?)"),
                {id, QString(300, QChar(0x65b0))});
            run(QStringLiteral("INSERT INTO T_XX_INVEST2005 (XM_ID, XX_SOCIBENEFIT) VALUES (?, ?)"),
                {id, QStringLiteral("效益")});
            run(QStringLiteral("INSERT INTO T_YJ_RECOMADV2005 (XM_ID, XX_RECOMADV) VALUES (?, ?)"),
                {id, QStringLiteral("意见")});
            run(QStringLiteral("INSERT INTO T_FJ_PROVEFILE2005 (XM_ID, FJ_CONT) VALUES (?, ?)"),
                {id, QStringLiteral("附件")});
            for (int y : {2002, 2003, 2004})
                run(QStringLiteral("INSERT INTO T_XY_MILEAGE2005 (XM_ID, XY_YEAR, XY_ADDTAX) VALUES (?, ?, ?)"),
                    {id, QString::number(y), y});
            for (int n = 1; n <= 16; ++n)
                run(QStringLiteral(
                        "INSERT INTO T_SJ_GETAWARD2005 (XM_ID, SJ_ID, SJ_XMNAME, SJ_NAME) VALUES (?, ?, ?, ?)"),
                    {id, n, QStringLiteral("获奖项目%1").arg(n), QStringLiteral("奖励%1").arg(n)});
            for (int n = 1; n <= 10; ++n)
                run(QStringLiteral("INSERT INTO T_RY_FINISHMAN2005 (XM_ID, RY_NO, RY_NAME) VALUES (?, ?, ?)"),
                    {id, n, QStringLiteral("人%1").arg(n)});
            for (int n = 1; n <= 5; ++n)
                run(QStringLiteral("INSERT INTO T_DW_FINISHUNIT2005 (XM_ID, DW_NO, DW_NAME) VALUES (?, ?, ?)"),
                    {id, n, QStringLiteral("单位%1").arg(n)});
            for (int n = 1; n <= 23; ++n)
                run(QStringLiteral("INSERT INTO T_ZL_PATENT2005 (XM_ID, CQ_ID, CQ_NAME) VALUES (?, ?, ?)"),
                    {id, n, QStringLiteral("专利%1").arg(n)});
        }
        // One commit for all projects; 0 means success.
        ASSERT_EQ(work->commit(), 0);
    }

    // The SELECTs the pages run, as their controls hold them (the year's
    // tables bound), the retrieval argument as a placeholder.
    void learnSelects()
    {
        // Takes the control's own SELECT and swaps the named argument :as_xmid for a positional ?,
        // so addBindValue can bind the id.
        const auto bare = [this](const char *page, const char *control) {
            QString sql = dwOf(page, control)->dataStore()->select();
            sql.replace(QStringLiteral(":as_xmid"), QStringLiteral("?"));
            return sql;
        };
        for (const auto &[page, control] : projectControls())
            m_selects << bare(page, control);
        // The base page reads every project; the save reads the saved one again.
        m_baseSelect = bare("w_baseinfo", "dw_work");
        // Cuts the text before " ORDER BY" and adds a filter on one id. If no ORDER BY is found,
        // indexOf gives -1 and left(-1) keeps the whole string.
        m_baseSelect =
            m_baseSelect.left(m_baseSelect.indexOf(QStringLiteral(" ORDER BY"))) + QStringLiteral(" WHERE XM_ID = ?");
    }

    // Runs each learned SELECT with the id on a fresh forward-only query, timed as one unit.
    double bareOpen(const QString &id)
    {
        return timeMs([&] {
            for (const QString &sql : std::as_const(m_selects)) {
                QSqlQuery q(work->database());
                q.setForwardOnly(true);
                q.prepare(sql);
                q.addBindValue(id);
                q.exec();
                readAll(q);
            }
        });
    }

    // Filled in projectControls order by learnSelects.
    QStringList m_selects;
    QString m_baseSelect;
};

TEST_P(NavigationBench, OpenSwitchListSave)
{
    const int projects = GetParam();
    fill(projects);
    // Builds the kind-4 main window after the rows exist. learnSelects has to follow, because it
    // reads the built controls.
    build(QStringLiteral("4"));
    learnSelects();
    // The first project and a middle one; with 10 projects these are P0001 and P0006.
    const QString a = pid(1), b = pid(projects / 2 + 1);
    const int n = runs();

    QList<double> retrieves, open, bare, switchView, switchEdit, listFill, bareList, save, bareSave;
    for (int r = 0; r < n; ++r) {
        // Alternates between the two ids, so every open switches project. Each pass times the full
        // open, the ten retrieves alone, and the bare reads.
        const QString id = r % 2 ? a : b;
        open << timeMs([&] { tree()->of_openxm(id); });
        retrieves << timeMs([&] {
            for (const auto &[page, control] : projectControls())
                dwOf(page, control)->retrieve({id});
        });
        bare << bareOpen(id);
    }
    // The switch from the list: outside edit mode (open only), and in edit
    // mode with nothing changed (check, save, open).
    const auto itemOf = [&](const QString &id) {
        // Scans the list's top-level items for the one whose data is the id. Returns -1 if none
        // matches.
        for (long h : list()->childHandles(0)) {
            TreeView::TreeViewItem i;
            list()->getItem(h, i);
            if (i.data.toString() == id)
                return h;
        }
        return -1L;
    };
    const long ha = itemOf(a), hb = itemOf(b);
    for (int r = 0; r < n; ++r) {
        // Edit mode is set before each switch. The edit-mode loop uses the reverse order, so its
        // first switch also changes project.
        gb_editmode = false;
        switchView << timeMs([&] { list()->selectItem(r % 2 ? ha : hb); });
    }
    for (int r = 0; r < n; ++r) {
        gb_editmode = true;
        switchEdit << timeMs([&] { list()->selectItem(r % 2 ? hb : ha); });
    }
    for (int r = 0; r < n; ++r) {
        // The list refill, beside one bare SELECT with the same columns and ORDER BY.
        listFill << timeMs([&] { list()->of_filllist(true); });
        bareList << timeMs([&] {
            QSqlQuery q(work->database());
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT XM_ID, XM_NAME, XM_PNO FROM T_XM_BASEINFO2005 ORDER BY XM_PNO, XM_ID"));
            readAll(q);
        });
    }
    // A save of two changed texts: the updates, the commit, the saved project's
    // base row read again and the reopening, beside the same statements on
    // bare Qt SQL.
    gb_editmode = true;
    // Opens a once, so every save in the loop works on the same project.
    tree()->of_openxm(a);
    for (int r = 0; r < n; ++r) {
        // Each pass uses new text, so every save has real changes. The bare updates append 'x', so
        // they also change the values the page just saved.
        const QString text = QStringLiteral("第%1次").arg(r);
        dw::DataWindow *base = dwOf("w_baseinfo");
        base->setItem(base->getRow(), "xm_name", text);
        dwOf("w_brief")->setItem(1, "xx_brief", text);
        save << timeMs([&] { ASSERT_TRUE(tree()->of_savexm()); });
        bareSave << timeMs([&] {
            QSqlQuery q(work->database());
            q.prepare(QStringLiteral("UPDATE T_XM_BASEINFO2005 SET XM_NAME = ? WHERE XM_ID = ?"));
            q.addBindValue(text + u'x');
            q.addBindValue(a);
            q.exec();
            q.prepare(QStringLiteral("UPDATE T_XX_PARTICULAR2005 SET XX_BRIEF = ? WHERE XM_ID = ?"));
            q.addBindValue(text + u'x');
            q.addBindValue(a);
            q.exec();
            work->commit();
            QSqlQuery saved(work->database());
            saved.setForwardOnly(true);
            saved.prepare(m_baseSelect);
            saved.addBindValue(a);
            saved.exec();
            readAll(saved);
            // The nested bareOpen keeps its own return value unused; the outer timer counts it as
            // the reopening.
            bareOpen(a);
        });
    }
    // No message box was raised during any of the runs.
    ASSERT_TRUE(ui::script::boxes().isEmpty());

    std::printf("\n%d projects, medians of %d runs (ms)\n", projects, n);
    std::printf("| open a project (10 controls) | %.1f | bare retrieves %.1f | ratio %.2f |\n", median(open),
                median(bare), median(open) / median(bare));
    std::printf("| the same 10 DataWindow retrieves alone | %.1f | |\n", median(retrieves));
    std::printf("| switch by the list, view mode | %.1f | |\n", median(switchView));
    std::printf("| switch by the list, edit mode (check, save, open) | %.1f | |\n", median(switchEdit));
    std::printf("| fill the list | %.1f | bare %.1f | ratio %.2f |\n", median(listFill), median(bareList),
                median(listFill) / median(bareList));
    std::printf("| save (2 texts) | %.1f | bare %.1f | ratio %.2f |\n", median(save), median(bareSave),
                median(save) / median(bareSave));
}

// Runs once with 10 projects and once with the size benchquick::size gives for 1000 and 20. Each
// case is named Projects plus its count.
INSTANTIATE_TEST_SUITE_P(Years, NavigationBench, ::testing::Values(10, benchquick::size(1000, 20)),
                         [](const auto &info) { return "Projects" + std::to_string(info.param); });
