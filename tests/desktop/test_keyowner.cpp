// Where the keys go after a box, a page change and a project step, on a real
// desktop: the field the program names takes what the user types next; a
// hidden code field hands its keys on without end-less back and forth; Tab
// never reaches what the user cannot see.

#include "support/desktop.h"

#include <QJsonArray>
#include <QJsonObject>
#include <functional>

using namespace journey;
using namespace desknames;

namespace {

const QString kFinishers = QStringLiteral("w_finishman");

class DesktopKeyOwner : public DesktopTest
{
protected:
    // A new project with its number and name, typed through the driver.
    // A page shown by a real click on its chapter (the label that holds `part`).
    void showChapter(ProgramDriver &p, const QString &part, const QString &page)
    {
        QString chapter;
        for (const QJsonValue &v : p.get(kMain, kSections).value(QStringLiteral("items")).toArray())
            if (v.toString().contains(part))
                chapter = v.toString();
        ASSERT_TRUE(clickItem(p, kMain, kSections, chapter)) << chapter.toStdString();
        ASSERT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::shows(p, page, kWork); }));
    }
    void showFinishers(ProgramDriver &p) { showChapter(p, QStringLiteral("主要完成人"), kFinishers); }
    // 增加 clicked for real: a new row, current.
    void addRow(ProgramDriver &p)
    {
        const int rows = p.get(kFinishers, kWork).value(QStringLiteral("rows")).toInt();
        ASSERT_TRUE(clickOn(p, kFinishers, QStringLiteral("cb_add")));
        ASSERT_TRUE(DesktopSession::waitFor([&] {
            const QJsonObject dw = p.get(kFinishers, kWork);
            return dw.value(QStringLiteral("rows")).toInt() == rows + 1
                   && dw.value(QStringLiteral("row")).toInt() == rows + 1;
        })) << boxTexts(p).join(u'|').toStdString();
    }
    // The name of the widget that holds the keys ("" when none of the program's).
    static QString holder(ProgramDriver &p)
    {
        return p.call(QStringLiteral("focus")).value(QStringLiteral("widget")).toString();
    }
};

// A save clicked while a code field of a list page holds the keys: the save
// opens the project again, which hides that field for a moment. The program
// runs on and the rows are stored (it died of a stack overflow: the hidden
// field's keys went by the Tab order to a code field, which handed them to
// its data window, which handed them back, without end).
TEST_F(DesktopKeyOwner, SaveWithTheKeysInACodeFieldOfAList)
{
    for (const int kind : {6, 2}) {
        SCOPED_TRACE(kind);
        setKind(kind);
        const auto run = [&] {
            ProgramDriver p;
            ASSERT_NO_FATAL_FAILURE(startProject(p, QStringLiteral("S1"), QStringLiteral("Saved")));
            if (kind == 2) {
                // Its other required pages, so that the save gets as far as
                // opening the project again.
                for (const auto &[label, page, column] :
                     {std::tuple{QStringLiteral("二、项目简介"), QStringLiteral("w_brief"), QStringLiteral("xx_brief")},
                      std::tuple{QStringLiteral("三、主要发现点"), QStringLiteral("w_innovation"),
                                 QStringLiteral("xx_invent")},
                      std::tuple{QStringLiteral("四、项目详细内容"), QStringLiteral("w_estbkg"),
                                 QStringLiteral("xx_estbkg")}}) {
                    ASSERT_TRUE(section(p, label)) << label.toStdString();
                    ASSERT_TRUE(typeCell(p, page, 0, column, QStringLiteral("Some text"))) << page.toStdString();
                }
            }
            ASSERT_NO_FATAL_FAILURE(showFinishers(p));
            // A project's first finisher is its blank first row; the road
            // adds one more after it is named.
            ASSERT_TRUE(typeCell(p, kFinishers, 0, QStringLiteral("ry_name"), QStringLiteral("First")));
            ASSERT_NO_FATAL_FAILURE(addRow(p));
            ASSERT_TRUE(clickCell(p, kFinishers, QStringLiteral("ry_name"))) << activeInfo(p);
            ASSERT_TRUE(desk->type("Second"));
            ASSERT_TRUE(desk->key("Tab"));
            ASSERT_TRUE(DesktopSession::waitFor([&] { return holder(p).contains(QLatin1String("sel_")); }))
                << activeInfo(p);
            ASSERT_TRUE(clickTool(p, QStringLiteral("uo_save")));
            const auto stored = [&] {
                return db(QStringLiteral("select count(*) from %1 where ry_name in ('First', 'Second')")
                              .arg(tableOf("T_RY_FINISHMAN")))
                           .toInt()
                       == 2;
            };
            EXPECT_TRUE(p.waitWhileWorking(stored)) << "running " << p.running();
            // Still there, and the keys where the user sees them.
            ASSERT_TRUE(p.running());
            EXPECT_TRUE(DesktopSession::waitFor([&] { return !holder(p).isEmpty(); })) << activeInfo(p);
        };
        run();
    }
}

// The same on the base page of kind 1: after the save's box for the name,
// the name typed and Tab on through the code fields, one click on 上一项目
// saves and opens the project before; the program runs on.
TEST_F(DesktopKeyOwner, PriorProjectAfterTabsThroughTheCodeFields)
{
    setKind(1);
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(startProject(p, QStringLiteral("P1"), QStringLiteral("Ann")));
    ASSERT_TRUE(tool(p, "uo_save"));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return projects(QStringLiteral("Ann")) == 1; }));
    ASSERT_TRUE(clickTool(p, QStringLiteral("uo_add")));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, kBase, QStringLiteral("xm_pno")); })) << activeInfo(p);
    ASSERT_TRUE(desk->type("P2"));
    ASSERT_TRUE(clickTool(p, QStringLiteral("uo_save")));
    ASSERT_TRUE(waitBoxActive(p, QStringLiteral("'被推荐人姓名''必须填写!"))) << boxTexts(p).join(u'|').toStdString();
    ASSERT_TRUE(desk->key("Return"));
    ASSERT_TRUE(clickCell(p, kBase, QStringLiteral("xm_name"))) << activeInfo(p);
    ASSERT_TRUE(desk->type("Bob"));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(desk->key("Tab"));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return cellText(p, kBase, 0, QStringLiteral("xm_name")) == u"Bob"; }));
    ASSERT_TRUE(clickTool(p, QStringLiteral("uo_prior")));
    EXPECT_TRUE(p.waitWhileWorking([&] { return projects(QStringLiteral("Bob")) == 1; })) << "running " << p.running();
    ASSERT_TRUE(p.running());
    EXPECT_TRUE(DesktopSession::waitFor([&] { return cellText(p, kBase, 0, QStringLiteral("xm_name")) == u"Ann"; }))
        << cellText(p, kBase, 0, QStringLiteral("xm_name")).toStdString();
    EXPECT_TRUE(DesktopSession::waitFor([&] { return !holder(p).isEmpty(); })) << activeInfo(p);
}

// The prompt strip names the field that holds the keys, or nothing: after
// 上一项目 from the code field of 出生地 the keys are in the project list, and
// the strip went on naming 出生地.
TEST_F(DesktopKeyOwner, PromptStripAfterPriorProject)
{
    setKind(1);
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(startProject(p, QStringLiteral("P1"), QStringLiteral("Ann")));
    ASSERT_TRUE(tool(p, "uo_save"));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return projects(QStringLiteral("Ann")) == 1; }));
    ASSERT_TRUE(newProject(p));
    ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_pno"), QStringLiteral("P2")));
    ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_name"), QStringLiteral("Bob")));
    const QString field = helperOf(QStringLiteral("zg_bplace"));
    ASSERT_TRUE(clickOn(p, kBase, field));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return keysOn(p, kBase, field); })) << activeInfo(p);
    const auto strip = [&] {
        return p.cell(kBase, QStringLiteral("dw_prompt"), 1, QStringLiteral("prompt"))
            .value(QStringLiteral("text"))
            .toString();
    };
    ASSERT_TRUE(DesktopSession::waitFor([&] { return strip().startsWith(QStringLiteral("【出生地】")); }))
        << strip().toStdString();
    ASSERT_TRUE(clickTool(p, QStringLiteral("uo_prior")));
    ASSERT_TRUE(p.waitWhileWorking([&] { return projects(QStringLiteral("Bob")) == 1; }));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return cellText(p, kBase, 0, QStringLiteral("xm_name")) == u"Ann"; }));
    const QString list = QStringLiteral("uo_container/tv_allxm");
    ASSERT_TRUE(DesktopSession::waitFor([&] { return keysOn(p, kMain, list); })) << activeInfo(p);
    EXPECT_TRUE(DesktopSession::waitFor([&] { return strip().isEmpty(); })) << strip().toStdString();
    // And a field that takes the keys again is named.
    ASSERT_TRUE(clickCell(p, kBase, QStringLiteral("xm_name"))) << activeInfo(p);
    EXPECT_TRUE(DesktopSession::waitFor([&] { return strip().startsWith(QStringLiteral("【被推荐人姓名】")); }))
        << strip().toStdString();
}

// After a check's box the keys are in the field it named, whichever field
// had them at the click and whatever the action that ran the check; what the
// user types lands there (it went to the project list, or nowhere).
TEST_F(DesktopKeyOwner, AfterACheckBoxTheKeysAreInTheNamedField)
{
    struct Road
    {
        const char *what;
        int kind;
        // Where the project stands before the click.
        std::function<void(ProgramDriver &)> before;
        // The click that runs the check.
        std::function<void(ProgramDriver &)> click;
        QString message, page, column;
    };
    const QString name = QStringLiteral("'项目名称''必须填写!");
    const QList<Road> roads = {
        {"保存项目 with the keys in the number", 1,
         [&](ProgramDriver &p) {
             ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
             ASSERT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, kBase, QStringLiteral("xm_pno")); }));
             ASSERT_TRUE(desk->type("K1"));
         },
         [&](ProgramDriver &p) { ASSERT_TRUE(clickTool(p, QStringLiteral("uo_save"))); },
         QStringLiteral("'被推荐人姓名''必须填写!"), kBase, QStringLiteral("xm_name")},
        {"新增项目 with the keys in the number", 6,
         [&](ProgramDriver &p) {
             ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
             ASSERT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, kBase, QStringLiteral("xm_pno")); }));
             ASSERT_TRUE(desk->type("K2"));
         },
         [&](ProgramDriver &p) { ASSERT_TRUE(clickTool(p, QStringLiteral("uo_add"))); }, name, kBase,
         QStringLiteral("xm_name")},
        {"下一页 from a blank finisher", 6,
         [&](ProgramDriver &p) {
             ASSERT_NO_FATAL_FAILURE(startProject(p, QStringLiteral("K3"), QStringLiteral("Turned")));
             ASSERT_NO_FATAL_FAILURE(showFinishers(p));
             ASSERT_TRUE(typeCell(p, kFinishers, 0, QStringLiteral("ry_name"), QStringLiteral("First")));
             ASSERT_NO_FATAL_FAILURE(addRow(p));
             ASSERT_TRUE(clickCell(p, kFinishers, QStringLiteral("ry_position"))) << activeInfo(p);
         },
         [&](ProgramDriver &p) { ASSERT_TRUE(clickOn(p, QStringLiteral("w_loadon"), QStringLiteral("uo_nextpage"))); },
         QStringLiteral("'姓名''必须填写!"), kFinishers, QStringLiteral("ry_name")},
        {"a click on another project in the list", 6,
         [&](ProgramDriver &p) {
             ASSERT_NO_FATAL_FAILURE(startProject(p, QStringLiteral("K4"), QStringLiteral("Kept")));
             ASSERT_TRUE(tool(p, "uo_save"));
             ASSERT_TRUE(DesktopSession::waitFor([&] { return projects(QStringLiteral("Kept")) == 1; }));
             ASSERT_TRUE(newProject(p));
             ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_pno"), QStringLiteral("K5")));
             ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_name"), QStringLiteral("Other")));
             ASSERT_TRUE(tool(p, "uo_save"));
             ASSERT_TRUE(DesktopSession::waitFor([&] { return projects(QStringLiteral("Other")) == 1; }));
             // The project in hand loses its name; the keys stay in its number.
             ASSERT_TRUE(tool(p, "uo_edit"));
             ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_name"), QString()));
             ASSERT_TRUE(clickCell(p, kBase, QStringLiteral("xm_pno"))) << activeInfo(p);
         },
         [&](ProgramDriver &p) {
             const QString list = QStringLiteral("uo_container/tv_allxm");
             QString kept;
             for (const QJsonValue &v : p.get(kMain, list).value(QStringLiteral("items")).toArray())
                 if (v.toString().endsWith(QLatin1String("Kept")))
                     kept = v.toString();
             ASSERT_TRUE(clickItem(p, kMain, list, kept)) << kept.toStdString();
         },
         name, kBase, QStringLiteral("xm_name")},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.what);
        setKind(road.kind);
        const auto run = [&] {
            ProgramDriver p;
            ASSERT_NO_FATAL_FAILURE(road.before(p));
            ASSERT_NO_FATAL_FAILURE(road.click(p));
            ASSERT_TRUE(waitBoxActive(p, road.message)) << boxTexts(p).join(u'|').toStdString();
            ASSERT_TRUE(desk->key("Return"));
            EXPECT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, road.page, road.column); })) << activeInfo(p);
            ASSERT_TRUE(desk->type("Typed"));
            EXPECT_TRUE(DesktopSession::waitFor([&] { return editText(p, road.page) == u"Typed"; }))
                << editText(p, road.page).toStdString() << "; " << activeInfo(p);
            // Down stays in the page: the list does not move on to ask again.
            ASSERT_TRUE(desk->key("Down"));
            DesktopSession::waitFor([&] { return boxCount(p, road.message) > 1; }, 1000);
            EXPECT_EQ(boxCount(p, road.message), 1) << boxTexts(p).join(u'|').toStdString();
        };
        run();
    }
}

// A refused entry is selected when its box has gone: the correction typed
// replaces it, and is taken (it was appended to the refused text and refused
// again).
TEST_F(DesktopKeyOwner, ARefusedEntryIsReplacedByTheCorrection)
{
    struct Case
    {
        const char *column;
        const char *refused;
        const char *corrected;
        QString message;
        QString shown;
    };
    const QList<Case> cases = {
        {"zg_birthday", "1962-13-40", "1962.08", QStringLiteral("日期填写格式为:YYYY.MM.DD(如2001.10.18)"),
         QStringLiteral("1962.08")},
        {"zg_dwpostcode", "1001900", "100190",
         QStringLiteral("\"单位邮政编码\"最多填写6个字节（3个汉字），请删减后再试。"), QStringLiteral("100190")},
    };
    setKind(1);
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        const QString column = QLatin1String(c.column);
        ASSERT_TRUE(clickCell(p, kBase, column));
        ASSERT_TRUE(desk->type(QLatin1String(c.refused)));
        ASSERT_TRUE(desk->key("Tab"));
        ASSERT_TRUE(waitBoxActive(p, c.message)) << boxTexts(p).join(u'|').toStdString();
        ASSERT_TRUE(desk->key("Return"));
        ASSERT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, kBase, column); })) << activeInfo(p);
        ASSERT_TRUE(desk->type(QLatin1String(c.corrected)));
        ASSERT_TRUE(desk->key("Tab"));
        EXPECT_TRUE(DesktopSession::waitFor([&] { return cellShown(p, kBase, column) == c.shown; }))
            << cellShown(p, kBase, column).toStdString() << "; " << boxTexts(p).join(u'|').toStdString();
        EXPECT_EQ(boxCount(p, c.message), 1) << boxTexts(p).join(u'|').toStdString();
    }
}

// One click on 删除项目 with a refused date still in its cell: one box, the
// delete's question (the date's box came too, at once).
TEST_F(DesktopKeyOwner, DeleteAfterARefusedDateOneBox)
{
    setKind(1);
    const QString column = QStringLiteral("zg_birthday");
    const QString refusal = QStringLiteral("日期填写格式为:YYYY.MM.DD(如2001.10.18)");
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(startProject(p, QStringLiteral("D1"), QStringLiteral("Doomed")));
    ASSERT_TRUE(clickCell(p, kBase, column));
    ASSERT_TRUE(desk->type("1962-13-40"));
    ASSERT_TRUE(desk->key("Tab"));
    ASSERT_TRUE(waitBoxActive(p, refusal)) << boxTexts(p).join(u'|').toStdString();
    ASSERT_TRUE(desk->key("Return"));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, kBase, column); })) << activeInfo(p);
    const qsizetype before = p.boxes().size();
    ASSERT_TRUE(clickTool(p, QStringLiteral("uo_delete")));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return p.boxes().size() > before; }));
    DesktopSession::waitFor([&] { return p.boxes().size() > before + 1; }, 1500);
    EXPECT_EQ(p.boxes().size(), before + 1) << boxTexts(p).join(u'|').toStdString();
    EXPECT_EQ(boxCount(p, refusal), 1) << boxTexts(p).join(u'|').toStdString();
    // 是: the project goes with its text; the refused date is not taken
    // afterwards into whatever row the page shows next.
    ASSERT_TRUE(waitBoxActive(p, p.boxes().last().value(QStringLiteral("text")).toString()));
    ASSERT_TRUE(desk->key("Return"));
    // The project was never saved: its going shows on the page, not in the database.
    ASSERT_TRUE(DesktopSession::waitFor([&] {
        return cellText(p, kBase, 0, QStringLiteral("xm_name")) != QStringLiteral("Doomed");
    })) << boxTexts(p).join(u'|').toStdString();
    DesktopSession::waitFor([&] { return boxCount(p, refusal) > 1; }, 2000);
    EXPECT_EQ(boxCount(p, refusal), 1) << boxTexts(p).join(u'|').toStdString();
}

// 新增项目 clicked behind the open import window lets the import's button up
// (it is disabled while a project is edited); the import window closed then
// from its title bar gave the project list and the section tree back
// nothing: they stayed disabled, and once 删除项目 had answered 是 the keys
// had nowhere to go the user sees (Qt, activating the main window, gave them
// to the guide's text under the page shown).
TEST_F(DesktopKeyOwner, NewProjectBehindTheImportWindowThenItsClose)
{
    for (const int kind : {2, 4}) {
        SCOPED_TRACE(kind);
        setKind(kind);
        const auto run = [&] {
            ProgramDriver p;
            ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
            ASSERT_TRUE(clickTool(p, QStringLiteral("uo_gather")));
            ASSERT_TRUE(waitActive(p, QStringLiteral("w_import"))) << activeInfo(p);
            ASSERT_TRUE(newProject(p));
            // Closed as the window manager's close button closes it (a real
            // click on it, or on 关闭, now and then does not act after the
            // new project: another fault).
            ASSERT_TRUE(p.closeWindow(QStringLiteral("w_import")));
            ASSERT_TRUE(DesktopSession::waitFor([&] {
                return !p.get(QStringLiteral("w_import")).value(QStringLiteral("visible")).toBool();
            })) << activeInfo(p);
            for (const QString &pane : {QStringLiteral("uo_container/tv_allxm"), kSections})
                EXPECT_TRUE(DesktopSession::waitFor([&] {
                    return p.get(kMain, pane).value(QStringLiteral("enabled")).toBool();
                })) << pane.toStdString();
            ASSERT_TRUE(clickCell(p, kBase, QStringLiteral("xm_name"))) << activeInfo(p);
            ASSERT_TRUE(desk->type("Doomed"));
            const qsizetype before = p.boxes().size();
            ASSERT_TRUE(clickTool(p, QStringLiteral("uo_delete")));
            ASSERT_TRUE(DesktopSession::waitFor([&] { return p.boxes().size() > before; }));
            ASSERT_TRUE(waitBoxActive(p, p.boxes().last().value(QStringLiteral("text")).toString()));
            ASSERT_TRUE(desk->key("Return")); // 是
            // Where the keys went they stay: no later step moves them.
            QJsonObject f;
            EXPECT_TRUE(DesktopSession::waitFor([&] {
                f = p.call(QStringLiteral("focus"));
                return waitSettled(p, 0) && f.value(QStringLiteral("visible")).toBool()
                       && f.value(QStringLiteral("enabled")).toBool() && f.value(QStringLiteral("shown")).toBool();
            })) << activeInfo(p)
                << " (" << f.value(QStringLiteral("path")).toString().toStdString() << ")";
        };
        run();
        if (HasFatalFailure())
            return;
    }
}

// Tab after a click in the section tree goes round the two trees, in view
// and in edit mode: never into the guide's text or a page under the one
// shown.
TEST_F(DesktopKeyOwner, TabAfterAClickInTheSectionTreeGoesRoundTheTrees)
{
    setKind(4);
    ProgramDriver p;
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
    const QString list = QStringLiteral("uo_container/tv_allxm");
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit mode" : "view mode");
        if (edit) {
            ASSERT_TRUE(clickTool(p, QStringLiteral("uo_add")));
            ASSERT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, kBase, QStringLiteral("xm_pno")); }))
                << activeInfo(p);
        }
        ASSERT_TRUE(clickItem(p, kMain, kSections, QStringLiteral("二、项目简介")));
        ASSERT_TRUE(DesktopSession::waitFor([&] { return keysOn(p, kMain, kSections); })) << activeInfo(p);
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(desk->key("Tab"));
            const QString to = i % 2 == 0 ? list : kSections;
            EXPECT_TRUE(DesktopSession::waitFor([&] { return keysOn(p, kMain, to); }))
                << "Tab " << i + 1 << ": " << activeInfo(p);
        }
        EXPECT_FALSE(p.get(QStringLiteral("w_guide")).value(QStringLiteral("focusWithin")).toBool());
    }
}

// 增加 on a list page puts the cursor in the new row's first field, as
// 新增项目 puts it in the project's number: the next keys fill it.
TEST_F(DesktopKeyOwner, AddPutsTheKeysInTheNewRow)
{
    setKind(6);
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(startProject(p, QStringLiteral("A1"), QStringLiteral("Added")));
    ASSERT_NO_FATAL_FAILURE(showFinishers(p));
    ASSERT_TRUE(typeCell(p, kFinishers, 0, QStringLiteral("ry_name"), QStringLiteral("First")));
    ASSERT_NO_FATAL_FAILURE(addRow(p));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return keysOn(p, kFinishers, kWork); })) << activeInfo(p);
    const QString column = p.get(kFinishers, kWork).value(QStringLiteral("column")).toString();
    ASSERT_TRUE(desk->type("Next"));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return editText(p, kFinishers) == u"Next"; }))
        << column.toStdString() << ": " << editText(p, kFinishers).toStdString() << "; " << activeInfo(p);
}

// 删除(D) by its key or by a click, with a name typed in a new row and still
// in its cell: both take the name first and ask before the row goes (the key
// deleted the row at once, the name not yet taken).
TEST_F(DesktopKeyOwner, DeleteByKeyOrClickAsksForTheTypedName)
{
    setKind(4);
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(startProject(p, QStringLiteral("D4"), QStringLiteral("Listed")));
    ASSERT_NO_FATAL_FAILURE(showFinishers(p));
    ASSERT_TRUE(typeCell(p, kFinishers, 0, QStringLiteral("ry_name"), QStringLiteral("First")));
    const QList<std::pair<const char *, std::function<bool()>>> roads = {
        {"alt+d", [&] { return desk->key("alt+d"); }},
        {"click", [&] { return clickOn(p, kFinishers, QStringLiteral("cb_delete")); }},
    };
    for (const auto &[name, road] : roads) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(addRow(p));
        const int rows = p.get(kFinishers, kWork).value(QStringLiteral("rows")).toInt();
        ASSERT_TRUE(clickCell(p, kFinishers, QStringLiteral("ry_name"))) << activeInfo(p);
        ASSERT_TRUE(desk->type("Gone"));
        ASSERT_TRUE(DesktopSession::waitFor([&] { return editText(p, kFinishers) == u"Gone"; }));
        const QString question = QStringLiteral("您确信要删除完成人'Gone'!");
        const int asked = boxCount(p, question);
        ASSERT_TRUE(road());
        ASSERT_TRUE(waitBoxActive(p, question)) << boxTexts(p).join(u'|').toStdString() << "; rows "
                                                << p.get(kFinishers, kWork).value(QStringLiteral("rows")).toInt();
        EXPECT_EQ(boxCount(p, question), asked + 1);
        ASSERT_TRUE(desk->key("Return")); // 是
        EXPECT_TRUE(DesktopSession::waitFor([&] {
            return p.get(kFinishers, kWork).value(QStringLiteral("rows")).toInt() == rows - 1;
        })) << p.get(kFinishers, kWork).value(QStringLiteral("rows")).toInt();
    }
}

// An entry refused on the way out of 项目序号 stops what the user did with
// it (another project picked in the list, a section in the tree, 下一页,
// Up): one box, the project and the base page kept, the keys back in the
// field with the text selected for the correction, and the prompt strip
// naming it. The list's click refused the entry twice, the tree's page came
// up over the refused text, and the strip named the field Up went to.
TEST_F(DesktopKeyOwner, ARefusedEntryStopsTheMove)
{
    setKind(6);
    const QString column = QStringLiteral("xm_pno");
    ProgramDriver p;
    // Two projects, the second in hand.
    ASSERT_NO_FATAL_FAILURE(startProject(p, QStringLiteral("K4"), QStringLiteral("Kept")));
    ASSERT_TRUE(tool(p, "uo_save"));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return projects(QStringLiteral("Kept")) == 1; }));
    ASSERT_TRUE(newProject(p));
    ASSERT_TRUE(typeCell(p, kBase, 0, column, QStringLiteral("K5")));
    ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_name"), QStringLiteral("Other")));
    ASSERT_TRUE(tool(p, "uo_save"));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return projects(QStringLiteral("Other")) == 1; }));
    ASSERT_TRUE(tool(p, "uo_edit"));
    const QString list = QStringLiteral("uo_container/tv_allxm");
    QString kept;
    for (const QJsonValue &v : p.get(kMain, list).value(QStringLiteral("items")).toArray())
        if (v.toString().endsWith(QLatin1String("Kept")))
            kept = v.toString();
    ASSERT_FALSE(kept.isEmpty());
    QString chapter;
    for (const QJsonValue &v : p.get(kMain, kSections).value(QStringLiteral("items")).toArray())
        if (v.toString().contains(QStringLiteral("主要完成人")))
            chapter = v.toString();
    ASSERT_FALSE(chapter.isEmpty());
    const auto strip = [&] {
        return p.cell(kBase, QStringLiteral("dw_prompt"), 1, QStringLiteral("prompt"))
            .value(QStringLiteral("text"))
            .toString();
    };
    const QList<std::pair<const char *, std::function<bool()>>> roads = {
        {"project list", [&] { return clickItem(p, kMain, list, kept); }},
        {"tree", [&] { return clickItem(p, kMain, kSections, chapter); }},
        {"next page", [&] { return clickOn(p, QStringLiteral("w_loadon"), QStringLiteral("uo_nextpage")); }},
        {"Up", [&] { return desk->key("Up"); }},
    };
    ASSERT_TRUE(clickCell(p, kBase, column));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, kBase, column); })) << activeInfo(p);
    const QString prompt = strip();
    for (const auto &[name, road] : roads) {
        SCOPED_TRACE(name);
        const qsizetype before = p.boxes().size();
        // The first time into an empty field, then over the refused text,
        // which comes back selected.
        ASSERT_TRUE(desk->type(QStringLiteral("K123456789012345")));
        ASSERT_TRUE(road());
        ASSERT_TRUE(DesktopSession::waitFor([&] { return p.boxes().size() > before; })) << activeInfo(p);
        const QString refusal = p.boxes().last().value(QStringLiteral("text")).toString();
        ASSERT_TRUE(waitBoxActive(p, refusal)) << refusal.toStdString();
        ASSERT_TRUE(desk->key("Return"));
        EXPECT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, kBase, column); })) << activeInfo(p);
        DesktopSession::waitFor([&] { return p.boxes().size() > before + 1; }, 1500);
        EXPECT_EQ(p.boxes().size(), before + 1) << boxTexts(p).join(u'|').toStdString();
        EXPECT_TRUE(DesktopSession::shows(p, kBase, kWork));
        EXPECT_FALSE(DesktopSession::shows(p, kFinishers, kWork));
        EXPECT_EQ(strip(), prompt) << strip().toStdString();
        EXPECT_EQ(cellText(p, kBase, 0, QStringLiteral("xm_name")), QStringLiteral("Other"));
    }
}

// An entry refused in a list page's cell, while the project's check would
// refuse too (its name is empty): 保存项目 and 新增项目 take the cell's text
// first. One box, the entry's; the keys back in the cell, the list page
// kept. The check's box came first and took the keys to 项目名称, and the
// cell's refusal followed as a second box.
TEST_F(DesktopKeyOwner, AnEntryRefusedInAListCellComesBeforeTheCheck)
{
    setKind(4);
    const QString awards = QStringLiteral("w_award");
    const QString column = QStringLiteral("sj_grade");
    const QString refusal = QStringLiteral("\"奖励等级\"最多填写10个字节（5个汉字），请删减后再试。");
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(startProject(p, QStringLiteral("E1"), QString()));
    ASSERT_NO_FATAL_FAILURE(showChapter(p, QStringLiteral("曾获"), awards));
    ASSERT_TRUE(clickCell(p, awards, column));
    for (const char *road : {"uo_save", "uo_add"}) {
        SCOPED_TRACE(road);
        const qsizetype before = p.boxes().size();
        ASSERT_TRUE(desk->type("wwwwwwwwwwww"));
        ASSERT_TRUE(clickTool(p, QLatin1String(road)));
        ASSERT_TRUE(waitBoxActive(p, refusal)) << boxTexts(p).join(u'|').toStdString();
        ASSERT_TRUE(desk->key("Return"));
        EXPECT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, awards, column); })) << activeInfo(p);
        DesktopSession::waitFor([&] { return p.boxes().size() > before + 1; }, 1500);
        EXPECT_EQ(p.boxes().size(), before + 1) << boxTexts(p).join(u'|').toStdString();
        EXPECT_TRUE(DesktopSession::shows(p, awards, kWork));
    }
}

// 删除项目 with a code typed (not picked) in a code field: the delete's
// question alone; the code is not looked up under it (its box came over the
// question), nor, once the project has gone, for the project that replaced it.
TEST_F(DesktopKeyOwner, DeleteWithACodeTypedInItsFieldOneBox)
{
    setKind(3);
    const QString field = helperOf(QStringLiteral("xk_majorcode2"));
    const QString code = QStringLiteral("学科代码需选择输入，按下左上角项目内容栏“代码”按钮，可用鼠标双击输入!");
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(startProject(p, QStringLiteral("D3"), QStringLiteral("Doomed")));
    ASSERT_TRUE(clickOn(p, kBase, field));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return keysOn(p, kBase, field); })) << activeInfo(p);
    ASSERT_TRUE(desk->type("Qz x"));
    const qsizetype before = p.boxes().size();
    ASSERT_TRUE(clickTool(p, QStringLiteral("uo_delete")));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return p.boxes().size() > before; }));
    const QString question = p.boxes().last().value(QStringLiteral("text")).toString();
    ASSERT_TRUE(question.startsWith(QStringLiteral("执行本操作将彻底删除项目"))) << question.toStdString();
    ASSERT_TRUE(waitBoxActive(p, question));
    DesktopSession::waitFor([&] { return p.boxes().size() > before + 1; }, 1500);
    EXPECT_EQ(p.boxes().size(), before + 1) << boxTexts(p).join(u'|').toStdString();
    ASSERT_TRUE(desk->key("Return"));
    DesktopSession::waitFor([&] { return boxCount(p, code) > 0; }, 2000);
    EXPECT_EQ(boxCount(p, code), 0) << boxTexts(p).join(u'|').toStdString();
}

} // namespace
