// The screen check: the fixed 1024 by 768 layout needs at least that much
// available room and small fonts.

#include "support/fixture.h"

#include "platform/ui/messages.h"
#include "pubqeld/database/screencheck.h"

using ScreenCheckTest = TessalyTest;

// acceptable() takes the available size and the dpi. Both dimensions must reach 1024 by 768. Among
// these cases only 96 dpi passes: 120, 144 and 0 are refused.
TEST_F(ScreenCheckTest, WhichScreensAreAccepted)
{
    struct Case
    {
        int w, h;
        double dpi;
        bool ok;
    };
    const Case cases[] = {
        {1024, 768, 96, true},    {1280, 1024, 96, true},                          // larger is fine
        {1920, 1080, 96, true},   {1024, 768, 120, false},                         // large fonts
        {1920, 1080, 144, false}, {800, 600, 96, false},   {1024, 767, 96, false}, // a panel took a line
        {1023, 768, 96, false},   {0, 0, 96, false},                               // no screen
        {1024, 768, 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(screencheck::acceptable({QSize(c.w, c.h), c.dpi}), c.ok) << c.w << "x" << c.h << "@" << c.dpi;
}

// The refusal text embeds the available width and height as w*h on its second line. The trailing
// blanks are part of the expected text.
TEST_F(ScreenCheckTest, MessageText)
{
    EXPECT_EQ(screencheck::message(800, 600),
              QStringLiteral(
                  "Windows系统当前环境:\n分辨率:800*600或为大字体    \n请设置为:\n分辨率:1024*768  字体:小字体      "));
    // section(…, 1, 1) picks the second line, here with 0*0 for a screen of no size.
    EXPECT_EQ(screencheck::message(0, 0).section(QLatin1Char('\n'), 1, 1), QStringLiteral("分辨率:0*0或为大字体    "));
}

// Compares uf_checkenv with acceptable() on the real screen, so the test holds on hosts that pass
// and hosts that refuse.
TEST_F(ScreenCheckTest, CheckOnThisScreenShowsTheMessageOnlyWhenRefused)
{
    const screencheck::Screen s = screencheck::currentScreen();
    const bool ok = uf_checkenv();
    EXPECT_EQ(ok, screencheck::acceptable(s));
    // The recorded boxes tell whether uf_checkenv showed anything. On refusal exactly one box is
    // shown, built from the available size of the same screen.
    const auto boxes = ui::script::boxes();
    if (ok) {
        EXPECT_TRUE(boxes.isEmpty());
    } else {
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Ardelis"));
        EXPECT_EQ(boxes[0].icon, ui::Icon::StopSign);
        EXPECT_EQ(boxes[0].buttons, ui::Buttons::OK);
        EXPECT_EQ(boxes[0].text, screencheck::message(s.available.width(), s.available.height()));
    }
}
