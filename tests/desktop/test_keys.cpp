// Where the user's keys go on a real desktop: the real program under Xvfb
// with openbox, real key presses and clicks, the active window read back
// from the X server.

#include "support/desktop.h"

#include <QJsonObject>

using namespace journey;

namespace {

const QString kMain = QStringLiteral("w_xm_main");
const QString kBase = QStringLiteral("w_baseinfo");
const QString kWork = QStringLiteral("dw_work");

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
        ASSERT_TRUE(p.waitGet(kBase, kWork, [&](const QJsonObject &r) {
                         return r.value(QStringLiteral("rows")).toInt() >= 1 && r.value(QStringLiteral("enabled")).toBool()
                                && cellText(p, kBase, 0, QStringLiteral("xm_pno")).isEmpty();
                     }).value(QStringLiteral("ok")).toBool());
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

} // namespace
