// Line breaks in the multi-line text columns, typed with the real keyboard:
// Ctrl+Enter breaks the line, Enter keeps moving on.

#include "support/desktop.h"

#include <QJsonObject>

using namespace journey;

namespace {

class DesktopLineBreak : public DesktopTest
{
protected:
    DesktopLineBreak() : DesktopTest(2) {}
};

TEST_F(DesktopLineBreak, CtrlEnterBreaksTheLineEnterMovesOn)
{
    const QString page = QStringLiteral("w_brief");
    const QString column = QStringLiteral("xx_brief");
    ProgramDriver p;
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
    ASSERT_TRUE(newProject(p));
    ASSERT_TRUE(section(p, QStringLiteral("二、项目简介")));
    ASSERT_TRUE(p.waitWindow(page));
    ASSERT_TRUE(clickCell(p, page, column)) << activeInfo(p);
    const QStringList paragraphs = {QStringLiteral("First part."), QStringLiteral("Second part."),
                                    QStringLiteral("Third part.")};
    for (int i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) {
            ASSERT_TRUE(desk->key("ctrl+Return"));
        }
        ASSERT_TRUE(desk->type(paragraphs[i]));
    }
    const QString typed = paragraphs.join(QLatin1Char('\n'));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return editText(p, page) == typed; })) << editText(p, page).toStdString();
    keepShot(QStringLiteral("brief-three-paragraphs.png"));
    // Enter moves on and adds no break: the cell holds the three paragraphs.
    ASSERT_TRUE(desk->key("Return"));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return cellText(p, page, 1, column) == typed; }))
        << cellText(p, page, 1, column).toStdString();
}

} // namespace
