// A real click on a push button acts, every time: the button of a box after
// a click on the window behind it, and the import window's 关闭 after a
// click on the main window behind it. Each road is walked several times in a
// row: the click that went unheard did so now and then, on a busy machine.

#include "support/desktop.h"

#include <QJsonObject>
#include <QThread>

using namespace journey;
using namespace desknames;

namespace {

constexpr int kRounds = 10;

class DesktopClicks : public DesktopTest
{
protected:
    DesktopClicks() : DesktopTest(1) {}

    static QRect rectOf(const QJsonObject &r)
    {
        return QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                     r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt());
    }
    // The control with the keys, where the screen shows it.
    static QRect focusRect(ProgramDriver &p)
    {
        return rectOf(p.call(QStringLiteral("focus")).value(QStringLiteral("geometry")).toObject());
    }
};

// 删除项目's question; a click on the page behind it; then 否 clicked: the
// box goes and the project stays.
TEST_F(DesktopClicks, BoxButtonAfterAClickBehindTheBox)
{
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
    const QString warning = QStringLiteral("执行本操作将彻底删除项目的所有信息(不是删除完成人、完成单位或推荐专家)，"
                                           "不可恢复!!\r\n\r\n项目名称:\r\n\r\n您确定要删除本项目吗?");
    const QRect page = DesktopSession::rect(p, kMain, QStringLiteral("p_xmglxtfrm"));
    ASSERT_GT(page.width(), 0);
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(clickTool(p, QStringLiteral("uo_delete")));
        ASSERT_TRUE(waitBoxActive(p, warning)) << boxTexts(p).join(u'|').toStdString();
        // 是 has the keys; 否 is the next button.
        const QRect yes = focusRect(p);
        ASSERT_GT(yes.width(), 0);
        ASSERT_TRUE(desk->key("Tab"));
        QRect no;
        ASSERT_TRUE(DesktopSession::waitFor([&] {
            no = focusRect(p);
            return no.width() > 0 && no != yes;
        }));
        ASSERT_GT(no.width(), 0);
        // The page behind the box, clear of the box itself.
        const QRect box = DesktopSession::rect(p, kBox);
        QPoint behind(page.x() + 260, page.y() + 20);
        if (box.contains(behind))
            behind = QPoint(page.right() - 20, page.bottom() - 20);
        ASSERT_TRUE(desk->click(behind));
        ASSERT_TRUE(desk->click(no.center()));
        EXPECT_TRUE(p.waitGone(kBox, 5000)) << "the box stayed open after its 否 was clicked; " << activeInfo(p);
        if (DesktopSession::windowId(p, kBox) != 0) {
            ASSERT_TRUE(desk->key("Tab"));
            ASSERT_TRUE(desk->key("space"));
            ASSERT_TRUE(p.waitGone(kBox));
        }
    }
}

// The import window open, 新增项目 clicked behind it, then its 关闭: the
// window goes.
TEST_F(DesktopClicks, ImportWindowCloseAfterAClickBehindIt)
{
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
    ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_name"), QStringLiteral("Ex")));
    ASSERT_TRUE(tool(p, "uo_save"));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return projects(QStringLiteral("Ex")) == 1; }));
    const QString importWindow = QStringLiteral("w_import");
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(clickTool(p, QStringLiteral("uo_gather")))
            << activeInfo(p) << boxTexts(p).join(u'|').toStdString()
            << p.get(kMain, QStringLiteral("uo_gather")).value(QStringLiteral("enabled")).toBool();
        ASSERT_TRUE(p.waitWindow(importWindow));
        ASSERT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::shows(p, importWindow); }));
        const QPoint add = DesktopSession::centre(p, kMain, QStringLiteral("uo_add"));
        if (!DesktopSession::rect(p, importWindow).contains(add)) {
            ASSERT_TRUE(desk->click(add));
        }
        ASSERT_TRUE(clickOn(p, importWindow, QStringLiteral("cb_close")));
        EXPECT_TRUE(p.waitGone(importWindow, 5000))
            << "the import window stayed open after its 关闭 was clicked; " << activeInfo(p);
        if (DesktopSession::windowId(p, importWindow) != 0) {
            ASSERT_TRUE(p.closeWindow(importWindow));
            ASSERT_TRUE(p.waitGone(importWindow));
        }
        // The new project 新增项目 began, stored, so that 导入推荐书 can open again.
        const QString name = QStringLiteral("Ex") + QChar(u'A' + round);
        ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_name"), name));
        ASSERT_TRUE(tool(p, "uo_save"));
        ASSERT_TRUE(DesktopSession::waitFor([&] { return projects(name) == 1; })) << name.toStdString();
    }
}

} // namespace
