// The project list, the project switch and the two panes.

#include "navfixture.h"

#include "pubqeld/codehelp/uo_helpsle_base.h"
#include "pubqeld/codehelp/uo_helptree.h"
#include "pubqeld/codehelp/w_helptree_base.h"

using namespace navtest;

// Fixture for the project list tests, adding a lookup of list items by the id each item stores.
class ProjectListTest : public NavTest
{
protected:
    // Returns the handle of the first top-level item whose data string equals id exactly, blanks
    // included, so "P2 " and "P2" name different items.
    long itemOf(const QString &id)
    {
        for (long h : list()->childHandles(0)) {
            TreeView::TreeViewItem i;
            list()->getItem(h, i);
            if (i.data.toString() == id)
                return h;
        }
        // -1 when no top-level item stores this id.
        return -1;
    }
};

TEST_F(ProjectListTest, LabelsOrderAndCount)
{
    start(1);
    addProject(QStringLiteral("B"), QString(), QStringLiteral("2005002"));
    addProject(QStringLiteral("A  "), QStringLiteral("  带空格  "), QStringLiteral("2005002"));
    addProject(QStringLiteral("C"), QStringLiteral("   "), QStringLiteral("2005001"));
    build(QStringLiteral("1"));
    // Sorted by number, then id; names trimmed; a null name stays null.
    EXPECT_EQ(listLabels(), (QStringList{QStringLiteral(""), QStringLiteral("带空格"), QStringLiteral("<null>")}));
    TreeView::TreeViewItem i;
    // Index 1 is A's item: C's number 2005001 sorts it first, then "A  " comes before "B" under
    // the shared 2005002. The labels follow the same order: C's blank name trims to "", A's to
    // "带空格", and B's null name shows as "<null>".
    list()->getItem(list()->childHandles(0).at(1), i);
    EXPECT_EQ(i.data.toString(), QStringLiteral("A  ")); // the id as stored
    // The count label follows the number of items built.
    EXPECT_EQ(main->uo_container->st_xmnum->text(), QStringLiteral("项数:3"));
    // The base-information page has the same order.
    dw::DataWindow *base = dwOf("w_baseinfo");
    // Rows 1 to 3 of the base page run C, A, B, the same order as the list.
    EXPECT_EQ(base->getItemString(1, "xm_id"), QStringLiteral("C"));
    EXPECT_EQ(base->getItemString(2, "xm_id"), QStringLiteral("A  "));
    EXPECT_EQ(base->getItemString(3, "xm_id"), QStringLiteral("B"));

    // The exact id selects; a rebuild selects the current project again.
    tree()->of_openxm(QStringLiteral("B"));
    // The trailing blanks of "A  " don't matter here; "B" is matched as given.
    EXPECT_EQ(selectedListId(), QStringLiteral("B"));
    // A forced refill rebuilds the items but keeps the current project's item selected.
    list()->of_filllist(true);
    EXPECT_EQ(selectedListId(), QStringLiteral("B"));
    // Hiding and showing again keeps all three items.
    list()->of_show(false);
    EXPECT_FALSE(list()->isVisible());
    list()->of_show(true);
    EXPECT_EQ(list()->childHandles(0).size(), 3);
}

TEST_F(ProjectListTest, EmptyYear)
{
    // No project was added, so the year has nothing to list.
    build(QStringLiteral("4"));
    EXPECT_TRUE(list()->childHandles(0).isEmpty());
    EXPECT_EQ(main->uo_container->st_xmnum->text(), QStringLiteral("项数:0"));
    // With no items, selecting the current project leaves the selected handle at 0.
    list()->of_selectcurxm();
    EXPECT_EQ(list()->selectedHandle(), 0);
}

TEST_F(ProjectListTest, SwitchOutsideEditModeOpensTheChosenProject)
{
    addProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
    addProject(QStringLiteral("P2 "), QStringLiteral("乙"), QStringLiteral("2005002"));
    // Outside edit mode the switch only opens; it neither checks nor saves.
    gb_editmode = false;
    build(QStringLiteral("4"));
    tree()->of_openxm(QStringLiteral("P1"));
    // P2's item stores "P2 ". The tree keeps the trimmed id, while the list keeps the item with
    // the blank selected.
    list()->selectItem(itemOf(QStringLiteral("P2 ")));
    EXPECT_EQ(tree()->is_xmid, QStringLiteral("P2")); // the id without its blanks
    EXPECT_EQ(dwOf("w_baseinfo")->getRow(), 2);
    EXPECT_EQ(selectedListId(), QStringLiteral("P2 "));
    // One wait is shown for the switch and closed again.
    EXPECT_EQ(waitLog().opened, 1);
    EXPECT_EQ(waitLog().closed, 1);
    EXPECT_TRUE(ui::script::boxes().isEmpty());
}

TEST_F(ProjectListTest, SwitchInEditModeSavesThenOpens)
{
    addProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
    addProject(QStringLiteral("P2"), QStringLiteral("乙"), QStringLiteral("2005002"));
    // Gives P1 the text its check needs, so the switch may save it.
    requiredTexts(QStringLiteral("P1"), QStringLiteral("简介一"));
    build(QStringLiteral("4"));
    tree()->of_openxm(QStringLiteral("P1"));
    // An unsaved change to P1 that the switch must write before it opens P2.
    dwOf("w_baseinfo")->setItem(1, "xm_name", QStringLiteral("甲改"));
    list()->selectItem(itemOf(QStringLiteral("P2")));
    EXPECT_EQ(tree()->is_xmid, QStringLiteral("P2"));
    EXPECT_EQ(selectedListId(), QStringLiteral("P2"));
    EXPECT_TRUE(ui::script::boxes().isEmpty()) << boxTexts().join(u'\n').toStdString();
    QVariantList into;
    // Reads the stored name back from the year's table, which shows the save was committed.
    work->selectInto(QStringLiteral("SELECT XM_NAME FROM T_XM_BASEINFO2005 WHERE XM_ID = 'P1'"), {}, into);
    EXPECT_EQ(into.value(0).toString(), QStringLiteral("甲改"));
    // The saved project's label was refreshed after the COMMIT.
    TreeView::TreeViewItem i;
    // The label is the number, a space, and then the name, rebuilt from the saved row.
    list()->getItem(itemOf(QStringLiteral("P1")), i);
    EXPECT_EQ(i.label, QStringLiteral("2005001 甲改"));
}

TEST_F(ProjectListTest, AFailedCheckKeepsTheCurrentProjectAndTellsOnce)
{
    addProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
    addProject(QStringLiteral("P2"), QStringLiteral("乙"), QStringLiteral("2005002"));
    build(QStringLiteral("4"));
    // The failed check shows one box, keeps P1 current and moves to the page that failed.
    tree()->of_openxm(QStringLiteral("P1")); // P1 has no brief text: its check fails
    list()->selectItem(itemOf(QStringLiteral("P2")));
    EXPECT_EQ(ui::script::boxes().size(), 1);
    EXPECT_EQ(tree()->is_xmid, QStringLiteral("P1"));
    EXPECT_EQ(selectedListId(), QStringLiteral("P1"));
    // The current page becomes the brief page, where the missing text belongs.
    EXPECT_EQ(tree()->iw_current.data(), pageOf("w_brief"));
    // Every wait that was opened is closed, even though the switch stopped.
    EXPECT_EQ(waitLog().opened, waitLog().closed);
}

TEST_F(ProjectListTest, ARefusedSaveStopsTheSwitchLikeAFailedCheck)
{
    addProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
    addProject(QStringLiteral("P2"), QStringLiteral("乙"), QStringLiteral("2005002"));
    requiredTexts(QStringLiteral("P1"), QStringLiteral("简介一"));
    // Commits a person row numbered 16 for P1, so P1's save refuses with the single box checked
    // below.
    ASSERT_EQ(
        work->execute(QStringLiteral("INSERT INTO T_RY_FINISHMAN2005 (XM_ID, RY_NO, RY_NAME) VALUES ('P1', 16, '人')")),
        0);
    ASSERT_EQ(work->commit(), 0);
    build(QStringLiteral("4"));
    tree()->of_openxm(QStringLiteral("P1"));
    list()->selectItem(itemOf(QStringLiteral("P2")));
    // The only box is the save's refusal, and nothing is opened after it.
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("完成人员不能超过15个!")});
    EXPECT_EQ(tree()->is_xmid, QStringLiteral("P1"));
    EXPECT_EQ(selectedListId(), QStringLiteral("P1"));
    EXPECT_EQ(waitLog().opened, waitLog().closed);
}

TEST_F(ProjectListTest, TheCurrentProjectsItemRunsNothing)
{
    addProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
    addProject(QStringLiteral("P2"), QStringLiteral("乙"), QStringLiteral("2005002"));
    build(QStringLiteral("4"));
    tree()->of_openxm(QStringLiteral("P1")); // P1 would fail its check (no brief)
    TreeView::TreeViewItem dup;
    dup.label = QStringLiteral("同一项目");
    // Same id as P1 plus a trailing blank. After trimming it equals the current project.
    dup.data = QStringLiteral("P1 ");
    const long h = list()->insertItemLast(0, dup);
    // The wait count before the selection, to show that nothing runs after it.
    const int waits = waitLog().opened;
    list()->selectItem(h);
    EXPECT_EQ(waitLog().opened, waits); // no check, no save, no open
    EXPECT_TRUE(ui::script::boxes().isEmpty());
    // The selection doesn't stay on the duplicate. It returns to the item whose data is exactly
    // "P1".
    EXPECT_EQ(list()->selectedHandle(), itemOf(QStringLiteral("P1"))); // the refresh's exact match
}

TEST_F(ProjectListTest, PaneResizeArithmetic)
{
    build(QStringLiteral("1"));
    // For 1000×2400 the list pane expects group widths of 990, a second group 2428 high, and a
    // tree of 982×2288. The directory pane expects a tree 2296 high.
    for (const auto &[w, h] : QList<QPair<int, int>>{{1000, 2400}, {600, 900}, {1200, 3000}}) {
        uo_index_container *list = main->uo_container;
        list->Resize(w, h);
        EXPECT_EQ(list->gb_1->Width(), w - 10);
        EXPECT_EQ(list->gb_2->Width(), w - 10);
        EXPECT_EQ(list->gb_1->Y(), -20);
        EXPECT_EQ(list->gb_2->Height(), h + 28);
        EXPECT_EQ(list->tv_allxmPlace.Width(), w - 18);
        EXPECT_EQ(list->tv_allxmPlace.Height(), h - 112);
        EXPECT_EQ(list->st_1Place.Y(), 40);
        EXPECT_EQ(list->st_xmnumPlace.Y(), 40);

        uo_dir_container *dir = main->uo_content;
        dir->Resize(w, h);
        EXPECT_EQ(dir->gb_1->Y(), -24);
        EXPECT_EQ(dir->gb_2->Y(), -20);
        EXPECT_EQ(dir->gb_1->Width(), w - 10);
        EXPECT_EQ(dir->gb_2->Height(), h + 28);
        EXPECT_EQ(dir->tv_dirPlace.Width(), w - 18);
        EXPECT_EQ(dir->tv_dirPlace.Height(), h - 104);
        EXPECT_EQ(dir->st_1Place.Y(), 36);
    }
}

TEST_F(ProjectListTest, CodeHelpFollowsTheButton)
{
    build(QStringLiteral("1"));
    uo_picbtn *button = main->uo_content->uo_helpcode;
    EXPECT_EQ(button->of_gettext(), QStringLiteral("代码"));
    button->of_enable(true);
    // Enabled and pressed, then clicked: the click is what sets gb_codehelp.
    button->of_toggle();
    emit button->clicked();
    EXPECT_TRUE(gb_codehelp);
    // Disabling releases the button: the flag follows without a click.
    button->of_enable(false);
    EXPECT_FALSE(button->ib_down());
    EXPECT_FALSE(gb_codehelp);
}

// Turned on while a field has the cursor, the popup comes up against that
// field (it came up wherever the window system put it: over the toolbar).
TEST_F(ProjectListTest, CodeHelpButtonShowsThePopupBesideTheField)
{
    build(QStringLiteral("1"));
    QWidget page;
    page.setGeometry(250, 81, 764, 652);
    auto *field = new uo_helpsle_base(&page);
    // The field's first place on the page, where it had the cursor.
    field->setGeometry(150, 110, 220, 24);
    page.show();
    QCoreApplication::processEvents();
    // The cursor came to the field while the switch was off; the field has
    // moved since (another row, another page).
    field->move(150, 300);
    w_helptree_base *popup = w_helptree_base::of_open();
    auto *tree = new uo_helptree(popup);
    // Links the popup's tree to the field it helps.
    tree->iuo_edit = field;
    popup->iuo_curtree = tree;

    uo_picbtn *button = main->uo_content->uo_helpcode;
    button->of_enable(true);
    button->of_toggle();
    emit button->clicked();
    QCoreApplication::processEvents();
    ASSERT_TRUE(popup->isVisible());
    // Both rectangles are compared in global coordinates.
    const QRect at(popup->mapToGlobal(QPoint()), popup->size());
    const QRect onScreen(field->mapToGlobal(QPoint()), field->size());
    EXPECT_FALSE(at.intersects(onScreen));
    // The popup must touch the field's bottom or top edge without overlapping it.
    EXPECT_TRUE(at.top() == onScreen.bottom() + 1 || at.bottom() + 1 == onScreen.top())
        << at.top() << " " << at.bottom() << " field " << onScreen.top() << " " << onScreen.bottom();
    // Turning the switch off by disabling the button also hides the popup.
    button->of_enable(false);
    EXPECT_FALSE(popup->isVisible());
    delete popup;
}
