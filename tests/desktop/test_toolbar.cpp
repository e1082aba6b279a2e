// The toolbar on a real desktop: one click on a button does what the button
// says, wherever the keys were before (a cell of a page, nowhere after a
// save), and after a save clicked with the mouse the keys are on the project
// list.

#include "support/desktop.h"

#include <QJsonObject>
#include <functional>

using namespace journey;
using namespace desknames;

namespace {

// The project-list pane: its tree takes the keys the pane is given.
const QString kList = QStringLiteral("uo_container");

class DesktopToolbar : public DesktopTest
{
protected:
    DesktopToolbar() : DesktopTest(1) {}

    // One real click on a toolbar button, and whether `acted` came of it.
    // When it did not, the user clicks again: the second click must act, so
    // that the test goes on from the state the button leads to.
    bool firstClickActs(ProgramDriver &p, const QString &tool, const std::function<bool()> &acted)
    {
        if (!clickTool(p, tool)) {
            ADD_FAILURE() << tool.toStdString() << " could not be clicked";
            return false;
        }
        if (DesktopSession::waitFor(acted, 3000))
            return true;
        EXPECT_TRUE(clickTool(p, tool)) << tool.toStdString();
        EXPECT_TRUE(DesktopSession::waitFor(acted)) << tool.toStdString() << ": a second click did nothing either";
        return false;
    }

    // What 新增项目 leads to: the base page holds one more row (the year's
    // first project takes the blank row it shows), blank and open for typing.
    std::function<bool()> newRow(ProgramDriver &p)
    {
        const int saved = db(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tableOf("T_XM_BASEINFO"))).toInt();
        const int rows = saved == 0 ? 0 : p.get(kBase, kWork).value(QStringLiteral("rows")).toInt();
        return [this, &p, rows] {
            const QJsonObject r = p.get(kBase, kWork);
            return r.value(QStringLiteral("rows")).toInt() == rows + 1 && r.value(QStringLiteral("enabled")).toBool()
                   && cellText(p, kBase, 0, QStringLiteral("xm_name")).isEmpty();
        };
    }

    // What 保存项目 leads to: the project is in the database and nothing is
    // left to save.
    std::function<bool()> stored(ProgramDriver &p, const QString &name)
    {
        return [this, &p, name] {
            return projects(name) == 1
                   && !p.get(kMain, QStringLiteral("uo_save")).value(QStringLiteral("enabled")).toBool();
        };
    }

    // The project's number typed into 项目序号, where 新增项目 puts the cursor
    // (a click puts it there when the program did not: the keys' own test
    // shows that), its name into its cell.
    void typeNumberAndName(ProgramDriver &p, const QString &number, const QString &name)
    {
        const QString first = QStringLiteral("xm_pno");
        if (!DesktopSession::waitFor([&] { return keysIn(p, kBase, first); }, 3000)) {
            ASSERT_TRUE(clickCell(p, kBase, first)) << activeInfo(p);
        }
        ASSERT_TRUE(desk->type(number));
        ASSERT_TRUE(clickCell(p, kBase, QStringLiteral("xm_name"))) << activeInfo(p);
        ASSERT_TRUE(desk->type(name));
        ASSERT_TRUE(DesktopSession::waitFor([&] { return editText(p, kBase) == name; }))
            << editText(p, kBase).toStdString();
    }

    // The name of the project the base page is on.
    QString currentName(ProgramDriver &p) { return cellText(p, kBase, 0, QStringLiteral("xm_name")); }
};

// With the keys in a page, where 新增项目 put them, the first click on a
// toolbar button acts: it did nothing, and a user who clicked 保存项目 once
// believed the project saved. So too right after a save.
TEST_F(DesktopToolbar, FirstClickOnAToolButtonActs)
{
    ProgramDriver p;
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
    ASSERT_TRUE(waitSettled(p)) << activeInfo(p);
    ASSERT_TRUE(firstClickActs(p, QStringLiteral("uo_add"), newRow(p))) << "新增项目 at log-in";
    ASSERT_NO_FATAL_FAILURE(typeNumberAndName(p, QStringLiteral("P1"), QStringLiteral("Ann")));
    EXPECT_TRUE(firstClickActs(p, QStringLiteral("uo_save"), stored(p, QStringLiteral("Ann"))))
        << "保存项目 with the keys in the page";

    EXPECT_TRUE(firstClickActs(p, QStringLiteral("uo_add"), newRow(p))) << "新增项目 right after a save";
    ASSERT_NO_FATAL_FAILURE(typeNumberAndName(p, QStringLiteral("P2"), QStringLiteral("Bob")));
    // 上一项目 saves the project in hand and opens the one before it.
    EXPECT_TRUE(firstClickActs(p, QStringLiteral("uo_prior"), [&] {
        return projects(QStringLiteral("Bob")) == 1 && currentName(p) == u"Ann";
    })) << "上一项目 with the keys in the page";

    firstClickActs(p, QStringLiteral("uo_add"), newRow(p));
    if (!DesktopSession::waitFor([&] { return keysOn(p, kBase, kWork); }, 3000)) {
        ASSERT_TRUE(clickCell(p, kBase, QStringLiteral("xm_pno"))) << activeInfo(p);
    }
    const QString warning = QStringLiteral("执行本操作将彻底删除项目的所有信息(不是删除完成人、完成单位或推荐专家)，"
                                           "不可恢复!!\r\n\r\n项目名称:\r\n\r\n您确定要删除本项目吗?");
    EXPECT_TRUE(firstClickActs(p, QStringLiteral("uo_delete"), [&] { return boxCount(p, warning) == 1; }))
        << "删除项目 with the keys in the page";
    ASSERT_TRUE(waitBoxActive(p, warning));
    ASSERT_TRUE(desk->key("Return")); // 是: the blank project goes
    ASSERT_TRUE(p.waitGone(QStringLiteral("QMessageBox")));

    firstClickActs(p, QStringLiteral("uo_add"), newRow(p));
    ASSERT_NO_FATAL_FAILURE(typeNumberAndName(p, QStringLiteral("P3"), QStringLiteral("Cid")));
    firstClickActs(p, QStringLiteral("uo_save"), stored(p, QStringLiteral("Cid")));
    EXPECT_TRUE(firstClickActs(p, QStringLiteral("uo_help"), [&] {
        return p.get(QStringLiteral("w_help")).value(QStringLiteral("visible")).toBool();
    })) << "帮助 right after a save";
}

// After a save clicked with the mouse the keys are on the project list, as
// the program puts them there: Up opens the project above (they went to the
// page, which had no field to take them).
TEST_F(DesktopToolbar, KeysOnTheProjectListAfterASave)
{
    ProgramDriver p;
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
    for (const auto &[number, name] : {std::pair{"P1", "Ann"}, std::pair{"P2", "Bob"}}) {
        SCOPED_TRACE(name);
        firstClickActs(p, QStringLiteral("uo_add"), newRow(p));
        ASSERT_NO_FATAL_FAILURE(typeNumberAndName(p, QLatin1String(number), QLatin1String(name)));
        firstClickActs(p, QStringLiteral("uo_save"), stored(p, QLatin1String(name)));
        EXPECT_TRUE(DesktopSession::waitFor([&] { return keysOn(p, kMain, kList); })) << activeInfo(p);
    }
    ASSERT_EQ(currentName(p), u"Bob");
    ASSERT_TRUE(desk->key("Up"));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return currentName(p) == u"Ann"; })) << currentName(p).toStdString();
}

// The road of a new project, for the kinds whose forms differ most: 新增项目,
// the number typed where the cursor is, the other required fields filled,
// one click on 保存项目, and the project is stored.
TEST_F(DesktopToolbar, OneClickSavesANewProject)
{
    struct Road
    {
        int kind;
        // Required fields of other pages: their section, page and column.
        QList<std::tuple<QString, QString, QString>> pages;
    };
    const QList<Road> roads = {
        {1, {}},
        {4,
         {{QStringLiteral("二、项目简介"), QStringLiteral("w_brief"), QStringLiteral("xx_brief")},
          {QStringLiteral("三、主要技术创新点"), QStringLiteral("w_innovation"), QStringLiteral("xx_invent")},
          {QStringLiteral("四、项目详细内容"), QStringLiteral("w_estbkg"), QStringLiteral("xx_estbkg")}}},
        {6, {}},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.kind);
        setKind(road.kind);
        const QString name = QStringLiteral("Kind%1").arg(road.kind);
        const auto travel = [&] {
            ProgramDriver p;
            ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
            ASSERT_TRUE(waitSettled(p)) << activeInfo(p);
            ASSERT_TRUE(clickTool(p, QStringLiteral("uo_add")));
            ASSERT_TRUE(DesktopSession::waitFor(newRow(p)));
            ASSERT_NO_FATAL_FAILURE(typeNumberAndName(p, QStringLiteral("R%1").arg(road.kind), name));
            for (const auto &[label, page, column] : road.pages) {
                SCOPED_TRACE(page.toStdString());
                ASSERT_TRUE(clickItem(p, kMain, kSections, label));
                ASSERT_TRUE(clickCell(p, page, column)) << activeInfo(p);
                ASSERT_TRUE(desk->type("Some text"));
            }
            ASSERT_TRUE(clickTool(p, QStringLiteral("uo_save")));
            EXPECT_TRUE(DesktopSession::waitFor(stored(p, name))) << boxTexts(p).join(u'|').toStdString();
        };
        travel();
    }
}

} // namespace
