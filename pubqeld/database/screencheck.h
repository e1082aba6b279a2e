#pragma once
// The screen check at start-up. The program's windows are laid out for a
// screen of 1024 by 768 with small fonts: a screen whose available logical
// size is smaller, or whose logical DPI makes text larger than small fonts,
// is refused with the message titled "Ardelis".

#include <QSize>
#include <QString>

// True when the screen is usable; false after the message has been shown.
bool uf_checkenv();

namespace screencheck {
inline constexpr int kWidth = 1024;
inline constexpr int kHeight = 768;
// Small fonts are 96 dots per inch; a little above still lays out (rounding
// of the reported value).
inline constexpr double kSmallFontsDpi = 96.0;
inline constexpr double kDpiTolerance = 1.05;

// The screen as the check sees it: the available logical size and the
// logical DPI. An empty size when there is no screen.
struct Screen
{
    QSize available;
    double logicalDpi = 0.0;
};
Screen currentScreen();
bool acceptable(const Screen &s);
// The message for a refused screen of width by height.
QString message(int width, int height);
} // namespace screencheck
