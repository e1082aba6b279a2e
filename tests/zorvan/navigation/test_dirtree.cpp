// The section tree in the real main window: builders of every kind, the
// selection, opening a project, the edit mode of the pages and the project
// check.

#include "navfixture.h"

#include "zorvan/navigation/sections.h"
#include "zorvan/sections/w_textpages.h"

using namespace navtest;

namespace {

// The items depth-first as "label|key|parent's position (0: root)".
QStringList treeItems(const TreeView &t)
{
    QStringList out;
    QHash<long, int> position;
    std::function<void(long, int)> walk = [&](long parent, int parentPos) {
        for (long h : t.childHandles(parent)) {
            TreeView::TreeViewItem i;
            t.getItem(h, i);
            out << i.label + u'|' + i.data.toString() + u'|' + QString::number(parentPos);
            position.insert(h, out.size());
            walk(h, out.size());
        }
    };
    walk(0, 0);
    return out;
}

int positionOf(const TreeView &t, long handle)
{
    int pos = 0;
    std::function<int(long)> walk = [&](long parent) -> int {
        for (long h : t.childHandles(parent)) {
            ++pos;
            if (h == handle)
                return pos;
            if (int p = walk(h))
                return p;
        }
        return 0;
    };
    return walk(0);
}

struct BuilderCase
{
    const char *kind;
    // "label|key|parent" joined by ';': the builder's items, the list
    // chapters as the list pages' first refresh leaves them.
    const char *items;
    const char *pages;
    int finishman, finishunit, specadv; // positions, 0 when the kind has none
};

} // namespace

class DirTreeTest : public NavTest
{};

TEST_F(DirTreeTest, BuildersOfEveryKind)
{
    const QList<BuilderCase> cases = {
        {"1", "一、被推荐人基本情况|BaseInfo|0;二、突出贡献奖（个人）推荐书|SpecBook|0", "w_baseinfo,w_specbook", 0, 0,
         0},
        {"5", "一、被推荐人或组织基本情况|BaseInfo|0;二、国际技术合作奖推荐书|SpecBook|0", "w_baseinfo,w_specbook", 0,
         0, 0},
        {"6",
         "一、项目基本情况|BaseInfo|0;二、主要完成人情况|finishman|0;三、主要完成单位情况|finishunit|0;"
         "四、突出贡献奖（集体）推荐书|SpecBook|0",
         "w_baseinfo,w_finishman,w_finishunit,w_specbook", 2, 3, 0},
        {"2",
         "一、项目基本情况|BaseInfo|0;二、项目简介|Brief|0;三、主要发现点|Innovation|0;四、项目详细内容|EstBkg|0;"
         "1. 立项背景|EstBkg|4;2. 详细技术内容|StudyCont|4;五、主要完成人情况|finishman|0;六、推荐单位意见|RecomAdv|0;"
         "七、推荐专家意见|specadv|0;八、主要附件目录|Provfile|0",
         "w_baseinfo,w_brief,w_estbkg,w_studycont,w_innovation,w_finishman,w_recomadv,w_specadv,w_provfile", 7, 0, 9},
        {"3",
         "一、项目基本情况|BaseInfo|0;二、项目简介|Brief|0;三、主要技术发明点|Innovation|0;四、项目详细内容|EstBkg|0;"
         "1. 立项背景|EstBkg|4;2. 详细科学技术内容|StudyCont|4;3. 经济效益|Economy|4;4. 社会效益|Economy|4;"
         "五、本项目曾获科技奖励情况|Award|0;六、主要完成人情况|finishman|0;七、推荐单位意见|RecomAdv|0;"
         "八、主要知识产权证明目录|Provpatent|0;九、主要附件目录|Provfile|0",
         "w_baseinfo,w_brief,w_estbkg,w_studycont,w_innovation,w_economy,w_award,w_finishman,w_recomadv,w_provpatent,"
         "w_provfile",
         10, 0, 0},
        {"4",
         "一、项目基本情况|BaseInfo|0;二、项目简介|Brief|0;三、主要技术创新点|Innovation|0;四、项目详细内容|EstBkg|0;"
         "1. 立项背景|EstBkg|4;2. 详细技术内容|StudyCont|4;3. 经济效益|Economy|4;4. 社会效益|Economy|4;"
         "五、本项目曾获科技奖励情况|Award|0;六、主要完成人情况|finishman|0;七、主要完成单位情况|finishunit|0;"
         "八、推荐单位意见|RecomAdv|0;九、主要知识产权证明目录|ProvPatent|0;十、主要附件目录|Provfile|0",
         "w_baseinfo,w_brief,w_estbkg,w_studycont,w_innovation,w_economy,w_award,w_finishman,w_finishunit,w_recomadv,"
         "w_provpatent,w_provfile",
         10, 11, 0},
    };
    for (const BuilderCase &c : cases) {
        SCOPED_TRACE(c.kind);
        build(QString::fromLatin1(c.kind));
        EXPECT_EQ(treeItems(*tree()).join(u';').toStdString(), c.items);
        EXPECT_EQ(opened, QString::fromLatin1(c.pages).split(u','));
        EXPECT_EQ(positionOf(*tree(), tree()->il_finishman), c.finishman);
        EXPECT_EQ(positionOf(*tree(), tree()->il_finishunit), c.finishunit);
        EXPECT_EQ(positionOf(*tree(), tree()->il_specadv), c.specadv);
        EXPECT_EQ(tree()->il_finishman == 0, c.finishman == 0);
        EXPECT_EQ(tree()->iw_current.data(), pageOf("w_baseinfo"));
        // The builder selects nothing; a kind without a guide text shows
        // its base page instead (below).
        EXPECT_EQ(tree()->selectedHandle() == 0, QLatin1String(c.kind) != u"6");
        EXPECT_TRUE(windows::var<w_guide>());
        EXPECT_TRUE(ui::script::boxes().isEmpty());
        TearDown();
        SetUp();
    }
}

TEST_F(DirTreeTest, NoBuilderForAnUnknownKind)
{
    for (const char *kind : {"7", "#", ""}) {
        build(QString::fromLatin1(kind));
        EXPECT_EQ(tree()->findItem(TreeView::Navigation::RootTreeItem, 0), -1);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_TRUE(tree()->iw_current.isNull());
        EXPECT_EQ(tree()->il_finishman + tree()->il_finishunit + tree()->il_specadv, 0);
        EXPECT_TRUE(windows::var<w_guide>()); // the guide opens all the same
        TearDown();
        SetUp();
    }
}

TEST_F(DirTreeTest, ShareDataFailureIsToldOnce)
{
    start(3);
    // A background page whose object does not match the brief page's.
    windows::registerFactory(QStringLiteral("w_estbkg"), []() -> Window * {
        auto *page = new w_estbkg;
        windows::var<w_estbkg>() = page;
        QObject::connect(page, &Window::opened, page, [page] {
            page->findChild<dw::DataWindow *>(QStringLiteral("dw_work"))
                ->dataStore()
                ->setDefinition(dw::Definition::fromJson(R"j({"name": "d_other", "presentation": "freeform",
                    "select": "SELECT T_XX_PARTICULAR.XM_ID FROM T_XX_PARTICULAR",
                    "columns": [{"name": "xm_id", "dbname": "t_xx_particular.xm_id", "type": "char(40)"}]})j"));
        });
        return page;
    });
    build(QStringLiteral("3"));
    const auto boxes = ui::script::boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Sharedata error"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Error Sharing to w_estbkg"));
    EXPECT_EQ(boxes[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(treeItems(*tree()).size(), 13);
    EXPECT_EQ(tree()->iw_current.data(), pageOf("w_baseinfo"));
}

TEST_F(DirTreeTest, AKindWhosePagesAreMissingStopsWithTheRuntimeError)
{
    windows::registerFactory(QStringLiteral("w_finishunit"), {});
    build(QStringLiteral("4"));
    // Items all in; pages up to the missing one opened; the error logged.
    EXPECT_EQ(treeItems(*tree()).size(), 14);
    EXPECT_EQ(opened.last(), QStringLiteral("w_finishman"));
    EXPECT_TRUE(tree()->iw_current.isNull());
    // The builder's error first; the main window then meets the missing page
    // as a null object where it reaches it (its opening, the edit mode).
    const QStringList boxes = boxTexts();
    ASSERT_EQ(boxes.size(), 3) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes.at(0).contains(QStringLiteral("w_finishunit")));
    EXPECT_TRUE(boxes.at(0).contains(QStringLiteral("不可知对象类型")));
    for (const QString &later : boxes.mid(1))
        EXPECT_TRUE(later.contains(QStringLiteral("w_finishunit")) && later.contains(QStringLiteral("空对象引用")));
}

TEST_F(DirTreeTest, SelectionShowsPagesAndLocatesListRows)
{
    addProject(QStringLiteral("P1"), QStringLiteral("甲"));
    for (int n : {1, 3, 12, 100})
        ASSERT_EQ(
            work->execute(QStringLiteral("INSERT INTO T_RY_FINISHMAN2005 (XM_ID, RY_NO, RY_NAME) VALUES ('P1', ?, ?)"),
                          {n, QStringLiteral("人%1").arg(n)}),
            0);
    ASSERT_EQ(work->commit(), 0);
    build(QStringLiteral("4"));
    tree()->of_openxm(QStringLiteral("P1"));
    const auto items = tree()->childHandles(0);
    const auto select = [&](long h) { tree()->selectItem(h); };

    // The pages' layouts open them hidden; the base page is shown.
    for (const QString &p : opened)
        windows::find(p)->hide();
    Window *base = pageOf("w_baseinfo");
    base->show();
    // A chapter and its first child stand for one page.
    select(items.at(3)); // 四、项目详细内容
    EXPECT_EQ(tree()->iw_current.data(), pageOf("w_estbkg"));
    EXPECT_TRUE(pageOf("w_estbkg")->isVisible());
    EXPECT_FALSE(base->isVisible());
    select(tree()->childHandles(items.at(3)).at(0)); // 1. 立项背景
    EXPECT_EQ(tree()->iw_current.data(), pageOf("w_estbkg"));
    EXPECT_TRUE(pageOf("w_estbkg")->isVisible());
    select(tree()->childHandles(items.at(3)).at(3)); // 4. 社会效益
    EXPECT_EQ(tree()->iw_current.data(), pageOf("w_economy"));
    EXPECT_FALSE(pageOf("w_estbkg")->isVisible());

    // List entries under the finishers' chapter locate their row by the
    // label's whole leading number; the chapter itself locates nothing.
    dw::DataWindow *men = dwOf("w_finishman");
    TreeView::TreeViewItem item;
    const long chapter = tree()->il_finishman;
    const QList<QPair<QString, int>> entries = {{QStringLiteral(" 3 人3"), 2},
                                                {QStringLiteral("12 人12"), 3},
                                                {QStringLiteral("100 人100"), 4},
                                                {QStringLiteral(" 1 人1"), 1}};
    for (const auto &[label, row] : entries) {
        item = {};
        item.label = label;
        item.data = QStringLiteral("finishman");
        const long h = tree()->insertItemSort(chapter, item);
        select(h);
        EXPECT_EQ(men->getRow(), row) << label.toStdString();
        EXPECT_EQ(tree()->iw_current.data(), pageOf("w_finishman"));
    }
    men->scrollToRow(2);
    select(chapter);
    EXPECT_EQ(men->getRow(), 2);
    EXPECT_TRUE(pageOf("w_finishman")->isVisible());

    // Exactly one page is visible after each selection.
    int visible = 0;
    for (const QString &p : allPages())
        visible += windows::find(p) && windows::find(p)->isVisible();
    EXPECT_EQ(visible, 1);
}

// The page area shows the fill-in guide until a section is picked: every
// page waits hidden, the base page the current one.
TEST_F(DirTreeTest, NoPageIsShownOnceTheTreeIsBuilt)
{
    build(QStringLiteral("4"));
    ASSERT_GT(opened.size(), 1);
    QStringList visible;
    for (const QString &p : opened)
        if (windows::find(p)->isVisible())
            visible << p;
    EXPECT_EQ(visible.join(u',').toStdString(), "");
    EXPECT_EQ(tree()->iw_current.data(), pageOf("w_baseinfo"));
}

// Kind 6 has no guide text: at log-in the page area shows the base page, as
// if its item were picked, not the guide's heading over an empty text.
TEST_F(DirTreeTest, AKindWithoutGuideTextShowsTheBasePage)
{
    build(QStringLiteral("6"));
    Window *base = pageOf("w_baseinfo");
    EXPECT_TRUE(base->isVisible());
    EXPECT_EQ(tree()->iw_current.data(), base);
    TreeView::TreeViewItem item;
    ASSERT_EQ(tree()->getItem(tree()->selectedHandle(), item), 1);
    EXPECT_EQ(item.data.toString(), QStringLiteral("BaseInfo"));
    QStringList visible;
    for (const QString &p : opened)
        if (windows::find(p)->isVisible())
            visible << p;
    EXPECT_EQ(visible, QStringList({QStringLiteral("w_baseinfo")}));
}

TEST_F(DirTreeTest, OpenRetrievesThePagesOfTheKind)
{
    addProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
    addProject(QStringLiteral("P2"), QStringLiteral("乙"), QStringLiteral("2005002"));
    ASSERT_EQ(
        work->execute(QStringLiteral("INSERT INTO T_XX_PARTICULAR2005 (XM_ID, XX_BRIEF) VALUES ('P2', '简介二')")), 0);
    ASSERT_EQ(work->execute(
                  QStringLiteral("INSERT INTO T_DW_FINISHUNIT2005 (XM_ID, DW_NO, DW_NAME) VALUES ('P2', 1, '单位')")),
              0);
    ASSERT_EQ(work->commit(), 0);
    build(QStringLiteral("4"));
    EXPECT_EQ(tree()->of_getcurxmid(), QStringLiteral("P1"));

    tree()->of_openxm(QStringLiteral("P2"));
    EXPECT_EQ(tree()->is_xmid, QStringLiteral("P2"));
    EXPECT_EQ(dwOf("w_baseinfo")->getRow(), 2);
    EXPECT_EQ(dwOf("w_brief")->getItemString(1, "xx_brief"), QStringLiteral("简介二"));
    EXPECT_EQ(dwOf("w_estbkg")->getItemString(1, "xx_brief"), QStringLiteral("简介二")); // shared rows
    EXPECT_EQ(dwOf("w_finishunit")->getItemString(1, "dw_name"), QStringLiteral("单位"));
    EXPECT_EQ(dwOf("w_award")->rowCount(), 16);
    EXPECT_EQ(selectedListId(), QStringLiteral("P2"));

    // An id no row has: the current project stays, the pages are retrieved.
    tree()->of_openxm(QStringLiteral("NOPE"));
    EXPECT_EQ(tree()->is_xmid, QStringLiteral("P2"));
    EXPECT_EQ(dwOf("w_baseinfo")->getRow(), 2);
    EXPECT_EQ(dwOf("w_finishunit")->getItemString(1, "xm_id"), QStringLiteral("P2")); // its first row: is_xmid
    EXPECT_TRUE(dwOf("w_finishunit")->getItemString(1, "dw_name").isNull());
    EXPECT_EQ(selectedListId(), QStringLiteral("P2"));

    // The empty id changes nothing.
    tree()->of_openxm(QString());
    EXPECT_EQ(tree()->is_xmid, QStringLiteral("P2"));

    // The current id is read trimmed.
    dwOf("w_baseinfo")->setItem(2, "xm_id", QStringLiteral("  P2  "));
    EXPECT_EQ(tree()->of_getcurxmid(), QStringLiteral("P2"));
}

TEST_F(DirTreeTest, EnableSectionsPerKind)
{
    const QList<QPair<QString, QStringList>> cases = {
        {QStringLiteral("1"), {QStringLiteral("w_baseinfo")}},
        {QStringLiteral("2"),
         {QStringLiteral("w_baseinfo"), QStringLiteral("w_brief"), QStringLiteral("w_estbkg"),
          QStringLiteral("w_innovation"), QStringLiteral("w_finishman"), QStringLiteral("w_recomadv"),
          QStringLiteral("w_specadv"), QStringLiteral("w_provfile")}},
        {QStringLiteral("6"),
         {QStringLiteral("w_baseinfo"), QStringLiteral("w_finishman"), QStringLiteral("w_finishunit")}},
    };
    for (const auto &[kind, pages] : cases) {
        SCOPED_TRACE(kind.toStdString());
        build(kind);
        tree()->of_enablesections(false);
        for (const QString &p : opened)
            EXPECT_EQ(windows::find(p)->isEnabled(), !pages.contains(p)) << p.toStdString();
        tree()->of_enablesections(true);
        for (const QString &p : opened)
            EXPECT_TRUE(windows::find(p)->isEnabled());
        TearDown();
        SetUp();
    }
}

TEST_F(DirTreeTest, CheckStopsAtTheFirstFailingPageAndShowsIt)
{
    start(2);
    addProject(QStringLiteral("P1"), QStringLiteral("甲"));
    build(QStringLiteral("2"));
    tree()->of_openxm(QStringLiteral("P1"));
    for (const QString &p : opened)
        windows::find(p)->hide();
    pageOf("w_baseinfo")->show();

    // The brief text is required: the check stops there.
    EXPECT_FALSE(tree()->of_checkxm());
    EXPECT_EQ(tree()->iw_current.data(), pageOf("w_brief"));
    EXPECT_TRUE(pageOf("w_brief")->isVisible());
    EXPECT_FALSE(pageOf("w_baseinfo")->isVisible());
    EXPECT_EQ(ui::script::boxes().size(), 1);
    EXPECT_EQ(waitLog().opened, 1);
    EXPECT_EQ(waitLog().closed, 1);
    EXPECT_EQ(waitLog().texts.value(0), QStringLiteral("正在整理和校验数据，请稍侯. . ."));

    // The single blank finisher and expert rows are not checked; a second
    // finisher row without a name is.
    dwOf("w_brief")->setItem(1, "xx_brief", QStringLiteral("简介"));
    dwOf("w_brief")->setItem(1, "xx_estbkg", QStringLiteral("背景"));
    dwOf("w_innovation")->setItem(1, "xx_invent", QStringLiteral("发现点"));
    ui::script::clear();
    EXPECT_TRUE(tree()->of_checkxm());
    EXPECT_TRUE(ui::script::boxes().isEmpty());
    dw::DataWindow *men = dwOf("w_finishman");
    men->setItem(1, "ry_name", QStringLiteral("张三"));
    const int r = men->insertRow(0);
    men->setItem(r, "xm_id", QStringLiteral("P1"));
    men->setItem(r, "ry_no", 2);
    men->scrollToRow(r);
    EXPECT_FALSE(tree()->of_checkxm());
    EXPECT_EQ(tree()->iw_current.data(), pageOf("w_finishman"));

    // Outside edit mode it passes at once, without the wait window.
    gb_editmode = false;
    const int waits = waitLog().opened;
    EXPECT_TRUE(tree()->of_checkxm());
    EXPECT_EQ(waitLog().opened, waits);
}

TEST_F(DirTreeTest, CheckWithoutProjectAndTheListLabel)
{
    build(QStringLiteral("1"));
    // The placeholder row: nothing to check, the list untouched.
    EXPECT_TRUE(tree()->of_checkxm());
    EXPECT_EQ(list()->childHandles(0).size(), 0);
    EXPECT_EQ(waitLog().closed, 1);

    // A new project's item is appended after a passed check; with numbers in
    // the year the label carries the last seven characters of the number.
    dw::DataWindow *base = dwOf("w_baseinfo");
    base->setItem(1, "xm_id", QStringLiteral("  PX  "));
    base->setItem(1, "xm_name", QStringLiteral("  新项目 "));
    base->setItem(1, "xm_pno", QStringLiteral("ABCDE2005001"));
    EXPECT_TRUE(tree()->of_checkxm());
    EXPECT_EQ(listLabels(), QStringList{QStringLiteral("新项目")}); // no stored number yet: the name alone
    addProject(QStringLiteral("Q"), QStringLiteral("别的"), QStringLiteral("2005009"));
    EXPECT_TRUE(tree()->of_checkxm());
    EXPECT_EQ(listLabels(), QStringList{QStringLiteral("2005001 新项目")});
    TreeView::TreeViewItem i;
    list()->getItem(list()->childHandles(0).at(0), i);
    EXPECT_EQ(i.data.toString(), QStringLiteral("PX"));
}

// A single finisher whose name is only full-width blanks was typed: the check
// runs the list's row check, which finds the name blank.
TEST_F(DirTreeTest, CheckTakesAFullWidthBlankNameAsTyped)
{
    start(2);
    // A name, as the delivered dictionary has it: its blanks are removed.
    ASSERT_EQ(work->execute(QStringLiteral("UPDATE TB_LL_COLLIST2005 SET LL_ISNAME = 'Y' "
                                           "WHERE BL_TNAME = 'T_RY_FINISHMAN' AND LL_CNAME = 'RY_NAME'")),
              0);
    addProject(QStringLiteral("P1"), QStringLiteral("甲"));
    requiredTexts(QStringLiteral("P1"));
    build(QStringLiteral("2"));
    tree()->of_openxm(QStringLiteral("P1"));
    dw::DataWindow *men = dwOf("w_finishman");
    ASSERT_EQ(men->rowCount(), 1);
    men->setItem(1, "ry_name", QStringLiteral("\u3000\u3000"));
    ui::script::clear();
    EXPECT_FALSE(tree()->of_checkxm());
    EXPECT_EQ(tree()->iw_current.data(), pageOf("w_finishman"));
    ASSERT_EQ(ui::script::boxes().size(), 1);
    EXPECT_TRUE(ui::script::boxes().at(0).text.endsWith(QStringLiteral("''必须填写!")));
}
