// The list pages in the real main window on the seeded databases of kinds 2,
// 3, 4 and 6: opening, first row, adding with the limits, the check button,
// the row items of the section tree and their selection.

#include "listfixture.h"
#include "support/kindname.h"

#include "platform/datawindow/datastore.h"
#include "pubqeld/services/messageroute.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <functional>

using namespace listtest;

namespace {

// Expected headings per kind; experts tells whether the kind has the experts page.
struct KindCase
{
    int kind;
    const char *manHeading;
    const char *unitHeading; // after the open; null: no units' page
    bool experts;
};

void PrintTo(const KindCase &c, std::ostream *os)
{
    *os << "kind " << c.kind;
}

class ListKinds : public ListTest, public ::testing::WithParamInterface<KindCase>
{};

} // namespace

// Every kind uses data object d_finishman<kind> (d_finishman4 for kind 4) but the same update
// table, T_RY_FINISHMAN2005. Opening an empty project gives one blank row for P1, numbered 1.
TEST_P(ListKinds, OpenGivesHeadingsObjectsAndANumberedFirstRow)
{
    const KindCase c = GetParam();
    start(c.kind);
    fullProject(QStringLiteral("P1"));
    openMain();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();

    ASSERT_NE(men(), nullptr);
    EXPECT_EQ(men()->st_heading->text(), QString::fromUtf8(c.manHeading));
    EXPECT_EQ(men()->dw_work->dataObject(), QStringLiteral("d_finishman%1").arg(c.kind));
    EXPECT_EQ(men()->dw_work->dataStore()->updateTable(), QStringLiteral("T_RY_FINISHMAN2005"));
    ASSERT_EQ(men()->dw_work->rowCount(), 1);
    EXPECT_EQ(men()->dw_work->getItemString(1, "xm_id"), QStringLiteral("P1"));
    EXPECT_EQ(men()->dw_work->getItemNumber(1, "ry_no"), 1.0);
    // An empty list shows its plain chapter label, without row items.
    EXPECT_EQ(chapter(tree()->il_finishman), QStringList{QString::fromUtf8(c.manHeading)});

    if (c.unitHeading) {
        ASSERT_NE(units(), nullptr);
        EXPECT_EQ(units()->st_heading->text(), QString::fromUtf8(c.unitHeading));
        EXPECT_EQ(units()->dw_work->getItemNumber(1, "dw_no"), 1.0);
        EXPECT_EQ(chapter(tree()->il_finishunit), QStringList{QString::fromUtf8(c.unitHeading)});
        // The next refresh shows the first row and, under kind 6, the team heading.
        units()->wf_refreshtree();
        EXPECT_EQ(units()->st_heading->text(),
                  c.kind == 6 ? QStringLiteral("三、团队组成单位情况") : QString::fromUtf8(c.unitHeading));
        EXPECT_EQ(chapter(tree()->il_finishunit),
                  (QStringList{QString::fromUtf8(c.unitHeading) + QStringLiteral("(1)"), QStringLiteral(" 1 ")}));
    } else {
        EXPECT_EQ(units(), nullptr);
    }
    if (c.experts) {
        ASSERT_NE(experts(), nullptr);
        EXPECT_EQ(experts()->st_xm2->text(), QStringLiteral("七、推荐专家意见"));
        EXPECT_EQ(experts()->dw_work->getItemNumber(1, "zj_no"), 1.0);
        EXPECT_EQ(chapter(tree()->il_specadv), QStringList{QStringLiteral("七、推荐专家意见")});
    } else {
        EXPECT_EQ(experts(), nullptr);
    }
}

TEST_P(ListKinds, FirstFinisherNamedAndSavedWithTheProject)
{
    const KindCase c = GetParam();
    start(c.kind);
    fullProject(QStringLiteral("P1"));
    openMain();
    ASSERT_FALSE(HasFatalFailure());
    // Only the finisher row is named. The save must write it and store none of the other lists'
    // blank first rows.
    men()->dw_work->setItem(1, "ry_name", QStringLiteral("张三丰"));
    ASSERT_TRUE(tree()->of_savexm()) << boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM T_RY_FINISHMAN%Y WHERE XM_ID = 'P1' AND RY_NO = 1 AND RY_NAME = '张三丰'")),
              1);
    // The blank first rows of the other lists are not stored.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_DW_FINISHUNIT%Y")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_YJ_SPECADV%Y")), 0);
    EXPECT_EQ(chapter(tree()->il_finishman).value(1), QStringLiteral(" 1 张三丰"));
}

// Kinds 2 and 3 have no units page; only kind 2 has the experts page.
INSTANTIATE_TEST_SUITE_P(Kinds, ListKinds,
                         ::testing::Values(KindCase{2, "五、主要完成人情况", nullptr, true},
                                           KindCase{3, "六、主要完成人情况", nullptr, false},
                                           KindCase{4, "六、主要完成人情况", "七、主要完成单位情况", false},
                                           KindCase{6, "二、主要完成人情况", "三、主要完成单位情况", false}),
                         testsupport::KindName());

TEST_F(ListTest, AddNumbersTheNextFreeNumberWithinTheLimits)
{
    start(4);
    fullProject(QStringLiteral("P1"));
    // Fourteen stored finishers, one below the limit of 15 used by this kind.
    for (int n = 1; n <= 14; ++n)
        addMan(QStringLiteral("P1"), n, QStringLiteral("人%1").arg(n));
    addUnit(QStringLiteral("P1"), 1, QStringLiteral("甲单位"));
    addUnit(QStringLiteral("P1"), 3, QStringLiteral("丙单位"));
    openMain();
    ASSERT_FALSE(HasFatalFailure());
    ui::script::clear();

    // Finishers 1 to 14 accept a 15th; a 16th is refused with the limit message.
    men()->cb_add_clicked();
    EXPECT_TRUE(boxTexts().isEmpty());
    ASSERT_EQ(men()->dw_work->rowCount(), 15);
    EXPECT_EQ(men()->dw_work->getItemNumber(15, "ry_no"), 15.0);
    EXPECT_EQ(men()->dw_work->getItemString(15, "xm_id"), QStringLiteral("P1"));
    EXPECT_EQ(men()->dw_work->getRow(), 15);
    men()->dw_work->setItem(15, "ry_name", QStringLiteral("人15"));
    men()->cb_add_clicked();
    ASSERT_EQ(ui::script::boxes().size(), 1);
    const ui::ShownBox box = ui::script::boxes().first();
    EXPECT_EQ(box.title, uf_getdwmessagetitle());
    EXPECT_EQ(box.text, QStringLiteral("完成人员不能超过15个!"));
    EXPECT_EQ(box.icon, ui::Icon::Exclamation);
    EXPECT_EQ(box.buttons, ui::Buttons::OK);
    EXPECT_EQ(men()->dw_work->rowCount(), 15);

    // Units 1 and 3: the new row is numbered 2 and stands last.
    ui::script::clear();
    // The new unit takes the lowest free number, 2, not the largest plus one, and is appended
    // after 1 and 3.
    units()->cb_add_clicked();
    EXPECT_EQ(numbersOf(units()->dw_work, "dw_no"), (QList<int>{1, 3, 2}));
    EXPECT_TRUE(boxTexts().isEmpty());
    // The tree was refreshed before the row was added.
    EXPECT_EQ(chapter(tree()->il_finishunit).first(), QStringLiteral("七、主要完成单位情况(2)"));
}

TEST_F(ListTest, UnitLimitAndExpertsWithoutLimit)
{
    start(6);
    fullProject(QStringLiteral("P1"));
    for (int n = 1; n <= 10; ++n)
        addUnit(QStringLiteral("P1"), n, QStringLiteral("单位%1").arg(n));
    openMain();
    ASSERT_FALSE(HasFatalFailure());
    ui::script::clear();
    units()->cb_add_clicked();
    // Under kind 6, ten units already reach the limit, so the add only shows the limit message.
    // closeMain is needed before the next start.
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("完成单位不能超过10个!")});
    EXPECT_EQ(units()->dw_work->rowCount(), 10);
    closeMain();

    start(2);
    fullProject(QStringLiteral("P1"));
    // Twenty experts; the add still yields a 21st row numbered 21 with no box.
    for (int n = 1; n <= 20; ++n)
        addExpert(QStringLiteral("P1"), n, QStringLiteral("专家%1").arg(n));
    openMain();
    ASSERT_FALSE(HasFatalFailure());
    ui::script::clear();
    experts()->cb_add_clicked();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(experts()->dw_work->getItemNumber(21, "zj_no"), 21.0);
}

// Each page shows one person or unit: the neighbouring rows lie outside the
// body, whichever row is current.
TEST_F(ListTest, PagesShowOneRowAtATime)
{
    start(4);
    fullProject(QStringLiteral("P1"));
    for (int n = 1; n <= 3; ++n) {
        addMan(QStringLiteral("P1"), n, QStringLiteral("人员%1").arg(n));
        addUnit(QStringLiteral("P1"), n, QStringLiteral("单位%1").arg(n));
    }
    openMain();
    ASSERT_FALSE(HasFatalFailure());
    // Runs for both pages. With row 2 current, every valid cell of rows 1 and 3 must fall outside
    // the viewport. Cells whose rectangle is invalid are skipped.
    for (dw::DataWindow *dw : {static_cast<dw::DataWindow *>(page<w_finishman>()->dw_work),
                               static_cast<dw::DataWindow *>(units()->dw_work)}) {
        ASSERT_EQ(dw->rowCount(), 3);
        dw->window()->show();
        dw->scrollToRow(2);
        QCoreApplication::processEvents();
        const QRect body = dw->viewport()->rect();
        for (int c = 1; c <= dw->dataStore()->columnCount(); ++c) {
            for (int row : {1, 3}) {
                const QRect cell = dw->cellRect(row, c);
                if (cell.isValid()) {
                    EXPECT_FALSE(body.intersects(cell))
                        << dw->window()->metaObject()->className() << " " << row << " " << c;
                }
            }
        }
    }
    closeMain();
}

TEST_F(ListTest, AddStopsOnARowThatFailsItsCheck)
{
    start(3);
    fullProject(QStringLiteral("P1"));
    openMain();
    ASSERT_FALSE(HasFatalFailure());
    ui::script::clear();
    // The first row has no name yet.
    men()->cb_add_clicked();
    ASSERT_EQ(ui::script::boxes().size(), 1);
    EXPECT_TRUE(boxTexts().first().contains(QStringLiteral("姓名"))) << boxTexts().first().toStdString();
    EXPECT_EQ(men()->dw_work->rowCount(), 1);
}

TEST_F(ListTest, CheckTestsTheLargestNumberBeforeTheRowCheck)
{
    start(4);
    fullProject(QStringLiteral("P1"));
    addMan(QStringLiteral("P1"), 1, QStringLiteral("甲"));
    addMan(QStringLiteral("P1"), 2, QStringLiteral("乙"));
    openMain();
    ASSERT_FALSE(HasFatalFailure());
    dw::DataWindow *dw = men()->dw_work;
    // A row above the limit that is not the current one, and without name.
    dw->setItem(2, "ry_no", 16);
    dw->setItem(2, "ry_name", QVariant());
    dw->scrollToRow(1);
    const QStringList before = chapter(tree()->il_finishman);
    ui::script::clear();
    men()->cb_save_clicked();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("完成人员不能超过15个!")});
    EXPECT_EQ(chapter(tree()->il_finishman), before);
    EXPECT_EQ(dw->getItemNumber(2, "ry_no"), 16.0); // nothing typed is lost

    // Within the limit: the row check tells the missing name, the tree stays.
    dw->setItem(2, "ry_no", 15);
    dw->scrollToRow(2);
    ui::script::clear();
    men()->cb_save_clicked();
    ASSERT_EQ(ui::script::boxes().size(), 1);
    EXPECT_TRUE(boxTexts().first().contains(QStringLiteral("姓名"))) << boxTexts().first().toStdString();
    EXPECT_EQ(chapter(tree()->il_finishman), before);

    // All well: the chapter shows the rows.
    dw->setItem(2, "ry_name", QStringLiteral("乙"));
    ui::script::clear();
    men()->cb_save_clicked();
    EXPECT_TRUE(boxTexts().isEmpty());
    // The row labels are padded to the widest number, two digits for 15. The save button only
    // checks and refreshes; it does not write.
    EXPECT_EQ(chapter(tree()->il_finishman),
              (QStringList{QStringLiteral("六、主要完成人情况(2)"), QStringLiteral(" 1 甲"), QStringLiteral("15 乙")}));
    // Nothing was written.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_RY_FINISHMAN%Y WHERE RY_NO = 15")), 0);
}

TEST_F(ListTest, BadNumbersAndNamesAreToldWithTheColumnNamed)
{
    start(2);
    fullProject(QStringLiteral("P1"));
    addMan(QStringLiteral("P1"), 1, QStringLiteral("甲"));
    addMan(QStringLiteral("P1"), 2, QStringLiteral("乙"));
    openMain();
    ASSERT_FALSE(HasFatalFailure());
    dw::DataWindow *dw = men()->dw_work;
    // The unit column is set to show that a failed check does not clear other cells.
    dw->setItem(2, "ry_unit", QStringLiteral("某研究所"));
    dw->scrollToRow(2);
    struct Case
    {
        QVariant number;
        QVariant name;
        const char *column;
    };
    // A number equal to row 1's, a null number and a null name. Each must give exactly one box
    // naming the column concerned.
    const Case cases[] = {
        {1, QStringLiteral("乙"), "排名"},
        {QVariant(), QStringLiteral("乙"), "排名"},
        {2, QVariant(), "姓名"},
    };
    for (const Case &c : cases) {
        dw->setItem(2, "ry_no", c.number);
        dw->setItem(2, "ry_name", c.name);
        ui::script::clear();
        men()->cb_save_clicked();
        ASSERT_EQ(ui::script::boxes().size(), 1) << c.column;
        EXPECT_TRUE(boxTexts().first().contains(QString::fromUtf8(c.column))) << boxTexts().first().toStdString();
        EXPECT_EQ(dw->getItemString(2, "ry_unit"), QStringLiteral("某研究所"));
        EXPECT_EQ(dw->rowCount(), 2);
    }
}

TEST_F(ListTest, ARankThatIsNoNumberIsToldOnceWithTheColumnNamed)
{
    // The engine's default text named no column ("输入的值 'abc' 不符合要求"),
    // once as the cell was left and again on saving.
    start(4);
    fullProject(QStringLiteral("P1"));
    addMan(QStringLiteral("P1"), 1, QStringLiteral("甲"));
    addUnit(QStringLiteral("P1"), 1, QStringLiteral("某研究所"));
    openMain();
    ASSERT_FALSE(HasFatalFailure());
    struct Case
    {
        dw::DataWindow *dw;
        const char *column;
        std::function<void()> save;
    };
    // The rank column of each page. setText puts "abc" into the cell editor without leaving it,
    // and the save then reports it once, naming the column. The stored rank stays 1.
    const Case cases[] = {
        {men()->dw_work, "ry_no", [this] { men()->cb_save_clicked(); }},
        {units()->dw_work, "dw_no", [this] { units()->cb_save_clicked(); }},
    };
    for (const Case &c : cases) {
        ui::script::clear();
        c.dw->setFocusToControl();
        ASSERT_EQ(c.dw->setColumn(QString::fromLatin1(c.column)), 1) << c.column;
        c.dw->setText(QStringLiteral("abc"));
        c.save();
        EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("\"排名\"应填写数字。")}) << c.column;
        EXPECT_EQ(c.dw->getItemNumber(1, QString::fromLatin1(c.column)), 1.0) << c.column;
    }
}

TEST_F(ListTest, ExpertsAreRenumberedBeforeTheirChapterIsBuilt)
{
    start(2);
    fullProject(QStringLiteral("P1"));
    addExpert(QStringLiteral("P1"), 3, QStringLiteral("甲"));
    addExpert(QStringLiteral("P1"), 7, QStringLiteral("乙"));
    addExpert(QStringLiteral("P1"), 9, QStringLiteral("丙"));
    openMain();
    ASSERT_FALSE(HasFatalFailure());
    dw::DataWindow *dw = experts()->dw_work;
    // On opening, the numbers 3, 7 and 9 become 1, 2 and 3 in row order, and the chapter shows the
    // new numbers.
    EXPECT_EQ(numbersOf(dw, "zj_no"), (QList<int>{1, 2, 3}));
    const QStringList labels = chapter(tree()->il_specadv);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("七、推荐专家意见(3)"), QStringLiteral(" 1 甲"),
                                   QStringLiteral(" 2 乙"), QStringLiteral(" 3 丙")}));
    // Each row item finds its own expert.
    for (long h : tree()->childHandles(tree()->il_specadv)) {
        // Selecting each row item makes its expert's row current. mid(3) strips the " n " prefix
        // to compare names.
        tree()->selectItem(h);
        TreeView::TreeViewItem item;
        tree()->getItem(h, item);
        EXPECT_EQ(item.label.mid(3), dw->getItemString(dw->getRow(), "zj_name"));
    }

    // The check: accept, renumber, refresh, then the row check, which fails
    // on the blank name and leaves the new numbers and the new chapter.
    dw->setItem(2, "zj_name", QVariant());
    // Number 8 on row 3 is renumbered back to 3. The chapter is rebuilt with row 2's blank name ("
    // 2 ") before the row check reports it.
    dw->setItem(3, "zj_no", 8);
    dw->scrollToRow(2);
    ui::script::clear();
    experts()->cb_save_clicked();
    ASSERT_EQ(ui::script::boxes().size(), 1);
    EXPECT_TRUE(boxTexts().first().contains(QStringLiteral("专家姓名"))) << boxTexts().first().toStdString();
    EXPECT_EQ(numbersOf(dw, "zj_no"), (QList<int>{1, 2, 3}));
    EXPECT_EQ(chapter(tree()->il_specadv).value(2), QStringLiteral(" 2 "));
}

TEST_F(ListTest, RowItemLabelsAndTheirSelection)
{
    start(4);
    fullProject(QStringLiteral("P1"));
    const QList<QPair<int, QVariant>> rows = {{123, QStringLiteral("F")},
                                              {1, QStringLiteral("A")},
                                              {9, QStringLiteral("  B  ")},
                                              {100, QStringLiteral("E")},
                                              {10, QStringLiteral("C")},
                                              {99, QStringLiteral("D")},
                                              {5, QVariant()}};
    for (const auto &[n, name] : rows)
        addMan(QStringLiteral("P1"), n, name);
    // Raised above 123 so that no row exceeds the finishers' limit.
    gi_maxfinishman = 200;
    openMain();
    ASSERT_FALSE(HasFatalFailure());
    // Row items are sorted by number and padded to the widest number, three digits here. The null
    // name gives "  5 ", and the padded name "  B  " shows trimmed.
    EXPECT_EQ(chapter(tree()->il_finishman),
              (QStringList{QStringLiteral("六、主要完成人情况(7)"), QStringLiteral("  1 A"), QStringLiteral("  5 "),
                           QStringLiteral("  9 B"), QStringLiteral(" 10 C"), QStringLiteral(" 99 D"),
                           QStringLiteral("100 E"), QStringLiteral("123 F")}));
    dw::DataWindow *dw = men()->dw_work;
    for (long h : tree()->childHandles(tree()->il_finishman)) {
        tree()->selectItem(h);
        TreeView::TreeViewItem item;
        tree()->getItem(h, item);
        // Selecting an item makes current the row whose number leads its label, and it shows the
        // finishers page.
        EXPECT_EQ(dw->getItemNumber(dw->getRow(), "ry_no"),
                  item.label.trimmed().section(QLatin1Char(' '), 0, 0).toDouble())
            << item.label.toStdString();
        EXPECT_EQ(tree()->iw_current.data(), men());
        EXPECT_TRUE(men()->isVisible());
    }

    // A row without a number shows blanks where the number stands and
    // selects no row.
    dw->setItem(1, "ry_no", QVariant());
    men()->wf_refreshtree();
    const QStringList labels = chapter(tree()->il_finishman);
    EXPECT_TRUE(labels.contains(QStringLiteral("    A"))) << labels.join(QLatin1Char('|')).toStdString();
    const long blank = tree()->childHandles(tree()->il_finishman).first();
    dw->scrollToRow(3);
    tree()->selectItem(blank);
    EXPECT_EQ(dw->getRow(), 3);
}

TEST_F(ListTest, RefreshUnderASelectedRowItemSelectsTheNewChapter)
{
    start(6);
    fullProject(QStringLiteral("P1"));
    addUnit(QStringLiteral("P1"), 1, QStringLiteral("甲"));
    addUnit(QStringLiteral("P1"), 2, QStringLiteral("乙"));
    openMain();
    ASSERT_FALSE(HasFatalFailure());
    const long second = tree()->childHandles(tree()->il_finishunit).value(1);
    tree()->selectItem(second);
    ASSERT_EQ(tree()->iw_current.data(), units());
    ASSERT_EQ(units()->dw_work->getRow(), 2);

    int shown = 0;
    QObject::connect(tree(), &QTreeWidget::currentItemChanged, units(), [&] { ++shown; });
    // The selected row item is replaced by the rebuilt chapter item. The chapter becomes selected,
    // the units page stays shown, and row 2 stays current.
    units()->wf_refreshtree();
    EXPECT_EQ(tree()->selectedHandle(), tree()->il_finishunit);
    EXPECT_EQ(tree()->iw_current.data(), units());
    EXPECT_TRUE(units()->isVisible());
    EXPECT_EQ(units()->dw_work->getRow(), 2); // the chapter locates no row
    EXPECT_EQ(chapter(tree()->il_finishunit), (QStringList{QStringLiteral("三、主要完成单位情况(2)"),
                                                           QStringLiteral(" 1 甲"), QStringLiteral(" 2 乙")}));
    // The chapter stands where it stood: third among the chapters.
    EXPECT_EQ(tree()->childHandles(0).indexOf(tree()->il_finishunit), 2);

    // Another page shown: the selection stays where it was.
    const long first = tree()->childHandles(0).first();
    // When another chapter is selected, a refresh leaves that selection alone, and repeating the
    // refresh yields identical labels.
    tree()->selectItem(first);
    units()->wf_refreshtree();
    EXPECT_EQ(tree()->selectedHandle(), first);
    // A second refresh gives the same tree again.
    const QStringList once = chapter(tree()->il_finishunit);
    units()->wf_refreshtree();
    EXPECT_EQ(chapter(tree()->il_finishunit), once);
}

TEST_F(ListTest, FinishersListRunsTheFocusFollowUpTwice)
{
    start(4);
    fullProject(QStringLiteral("P1"));
    openMain();
    ASSERT_FALSE(HasFatalFailure());
    for (lists::ListPage *page : {static_cast<lists::ListPage *>(men()), static_cast<lists::ListPage *>(units())}) {
        page->show();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page));
        // Focus starts on the add button, so setFocusToControl moves it into the data window.
        page->cb_add->setFocus();
        QApplication::processEvents();
        int followUps = 0;
        const QMetaObject::Connection c = QObject::connect(page->dw_work, &dw::DataWindow::itemfocuschangedEvent, page,
                                                           [&](int, const QString &, long &) { ++followUps; });
        page->dw_work->setFocusToControl();
        QApplication::processEvents();
        QObject::disconnect(c);
        // Entering the data window fires the item focus change twice on the finishers page and
        // once on the units page.
        EXPECT_EQ(followUps, page == men() ? 2 : 1) << page->className().toStdString();
        page->hide();
    }
}
