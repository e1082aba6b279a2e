// The window functions of the external-function table on Qt windows.

#include "support/fixture.h"

#include "platform/ui/winapi.h"

#include <QWidget>

using namespace winapi;
using WinApiTest = TessalyTest;

// SetWindowPos with HWND_TOPMOST and SWP_NOSIZE | SWP_NOMOVE returns 1 and must set both the
// stay-on-top flag and show-without-activating. The widget must stay visible at its 300 by 200
// size. A second identical call must leave it shown, and HWND_NOTOPMOST clears the flag again.
TEST_F(WinApiTest, TopmostKeepsTheWindowShownAndItsPlace)
{
    QWidget w;
    w.setGeometry(40, 50, 300, 200);
    w.show();
    EXPECT_EQ(SetWindowPos(&w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE), 1);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(w.isVisible()); // changing the flags hid it; shown again
    EXPECT_EQ(w.size(), QSize(300, 200));
    // Again: nothing changes, nothing is hidden.
    EXPECT_EQ(SetWindowPos(&w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE), 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(SetWindowPos(&w, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE), 1);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// With 0 as the insert-after window, SWP_SHOWWINDOW shows the hidden widget and applies both
// position and size.
TEST_F(WinApiTest, PositionAndSizeUnlessKept)
{
    QWidget w;
    w.setGeometry(40, 50, 300, 200);
    EXPECT_EQ(SetWindowPos(&w, 0, 0, 0, 1024, 742, SWP_SHOWWINDOW), 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.size(), QSize(1024, 742));
    EXPECT_EQ(w.pos(), QPoint(0, 0));
    // SWP_NOSIZE moves the widget to 5,6 but ignores the 10 by 10 size, which stays 1024 by 742.
    EXPECT_EQ(SetWindowPos(&w, 0, 5, 6, 10, 10, SWP_NOSIZE), 1);
    EXPECT_EQ(w.pos(), QPoint(5, 6));
    EXPECT_EQ(w.size(), QSize(1024, 742));
    // A null window is refused with 0, whatever the flags.
    EXPECT_EQ(SetWindowPos(nullptr, HWND_TOPMOST, 0, 0, 0, 0, 3), 0);
}

TEST_F(WinApiTest, StyleWithoutCaptionIsFrameless)
{
    QWidget w;
    w.show();
    // SetWindowLongA returns the previous style. The widget starts with caption and border, and
    // setting border alone makes it frameless. The second call returns only WS_BORDER.
    EXPECT_EQ(SetWindowLongA(&w, GWL_STYLE, WS_BORDER), WS_CAPTION | WS_BORDER);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(SetWindowLongA(&w, GWL_STYLE, WS_BORDER), WS_BORDER);
    // The extended-style index is accepted and returns 0.
    EXPECT_EQ(SetWindowLongA(&w, 4294967276u /* GWL_EXSTYLE */, 0), 0u);
    EXPECT_EQ(SetWindowLongA(nullptr, GWL_STYLE, WS_BORDER), 0u);
    EXPECT_EQ(BringWindowToTop(&w), 1);
    EXPECT_EQ(BringWindowToTop(nullptr), 0);
}
