// The code tree and its popup window on a data-entry page: the flat list of an
// ordinary code table, the three levels of the discipline table read on
// expansion, picks by double click and by Enter with their write-back, and
// which tree the one popup window shows.

#include "codehelppage.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>

using namespace codehelptest;

namespace {

class HelpTree : public CodeHelpPage
{
protected:
    void SetUp() override
    {
        CodeHelpPage::SetUp();
        if (HasFatalFailure())
            return;
        finishmanDictionary();
        const char *B = "T_XM_BASEINFO";
        attributes(B, "XM_ID", {tab(0), readOnly()});
        attributes(B, "XM_NAME", {tab(1), arrow(1)});
        attributes(B, "XK_MAJORCODE1", {tab(2), arrow(2)});
        attributes(B, "JB_AWARDCODE", {tab(3), arrow(3)});
        attributes(B, "BM_DEPTCODE", {tab(4), arrow(4)});
    }
    static void doubleClick(uo_helptree *tree, long handle)
    {
        QTreeWidgetItem *node = tree->itemOf(handle);
        ASSERT_NE(node, nullptr);
        tree->scrollToItem(node);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(node).center());
        settle();
    }
    static void expand(uo_helptree *tree, long handle)
    {
        tree->itemOf(handle)->setExpanded(true);
        settle();
    }
};

} // namespace

TEST_F(HelpTree, FlatListPickedByDoubleClickAndByEnter)
{
    addPerson(1, QStringLiteral("张三"), {QStringLiteral("1")});
    open("d_help_finishman", "T_RY_FINISHMAN");
    uo_helpsle_base *sex = edit("xb_sexcode");
    ASSERT_TRUE(focusOn(sex));

    ASSERT_NE(popup(), nullptr);
    EXPECT_TRUE(popup()->isVisible());
    uo_helptree *tree = sex->iuo_tree;
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(popup()->iuo_curtree, tree);
    EXPECT_TRUE(tree->isVisible());
    EXPECT_EQ(tree->parentWidget(), popup());
    EXPECT_EQ(tree->objectName(), QStringLiteral("tv_%1").arg(sex->ii_column));
    EXPECT_EQ(labels(tree), (QStringList{QStringLiteral("0-未知的性别"), QStringLiteral("1-男"), QStringLiteral("2-女"),
                                         QStringLiteral("9-未说明")}));
    for (long h : tree->childHandles()) {
        uo_helptree::TreeViewItem it;
        tree->getItem(h, it);
        EXPECT_FALSE(it.children);
        EXPECT_EQ(it.level, 1);
    }

    // A double click writes code and description; nothing else moves.
    doubleClick(tree, handleOf(tree, QStringLiteral("2-女")));
    EXPECT_EQ(item("xb_sexcode"), QStringLiteral("2"));
    EXPECT_EQ(sex->text(), QStringLiteral("女"));
    EXPECT_TRUE(popup()->isVisible());

    // Enter on the current item of the tree picks as well.
    tree->setFocus(Qt::MouseFocusReason);
    tree->setCurrentItem(tree->itemOf(handleOf(tree, QStringLiteral("9-未说明"))));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(item("xb_sexcode"), QStringLiteral("9"));
    EXPECT_EQ(sex->text(), QStringLiteral("未说明"));

    // Back in the field and out again: the look-up keeps the picked code.
    ASSERT_TRUE(focusOn(sex));
    leave(sex);
    EXPECT_EQ(item("xb_sexcode"), QStringLiteral("9"));
    EXPECT_TRUE(ui::script::boxes().isEmpty());
}

TEST_F(HelpTree, OnePopupShowsTheTreeOfTheLastFocusedEdit)
{
    addPerson(1, QStringLiteral("张三"));
    open("d_help_finishman", "T_RY_FINISHMAN");
    uo_helpsle_base *sex = edit("xb_sexcode");
    uo_helpsle_base *nation = edit("mz_nationcode");
    uo_helpsle_base *edu = edit("wp_educode");

    ASSERT_TRUE(focusOn(sex));
    QPointer<uo_helptree> sexTree = sex->iuo_tree;
    ASSERT_TRUE(focusOn(nation));
    uo_helptree *nationTree = nation->iuo_tree;
    ASSERT_NE(nationTree, nullptr);
    EXPECT_EQ(labels(nationTree).size(), 56);
    EXPECT_EQ(labels(nationTree).first(), QStringLiteral("01-汉族"));
    EXPECT_FALSE(sexTree->isVisible());
    EXPECT_TRUE(nationTree->isVisible());
    EXPECT_EQ(popup()->iuo_curtree, nationTree);

    // A read-only field gets no tree; the popup keeps what it shows.
    ASSERT_TRUE(focusOn(edu));
    EXPECT_EQ(edu->iuo_tree, nullptr);
    EXPECT_EQ(popup()->iuo_curtree, nationTree);

    // Focusing again reuses the tree as the user left it.
    ASSERT_TRUE(focusOn(sex));
    EXPECT_EQ(sex->iuo_tree, sexTree);
    EXPECT_EQ(popup()->findChildren<uo_helptree *>().size(), 2);

    // A change of column hides tree and popup; the switch off keeps them hidden.
    w_helptree_base::of_hidecurrent();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(popup()->iuo_curtree, nullptr);
    w_helptree_base::of_showcodehelp(true);
    EXPECT_FALSE(popup()->isVisible());
    gb_codehelp = false;
    ASSERT_TRUE(focusOn(nation));
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(popup()->iuo_curtree, nationTree);
    EXPECT_FALSE(nationTree->isVisible());
    gb_codehelp = true;
    w_helptree_base::of_showcodehelp(true);
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_TRUE(nationTree->isVisible());
}

TEST_F(HelpTree, DisciplineTreeHasThreeLevelsAndPicksOnlyLeaves)
{
    addDiscipline("110", "11", "01", QStringLiteral("数学史三级"));
    addDiscipline("990", "00", "00", QStringLiteral("测试学科"), QStringLiteral("  备注  "));
    addDiscipline("990", "01", "00", QStringLiteral("无机化学（含配位化学）"), QStringLiteral("说明"));
    addDiscipline("990", "02", "00", QStringLiteral("Physics (general)"));
    exec(QStringLiteral("INSERT INTO T_XM_BASEINFO2005 (XM_ID, XM_NAME) VALUES ('A', 'A')"));
    open("d_help_baseinfo", "T_XM_BASEINFO");
    uo_helpsle_base *xk = edit("xk_majorcode1");
    ASSERT_TRUE(focusOn(xk));
    uo_helptree *tree = xk->iuo_tree;
    ASSERT_NE(tree, nullptr);

    const QStringList first = labels(tree);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.first(), QStringLiteral("110-数学"));
    EXPECT_EQ(first.last(), QStringLiteral("990-测试学科(备注)"));
    const long math = handleOf(tree, QStringLiteral("110-数学"));
    uo_helptree::TreeViewItem it;
    tree->getItem(math, it);
    EXPECT_TRUE(it.children);
    EXPECT_TRUE(tree->childHandles(math).isEmpty()); // read on expansion only

    // Level 1 is never picked.
    doubleClick(tree, math);
    EXPECT_EQ(item("xk_majorcode1"), QString());

    expand(tree, math);
    const QStringList second = labels(tree, math);
    ASSERT_GE(second.size(), 3);
    EXPECT_EQ(second.at(0), QStringLiteral("11011-数学史"));
    EXPECT_EQ(second.at(1), QStringLiteral("11014-数理逻辑与数学基础"));
    const long history = handleOf(tree, QStringLiteral("11011-数学史"), math);
    tree->getItem(history, it);
    EXPECT_TRUE(it.children);
    EXPECT_EQ(it.level, 2);
    // A second level with third-level entries is not picked either.
    doubleClick(tree, history);
    EXPECT_EQ(item("xk_majorcode1"), QString());

    // A second level without entries below is stored with "00".
    doubleClick(tree, handleOf(tree, QStringLiteral("11014-数理逻辑与数学基础"), math));
    EXPECT_EQ(item("xk_majorcode1"), QStringLiteral("1101400"));
    EXPECT_EQ(xk->text(), QStringLiteral("数理逻辑与数学基础"));

    // The third level.
    expand(tree, history);
    EXPECT_EQ(labels(tree, history), QStringList{QStringLiteral("1101101-数学史三级")});
    const long third = tree->childHandles(history).value(0);
    tree->getItem(third, it);
    EXPECT_EQ(it.level, 3);
    EXPECT_FALSE(it.children);
    doubleClick(tree, third);
    EXPECT_EQ(item("xk_majorcode1"), QStringLiteral("1101101"));
    EXPECT_EQ(xk->text(), QStringLiteral("数学史三级"));

    // Brackets: the text is cut before the first "(", else before "（"; the
    // look-up on leaving accepts it without the discipline message.
    const long test = handleOf(tree, QStringLiteral("990-测试学科(备注)"));
    expand(tree, test);
    EXPECT_EQ(labels(tree, test), (QStringList{QStringLiteral("99001-无机化学（含配位化学）(说明)"),
                                               QStringLiteral("99002-Physics (general)")}));
    doubleClick(tree, handleOf(tree, QStringLiteral("99001-无机化学（含配位化学）(说明)"), test));
    EXPECT_EQ(item("xk_majorcode1"), QStringLiteral("9900100"));
    EXPECT_EQ(xk->text(), QStringLiteral("无机化学（含配位化学）"));
    ASSERT_TRUE(focusOn(xk));
    leave(xk);
    EXPECT_EQ(xk->text(), QStringLiteral("无机化学"));
    doubleClick(tree, handleOf(tree, QStringLiteral("99002-Physics (general)"), test));
    EXPECT_EQ(xk->text(), QStringLiteral("Physics "));
    ASSERT_TRUE(focusOn(xk));
    leave(xk);
    EXPECT_EQ(item("xk_majorcode1"), QStringLiteral("9900200"));
    EXPECT_EQ(xk->text(), QStringLiteral("Physics"));
    EXPECT_TRUE(ui::script::boxes().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(HelpTree, LowerCaseDisciplineNameGivesAFlatListThatStaysEmpty)
{
    exec(QStringLiteral("CREATE TABLE T_PLAIN2005 (ST_CODE VARCHAR(5), ST_CHDESCR VARCHAR(20))"));
    exec(QStringLiteral("INSERT INTO T_PLAIN2005 VALUES (' b ', ' 乙 '), ('a', '甲')"));
    ASSERT_EQ(work->commit(), 0);
    uo_helptree tree;
    tree.of_filltree(QStringLiteral("t_xk_majorcode"), gs_year, work);
    EXPECT_TRUE(labels(&tree).isEmpty());
    tree.of_filltree(QStringLiteral("T_PLAIN"), gs_year, work);
    EXPECT_EQ(labels(&tree), (QStringList{QStringLiteral("b-乙"), QStringLiteral("a-甲")}));
    uo_helptree::TreeViewItem it;
    tree.getItem(tree.childHandles().first(), it);
    EXPECT_EQ(it.data.toString(), QStringLiteral(" b "));
}

// The popup is as tall as its entries need (all in sight, no scroll bar),
// and Escape, in the field or in the tree, sends it away with the keys in the
// field: it stays away while the field keeps them, and comes back once the
// field was left and entered again (or with 代码).
TEST_F(HelpTree, FitsItsEntriesAndEscapeSendsItAway)
{
    addPerson(1, QStringLiteral("张三"));
    open("d_help_finishman", "T_RY_FINISHMAN");
    uo_helpsle_base *sex = edit("xb_sexcode");
    uo_helpsle_base *nation = edit("mz_nationcode");
    ASSERT_TRUE(focusOn(sex));
    ASSERT_TRUE(popup()->isVisible());
    uo_helptree *tree = sex->iuo_tree;
    ASSERT_NE(tree, nullptr);
    const int rows = tree->topLevelItemCount();
    ASSERT_GE(rows, 3);
    EXPECT_LT(popup()->height(), 420);
    EXPECT_EQ(popup()->height(), w_helptree_base::neededHeight(tree));
    EXPECT_EQ(tree->verticalScrollBar()->maximum(), 0) << "a row out of sight";
    EXPECT_LE(popup()->height() - tree->visualItemRect(tree->topLevelItem(rows - 1)).bottom(),
              tree->visualItemRect(tree->topLevelItem(0)).height());
    // A long list keeps the popup's full height.
    ASSERT_TRUE(focusOn(nation));
    EXPECT_EQ(popup()->height(), 420);

    ASSERT_TRUE(focusOn(sex));
    QTest::keyClick(sex, Qt::Key_Escape);
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(focus(), sex);
    ASSERT_TRUE(focusOn(nation));
    EXPECT_TRUE(popup()->isVisible());
    ASSERT_TRUE(focusOn(sex));
    EXPECT_TRUE(popup()->isVisible());

    // Escape in the tree after a click into it.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualItemRect(tree->topLevelItem(1)).center());
    settle();
    ASSERT_EQ(focus(), tree);
    QTest::keyClick(tree, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(focus(), sex);
    w_helptree_base::of_showcodehelp(true);
    EXPECT_TRUE(popup()->isVisible());
}

// Inside a main window the popup belongs to its field's page: it goes when
// the page is hidden for another, and when the keys go into another page.
TEST_F(HelpTree, GoesWithItsPage)
{
    addPerson(1, QStringLiteral("张三"));
    open("d_help_finishman", "T_RY_FINISHMAN");
    QWidget owner;
    owner.setGeometry(0, 0, 1000, 700);
    // The page goes back out before the owner goes (the fixture deletes it).
    const auto out = qScopeGuard([this] { page->setParent(nullptr); });
    page->placeInside(&owner);
    page->move(0, 0);
    auto *other = new Window;
    other->setGeometry(0, 0, 600, 400);
    other->placeInside(&owner);
    auto *otherField = new QLineEdit(other);
    other->hide();
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    uo_helpsle_base *sex = edit("xb_sexcode");

    ASSERT_TRUE(focusOn(sex));
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_EQ(popup()->parentWidget(), &owner);
    other->show();
    page->hide();
    EXPECT_FALSE(popup()->isVisible()) << "the popup outlived its page";

    page->show();
    other->hide();
    ASSERT_TRUE(focusOn(sex));
    ASSERT_TRUE(popup()->isVisible());
    other->show();
    page->raise();
    ASSERT_TRUE(focusOn(otherField));
    EXPECT_FALSE(popup()->isVisible()) << "the keys went into another page";
}
