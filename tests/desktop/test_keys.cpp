// Where the user's keys go on a real desktop: the real program under Xvfb
// with openbox, real key presses and clicks, the active window read back
// from the X server. Whenever the program puts the cursor in a field, the
// next key lands there; a click never leaves the keys going to another cell.

#include "support/desktop.h"

#include <QJsonObject>

using namespace journey;
using namespace desknames;

namespace {

class DesktopKeys : public DesktopTest
{
protected:
    DesktopKeys() : DesktopTest(6) {}

    // Logs in and starts a new project with a real click on 新增项目.
    void startProject(ProgramDriver &p)
    {
        ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
        ASSERT_TRUE(waitSettled(p)) << activeInfo(p);
        ASSERT_TRUE(clickTool(p, QStringLiteral("uo_add")));
        ASSERT_TRUE(p.waitGet(kBase, kWork,
                              [&](const QJsonObject &r) {
                                  return r.value(QStringLiteral("rows")).toInt() >= 1
                                         && r.value(QStringLiteral("enabled")).toBool()
                                         && cellText(p, kBase, 0, QStringLiteral("xm_pno")).isEmpty();
                              })
                        .value(QStringLiteral("ok"))
                        .toBool());
    }
};

// The desktop itself: the program's windows are the X server's, a real click
// on a cell puts the cursor there, real keys fill it.
TEST_F(DesktopKeys, ClickedCellTakesTypedKeys)
{
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(startProject(p));
    EXPECT_TRUE(desk->stacking().contains(DesktopSession::windowId(p, kMain)));
    ASSERT_TRUE(clickCell(p, kBase, QStringLiteral("xm_name")));
    ASSERT_TRUE(desk->type("Rail 7"));
    ASSERT_TRUE(desk->key("Tab"));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return cellText(p, kBase, 0, QStringLiteral("xm_name")) == u"Rail 7"; }))
        << cellText(p, kBase, 0, QStringLiteral("xm_name")).toStdString();
}

// 新增项目 puts the cursor in 项目序号: the page comes to the front and the
// very next keys, without a click, fill that field (they went to the section
// tree of the main window, which jumped to the item they spelt).
TEST_F(DesktopKeys, NewProjectKeysGoToFirstField)
{
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(startProject(p));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, kBase, QStringLiteral("xm_pno")); }))
        << activeInfo(p) << " column " << p.get(kBase, kWork).value(QStringLiteral("column")).toString().toStdString();
    ASSERT_TRUE(desk->type("K1"));
    ASSERT_TRUE(desk->key("Tab"));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return cellText(p, kBase, 0, QStringLiteral("xm_pno")) == u"K1"; }))
        << cellText(p, kBase, 0, QStringLiteral("xm_pno")).toStdString();
}

// A check started from the toolbar that fails puts the cursor in the field it
// names; after the box the keys go there, not to the main window.
TEST_F(DesktopKeys, FailedCheckFromToolbarKeysGoToField)
{
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(startProject(p));
    ASSERT_TRUE(clickCell(p, kBase, QStringLiteral("xm_pno")));
    ASSERT_TRUE(desk->type("K2"));
    ASSERT_TRUE(desk->key("Tab"));
    // The name is left empty: saving stops at it.
    const QString message = QStringLiteral("'项目名称''必须填写!");
    ASSERT_TRUE(clickTool(p, QStringLiteral("uo_save")));
    ASSERT_TRUE(waitBoxActive(p, message)) << boxTexts(p).join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(desk->key("Return"));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, kBase, QStringLiteral("xm_name")); }))
        << "active " << desk->title(desk->activeWindow()).toStdString() << " column "
        << p.get(kBase, kWork).value(QStringLiteral("column")).toString().toStdString();
    ASSERT_TRUE(desk->type("Line"));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return editText(p, kBase) == u"Line"; }))
        << editText(p, kBase).toStdString();
    EXPECT_EQ(boxCount(p, message), 1);
}

// A click on a cell that takes no cursor (the generated contact and e-mail
// texts of this kind's base page) leaves the keys going to no cell: "zz"
// typed after it ended up in 项目序号 and was saved there.
TEST_F(DesktopKeys, ClickOnReadOnlyCellTakesKeysFromCell)
{
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(startProject(p));
    for (const char *object : {"t_emailbox", "t_ryname"}) {
        SCOPED_TRACE(object);
        ASSERT_TRUE(clickCell(p, kBase, QStringLiteral("xm_pno")));
        ASSERT_TRUE(desk->type("C01"));
        const QPoint at = DesktopSession::objectCentre(p, kBase, kWork, QLatin1String(object));
        ASSERT_FALSE(at.isNull());
        ASSERT_TRUE(desk->click(at));
        ASSERT_TRUE(desk->type("zz"));
        // Tab still goes on from the field: what was typed there is taken.
        ASSERT_TRUE(desk->key("Tab"));
        ASSERT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, kBase, QStringLiteral("xm_name")); }));
        EXPECT_EQ(cellText(p, kBase, 0, QStringLiteral("xm_pno")), u"C01");
        EXPECT_EQ(editText(p, kBase), QString());
        // Cleared for the next object.
        ASSERT_TRUE(clickCell(p, kBase, QStringLiteral("xm_pno")));
        ASSERT_TRUE(desk->key("End"));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(desk->key("BackSpace"));
    }
}

// A check started from 保存项目 that fails on another page than the one shown
// shows the failing page with the cursor in the failing field: what the user
// types lands there (the keys stayed in the section tree, and Down moved the
// tree on and left the page).
class DesktopChecks : public DesktopTest
{};

TEST_F(DesktopChecks, FailedCheckOnAnotherPageKeysGoToItsField)
{
    struct Case
    {
        int kind;
        QString shown;  // the section shown when 保存项目 is clicked
        QString filled; // a section whose text is typed before (empty: none)
        QString page, column, label;
    };
    const QList<Case> cases = {
        {2,
         QStringLiteral("六、推荐单位意见"),
         {},
         QStringLiteral("w_brief"),
         QStringLiteral("xx_brief"),
         QStringLiteral("项目简介")},
        {4,
         QStringLiteral("一、项目基本情况"),
         {},
         QStringLiteral("w_brief"),
         QStringLiteral("xx_brief"),
         QStringLiteral("项目简介")},
        {4, QStringLiteral("一、项目基本情况"), QStringLiteral("二、项目简介"), QStringLiteral("w_estbkg"),
         QStringLiteral("xx_estbkg"), QStringLiteral("立项背景")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1, %2 empty").arg(c.kind).arg(c.label).toStdString());
        setKind(c.kind);
        const auto run = [&] {
            ProgramDriver p;
            ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
            ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_name"), QStringLiteral("Check")));
            if (!c.filled.isEmpty()) {
                const QString brief = QStringLiteral("w_brief");
                ASSERT_TRUE(showSection(p, c.filled, brief));
                ASSERT_TRUE(clickCell(p, brief, QStringLiteral("xx_brief"))) << activeInfo(p);
                ASSERT_TRUE(desk->type("Brief"));
                ASSERT_TRUE(DesktopSession::waitFor([&] { return editText(p, brief) == u"Brief"; }));
            }
            // The user picks the section shown, then saves.
            ASSERT_TRUE(clickItem(p, kMain, QStringLiteral("uo_content/tv_dir"), c.shown));
            const QString message = QStringLiteral("'%1''必须填写!").arg(c.label);
            ASSERT_TRUE(clickTool(p, QStringLiteral("uo_save")));
            ASSERT_TRUE(waitBoxActive(p, message)) << boxTexts(p).join(u'|').toStdString();
            ASSERT_TRUE(desk->key("Return"));
            EXPECT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, c.page, c.column); })) << activeInfo(p);
            ASSERT_TRUE(desk->type("Typed"));
            EXPECT_TRUE(DesktopSession::waitFor([&] { return editText(p, c.page) == u"Typed"; }))
                << editText(p, c.page).toStdString();
            ASSERT_TRUE(desk->key("Down"));
            EXPECT_FALSE(DesktopSession::waitFor(
                [&] { return !p.get(c.page, kWork).value(QStringLiteral("visible")).toBool(); }, 1000))
                << "Down left the failing page";
        };
        run();
    }
}

// The section tree's current item names the page on top, whatever showed it
// (a failed check showing the failing page, 下一页), and a click on the item
// highlighted before shows its page again: the tree went on highlighting the
// page left, and a click on that item did nothing.
TEST_F(DesktopChecks, TheTreeNamesThePageOnTop)
{
    struct Case
    {
        int kind;
        QString before; // the item clicked first, and again at the end
        QString beforePage;
        const char *road; // a failed save, or the page turner
        QString message;  // the check's box (none for the turner)
        QString after;    // the item of the page the road shows
        QString afterPage;
    };
    const QList<Case> cases = {
        {1, QStringLiteral("二、突出贡献奖（个人）推荐书"), QStringLiteral("w_specbook"), "uo_save",
         QStringLiteral("'被推荐人姓名''必须填写!"), QStringLiteral("一、被推荐人基本情况"), kBase},
        {4, QStringLiteral("一、项目基本情况"), kBase, "uo_save", QStringLiteral("'项目简介''必须填写!"),
         QStringLiteral("二、项目简介"), QStringLiteral("w_brief")},
        {4,
         QStringLiteral("一、项目基本情况"),
         kBase,
         "uo_nextpage",
         {},
         QStringLiteral("二、项目简介"),
         QStringLiteral("w_brief")},
    };
    const QString tree = QStringLiteral("uo_content/tv_dir");
    const auto current = [&](ProgramDriver &p) { return p.get(kMain, tree).value(QStringLiteral("text")).toString(); };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1, %2").arg(c.kind).arg(QLatin1String(c.road)).toStdString());
        setKind(c.kind);
        const auto run = [&] {
            ProgramDriver p;
            ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
            ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_pno"), QStringLiteral("T1")));
            if (c.kind != 1) {
                ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_name"), QStringLiteral("Tree")));
            }
            ASSERT_TRUE(clickItem(p, kMain, tree, c.before));
            ASSERT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::shows(p, c.beforePage); }));
            if (c.message.isEmpty()) {
                ASSERT_TRUE(clickOn(p, QStringLiteral("w_loadon"), QLatin1String(c.road)));
            } else {
                ASSERT_TRUE(clickTool(p, QLatin1String(c.road)));
                ASSERT_TRUE(waitBoxActive(p, c.message)) << boxTexts(p).join(u'|').toStdString();
                ASSERT_TRUE(desk->key("Return"));
            }
            ASSERT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::shows(p, c.afterPage); }));
            EXPECT_TRUE(DesktopSession::waitFor([&] { return current(p) == c.after; })) << current(p).toStdString();
            // The item highlighted before shows its page again.
            ASSERT_TRUE(clickItem(p, kMain, tree, c.before));
            EXPECT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::shows(p, c.beforePage); }))
                << "still on " << c.afterPage.toStdString();
            EXPECT_EQ(current(p), c.before);
        };
        run();
    }
}

// 新增项目 puts the cursor in 项目序号, whichever field had it before: after
// the only project of a year was deleted, the number typed went to that field
// (a date box followed when it was 出生日期); so too after a save.
TEST_F(DesktopChecks, NewProjectPutsTheKeysInItsNumber)
{
    setKind(1);
    struct Case
    {
        QString column; // the field with the keys before
        bool deleted;   // the project deleted, else saved
    };
    const QList<Case> cases = {
        {QStringLiteral("zg_birthday"), true}, {QStringLiteral("xm_name"), true}, {QStringLiteral("xm_name"), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column.toStdString() + (c.deleted ? ", deleted" : ", saved"));
        const auto run = [&] {
            ProgramDriver p;
            ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
            ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_name"), QStringLiteral("Alone")));
            if (c.deleted) {
                ASSERT_TRUE(tool(p, "uo_save"));
                ASSERT_TRUE(DesktopSession::waitFor([&] { return projects(QStringLiteral("Alone")) == 1; }));
                ASSERT_TRUE(tool(p, "uo_edit"));
            }
            ASSERT_TRUE(clickCell(p, kBase, c.column)) << activeInfo(p);
            if (c.deleted) {
                ASSERT_TRUE(tool(p, "uo_delete"));
                ASSERT_TRUE(DesktopSession::waitFor([&] {
                    return desk->activeWindow() == DesktopSession::windowId(p, QStringLiteral("QMessageBox"));
                }));
                ASSERT_TRUE(desk->key("Return")); // 是: deleted
                ASSERT_TRUE(DesktopSession::waitFor([&] { return projects(QStringLiteral("Alone")) == 0; }));
            } else {
                ASSERT_TRUE(tool(p, "uo_save"));
                ASSERT_TRUE(DesktopSession::waitFor([&] { return projects(QStringLiteral("Alone")) == 1; }));
            }
            const qsizetype boxes = p.boxes().size();
            ASSERT_TRUE(newProject(p));
            EXPECT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, kBase, QStringLiteral("xm_pno")); }))
                << activeInfo(p) << ", column "
                << p.get(kBase, kWork).value(QStringLiteral("column")).toString().toStdString();
            ASSERT_TRUE(desk->type("K7"));
            ASSERT_TRUE(desk->key("Tab"));
            EXPECT_TRUE(DesktopSession::waitFor([&] {
                return cellText(p, kBase, 0, QStringLiteral("xm_pno")) == u"K7";
            })) << cellText(p, kBase, 0, QStringLiteral("xm_pno")).toStdString();
            EXPECT_EQ(p.boxes().size(), boxes) << boxTexts(p).join(u'|').toStdString();
        };
        run();
    }
}

// Moving on from a code-entry edit to the next coded column: the host's
// current column follows the edit that takes the focus, so the prompt strip
// names that field (it named the plain column last left).
class DesktopHelpers : public DesktopTest
{
protected:
    DesktopHelpers() : DesktopTest(1) {}
};

TEST_F(DesktopHelpers, HostColumnFollowsCodeEdit)
{
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
    ASSERT_TRUE(clickCell(p, kBase, QStringLiteral("xm_name"))) << activeInfo(p);
    // Into the first coded column by a click on its edit, on to the next by Tab.
    const QList<QPair<QString, QString>> steps = {{QStringLiteral("zg_sexcode"), QStringLiteral("性别")},
                                                  {QStringLiteral("zg_nationcode"), QStringLiteral("民族")}};
    ASSERT_TRUE(clickOn(p, kBase, helperOf(steps[0].first)));
    for (int i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].first.toStdString());
        if (i > 0) {
            ASSERT_TRUE(desk->key("Tab"));
        }
        const QString helper = helperOf(steps[i].first);
        EXPECT_TRUE(DesktopSession::waitFor([&] {
            return p.get(kBase, helper).value(QStringLiteral("focus")).toBool()
                   && p.get(kBase, kWork).value(QStringLiteral("column")).toString() == steps[i].first;
        })) << p.get(kBase, kWork).value(QStringLiteral("column")).toString().toStdString();
        const QString prompt = p.cell(kBase, QStringLiteral("dw_prompt"), 1, QStringLiteral("prompt"))
                                   .value(QStringLiteral("text"))
                                   .toString();
        EXPECT_TRUE(prompt.startsWith(QStringLiteral("【") + steps[i].second + QStringLiteral("】")))
            << prompt.toStdString();
    }
}

// After 代码 turns the code help on, one click into a coded field puts the
// cursor there and the popup shows the field's codes (the click was lost:
// the keys stayed in the section tree and no popup came).
TEST_F(DesktopHelpers, FirstClickIntoACodedFieldAfterCodeHelp)
{
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
    const QString toggle = QStringLiteral("uo_content/uo_helpcode");
    const QList<QPair<QString, QString>> fields = {{QStringLiteral("zg_sexcode"), QStringLiteral("1-男")},
                                                   {QStringLiteral("zg_nationcode"), QStringLiteral("01-汉族")},
                                                   {QStringLiteral("zg_sexcode"), QStringLiteral("1-男")}};
    for (const auto &[column, code] : fields) {
        SCOPED_TRACE(column.toStdString());
        ASSERT_TRUE(clickOn(p, kMain, toggle)); // on
        const QString helper = helperOf(column);
        ASSERT_TRUE(clickOn(p, kBase, helper));
        const auto landed = [&] {
            const QString tree = shownCodeTree(p, code);
            return keysOn(p, kBase, helper) && !tree.isEmpty()
                   && DesktopSession::shows(p, QStringLiteral("w_helptree_base"), tree);
        };
        EXPECT_TRUE(DesktopSession::waitFor(landed, 3000)) << activeInfo(p);
        // The user clicks again; the test goes on from there.
        if (!landed()) {
            ASSERT_TRUE(clickOn(p, kBase, helper));
            ASSERT_TRUE(DesktopSession::waitFor(landed)) << activeInfo(p);
        }
        ASSERT_TRUE(clickOn(p, kMain, toggle)); // off
        ASSERT_TRUE(DesktopSession::waitFor(
            [&] { return !p.get(QStringLiteral("w_helptree_base")).value(QStringLiteral("visible")).toBool(); }));
    }
}

// A code picked in the code popup by a double click leaves the keys in the
// page's field: Tab moves on to the next field (the popup stayed the active
// window, Tab and typed keys went to its tree).
TEST_F(DesktopHelpers, KeysInThePageAfterAPickInTheCodePopup)
{
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
    ASSERT_TRUE(toggleCodeHelp(p));
    const QString column = QStringLiteral("zg_sexcode");
    ASSERT_TRUE(focusHelper(p, kBase, column));
    QString tree;
    ASSERT_TRUE(DesktopSession::waitFor([&] { return !(tree = shownCodeTree(p, QStringLiteral("2-女"))).isEmpty(); }));
    const QString popup = QStringLiteral("w_helptree_base");
    ASSERT_TRUE(clickItem(p, popup, tree, QStringLiteral("2-女"), true));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return cellText(p, kBase, 0, column) == u"2"; }))
        << cellText(p, kBase, 0, column).toStdString();
    EXPECT_TRUE(DesktopSession::waitFor([&] { return keysOn(p, kBase, helperOf(column)); })) << activeInfo(p);
    ASSERT_TRUE(desk->key("Tab"));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return keysOn(p, kBase, helperOf(QStringLiteral("zg_nationcode"))); }))
        << activeInfo(p);
}

} // namespace
