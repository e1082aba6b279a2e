// Line breaks in the multi-line text columns, typed with the real keyboard:
// Ctrl+Enter breaks the line, Enter keeps moving on.

#include "support/desktop.h"

#include <QJsonObject>

using namespace journey;
using namespace desknames;

namespace {

const QString kPage = QStringLiteral("w_brief");
const QString kColumn = QStringLiteral("xx_brief");

class DesktopLineBreak : public DesktopTest
{
protected:
    DesktopLineBreak() : DesktopTest(2) {}

    // A new project's 项目简介 shown, the cursor in its text.
    void openBrief(ProgramDriver &p)
    {
        ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
        ASSERT_TRUE(showSection(p, QStringLiteral("二、项目简介"), kPage));
        ASSERT_TRUE(clickCell(p, kPage, kColumn)) << activeInfo(p);
    }
};

TEST_F(DesktopLineBreak, CtrlEnterBreaksTheLineEnterMovesOn)
{
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(openBrief(p));
    const QStringList paragraphs = {QStringLiteral("First part."), QStringLiteral("Second part."),
                                    QStringLiteral("Third part.")};
    for (int i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) {
            ASSERT_TRUE(desk->key("ctrl+Return"));
        }
        ASSERT_TRUE(desk->type(paragraphs[i]));
    }
    const QString typed = paragraphs.join(QLatin1Char('\n'));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return editText(p, kPage) == typed; }))
        << editText(p, kPage).toStdString();
    keepShot(QStringLiteral("brief-three-paragraphs.png"));
    // Enter moves on and adds no break: the cell holds the three paragraphs.
    ASSERT_TRUE(desk->key("Return"));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return cellText(p, kPage, 1, kColumn) == typed; }))
        << cellText(p, kPage, 1, kColumn).toStdString();
}

// A long text in a multi-line cell (39 lines of 项目简介) opens at its start,
// and Ctrl+End and Ctrl+Home move to its end and start: it opened scrolled to
// its end with the whole text selected, the two keys did nothing, and what
// was typed next replaced the text or landed where the click left the cursor.
TEST_F(DesktopLineBreak, LongTextOpensAtItsStartCtrlHomeAndEndMove)
{
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(openBrief(p));
    QStringList lines;
    for (int i = 1; i <= 39; ++i) {
        lines << QStringLiteral("Line %1 of the brief.").arg(i);
        if (i > 1) {
            ASSERT_TRUE(desk->key("ctrl+Return"));
        }
        ASSERT_TRUE(desk->type(lines.last()));
    }
    const QString text = lines.join(QLatin1Char('\n'));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return editText(p, kPage) == text; }));
    // Away to the base page and back, then into the cell again.
    ASSERT_TRUE(desk->key("Return"));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return cellText(p, kPage, 1, kColumn) == text; }));
    ASSERT_TRUE(clickItem(p, QStringLiteral("w_xm_main"), QStringLiteral("uo_content/tv_dir"),
                          QStringLiteral("一、项目基本情况")));
    ASSERT_TRUE(
        clickItem(p, QStringLiteral("w_xm_main"), QStringLiteral("uo_content/tv_dir"), QStringLiteral("二、项目简介")));
    ASSERT_TRUE(clickCell(p, kPage, kColumn)) << activeInfo(p);
    const QJsonObject opened = p.call(QStringLiteral("focus"));
    EXPECT_EQ(opened.value(QStringLiteral("scrolled")).toInt(), 0) << "opened scrolled down";
    EXPECT_EQ(opened.value(QStringLiteral("cursor")).toInt(), opened.value(QStringLiteral("anchor")).toInt())
        << "opened with text selected";
    keepShot(QStringLiteral("brief-long-opened.png"));

    ASSERT_TRUE(desk->key("ctrl+End"));
    ASSERT_TRUE(desk->type("Z"));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return editText(p, kPage) == text + u'Z'; }))
        << editText(p, kPage).right(40).toStdString();
    ASSERT_TRUE(desk->key("ctrl+Home"));
    ASSERT_TRUE(desk->type("A"));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return editText(p, kPage).startsWith(QStringLiteral("ALine 1 ")); }))
        << editText(p, kPage).left(40).toStdString();
}

} // namespace
