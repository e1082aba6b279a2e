// The base page of a year with more than one project, on a real desktop: the
// project's row stands where the page puts a row, whichever way the page came
// up (a save, a project picked in the list and then its section, behind the
// delete warning, the next run's second project picked before the page was
// ever shown), with no scroll bar of its own: the page shows one project.

#include "support/desktop.h"
#include "support/kindname.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace journey;
using namespace desknames;

namespace {

const QString kName = QStringLiteral("xm_name");
const QString kList = QStringLiteral("uo_container/tv_allxm");

class DesktopPagePlace : public DesktopTest, public ::testing::WithParamInterface<int>
{
protected:
    DesktopPagePlace() : DesktopTest(GetParam()) {}

    // Where the current row's name cell stands below the top of the page's
    // data window, in pixels; the data window's place and what lies along
    // its right edge go into `seen`.
    int nameOffset(ProgramDriver &p, std::string &seen)
    {
        const QRect dw = DesktopSession::rect(p, kBase, kWork);
        const int row = p.get(kBase, kWork).value(QStringLiteral("row")).toInt();
        const QJsonObject c = p.cell(kBase, kWork, row, kName).value(QStringLiteral("cell")).toObject();
        if (!c.contains(QStringLiteral("y")))
            return -10000; // not in sight
        const int y = c.value(QStringLiteral("y")).toInt();
        seen = QStringLiteral("data window at %1,%2 %3x%4, name cell at y %5")
                   .arg(dw.x())
                   .arg(dw.y())
                   .arg(dw.width())
                   .arg(dw.height())
                   .arg(y)
                   .toStdString();
        return y - dw.y();
    }

    // Whether the page's data window shows a vertical scroll bar (what lies
    // just inside its right edge, half way down).
    bool scrollBarShown(ProgramDriver &p)
    {
        const QRect dw = DesktopSession::rect(p, kBase, kWork);
        const QStringList chain = DesktopSession::widgetsAt(p, QPoint(dw.right() - 4, dw.center().y()));
        return !chain.isEmpty() && chain.first().contains(QStringLiteral("ScrollBar"));
    }

    void saveProject(ProgramDriver &p, const QString &number, const QString &name)
    {
        ASSERT_TRUE(newProject(p));
        // The name first: its Tab leads into a code field, the number's into
        // the name (a save with the keys in a code field is another test's).
        ASSERT_TRUE(typeCell(p, kBase, 0, kName, name));
        ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_pno"), number));
        // The kinds with a brief need its three texts to be saved.
        if (kind() != 1)
            for (const auto &[section, page, column] :
                 {std::tuple{QStringLiteral("二、"), QStringLiteral("w_brief"), QStringLiteral("xx_brief")},
                  std::tuple{QStringLiteral("三、"), QStringLiteral("w_innovation"), QStringLiteral("xx_invent")},
                  std::tuple{QStringLiteral("四、"), QStringLiteral("w_estbkg"), QStringLiteral("xx_estbkg")}}) {
                ASSERT_TRUE(clickItem(p, kMain, kSections, item(p, kSections, section))) << page.toStdString();
                // The click's page comes up after the click is taken, later on a busy machine.
                ASSERT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::shows(p, page, kWork); }))
                    << page.toStdString();
                ASSERT_TRUE(typeCell(p, page, 0, column, QStringLiteral("Some text"))) << page.toStdString();
            }
        ASSERT_TRUE(tool(p, "uo_save"));
        ASSERT_TRUE(DesktopSession::waitFor([&] {
            return projects(name) == 1
                   && !p.get(kMain, QStringLiteral("uo_save")).value(QStringLiteral("enabled")).toBool();
        })) << boxTexts(p).join(u'|').toStdString();
        if (kind() != 1) {
            ASSERT_TRUE(clickItem(p, kMain, kSections, item(p, kSections, QStringLiteral("一、"))));
        }
    }

    // A tree's item, by a part of its label (a project's name in the list,
    // a section's number).
    static QString item(ProgramDriver &p, const QString &tree, const QString &part)
    {
        for (const QJsonValue &v : p.get(kMain, tree).value(QStringLiteral("items")).toArray())
            if (v.toString().contains(part))
                return v.toString();
        return {};
    }
};

} // namespace

TEST_P(DesktopPagePlace, TheProjectsRowStandsAtThePagesTop)
{
    ProgramDriver p;
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
    ASSERT_NO_FATAL_FAILURE(saveProject(p, QStringLiteral("P1"), QStringLiteral("Ann")));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::shows(p, kBase, kWork); }));
    std::string seen;
    // The place of a year's only project: the place of every project's row.
    const int place = nameOffset(p, seen);
    ASSERT_GT(place, -10000) << "the name not in sight; " << seen;
    EXPECT_FALSE(scrollBarShown(p)) << "one project";
    keepShot(QStringLiteral("pageplace-kind%1-1-one-project.png").arg(kind()));

    const auto check = [&](const char *road, const char *shot) {
        EXPECT_TRUE(DesktopSession::waitFor([&] { return nameOffset(p, seen) == place; }, 3000))
            << road << ": the row stands " << nameOffset(p, seen) - place << " px from its place; " << seen;
        EXPECT_FALSE(scrollBarShown(p)) << road << ": a scroll bar";
        keepShot(QStringLiteral("pageplace-kind%1-%2").arg(kind()).arg(QLatin1String(shot)));
    };

    ASSERT_NO_FATAL_FAILURE(saveProject(p, QStringLiteral("P2"), QStringLiteral("Bob")));
    const QRect dw = DesktopSession::rect(p, kBase, kWork);
    ASSERT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::shows(p, kBase, kWork); }))
        << DesktopSession::widgetsAt(p, dw.center()).join(u'<').toStdString() << " at the page's centre";
    check("the second project saved", "2-second-saved.png");

    // The first project picked in the list while another section is shown,
    // then the base page's section in the tree.
    const QString ann = item(p, kList, QStringLiteral("Ann"));
    ASSERT_FALSE(ann.isEmpty());
    ASSERT_TRUE(clickItem(p, kMain, kSections, item(p, kSections, QStringLiteral("二、"))));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return !DesktopSession::shows(p, kBase, kWork); }));
    ASSERT_TRUE(clickItem(p, kMain, kList, ann));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return cellText(p, kBase, 0, kName) == u"Ann"; }));
    ASSERT_TRUE(clickItem(p, kMain, kSections, item(p, kSections, QStringLiteral("一、"))));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::shows(p, kBase, kWork); }));
    check("a project picked in the list, then its section", "3-picked-in-list.png");

    // Behind the delete warning.
    ASSERT_TRUE(clickTool(p, QStringLiteral("uo_delete")));
    const QString warning = QStringLiteral("执行本操作将彻底删除项目的所有信息(不是删除完成人、完成单位或推荐专家)，"
                                           "不可恢复!!\r\n\r\n项目名称:Ann\r\n\r\n您确定要删除本项目吗?");
    // The keys reach the box only once it is the active window.
    ASSERT_TRUE(waitBoxActive(p, warning)) << boxTexts(p).join(u'|').toStdString();
    check("behind the delete warning", "4-delete-warning.png");
    ASSERT_TRUE(desk->key("alt+n")); // 否
    ASSERT_TRUE(p.waitGone(QStringLiteral("QMessageBox")));
    ASSERT_EQ(projects(QStringLiteral("Ann")), 1);
    check("after the delete warning", "5-after-warning.png");

    // The next run: the guide shows at log-in, the base page has not been
    // shown yet when the second project is picked in the list (its place
    // was reckoned while the page had no size yet).
    ASSERT_TRUE(p.closeWindow(kMain));
    ASSERT_TRUE(waitBoxActive(p, QStringLiteral("您确信要退出本系统吗?")));
    ASSERT_TRUE(desk->key("Return"));
    ASSERT_EQ(p.waitExit(10000), 0);
    ProgramDriver again;
    ASSERT_TRUE(logIn(again)) << again.errorOutput().toStdString();
    const QString bob = item(again, kList, QStringLiteral("Bob"));
    ASSERT_FALSE(bob.isEmpty());
    ASSERT_TRUE(clickItem(again, kMain, kList, bob));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return cellText(again, kBase, 0, kName) == u"Bob"; }));
    ASSERT_TRUE(clickItem(again, kMain, kSections, item(again, kSections, QStringLiteral("一、"))));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::shows(again, kBase, kWork); }));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return nameOffset(again, seen) == place; }, 3000))
        << "the next run: the row stands " << nameOffset(again, seen) - place << " px from its place; " << seen;
    EXPECT_FALSE(scrollBarShown(again)) << "the next run: a scroll bar";
    keepShot(QStringLiteral("pageplace-kind%1-6-next-run.png").arg(kind()));
}

// The kinds whose base pages differ most: one person (1), a project with a
// brief (2, 4).
INSTANTIATE_TEST_SUITE_P(Kinds, DesktopPagePlace, ::testing::Values(1, 2, 4), testsupport::KindName());
