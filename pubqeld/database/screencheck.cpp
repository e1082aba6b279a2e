/*
 * Reads the primary screen's available logical size and vertical logical DPI, and refuses a screen
 * that is too small or whose DPI is too high. A refused screen brings a stop box naming the size
 * it has, and the check answers false.
 */
#include "pubqeld/database/screencheck.h"

#include "platform/ui/messages.h"

#include <QGuiApplication>
#include <QScreen>

namespace screencheck {

Screen currentScreen()
{
    Screen s;
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        s.available = screen->availableGeometry().size();
        s.logicalDpi = screen->logicalDotsPerInchY();
    }
    return s;
}

bool acceptable(const Screen &s)
{
    // A larger screen is fine: every window keeps its fixed layout on it.
    if (s.available.width() < kWidth || s.available.height() < kHeight)
        return false;
    // The limit is 96 times 1.05, which is 100.8. So 96 and 100 pass and 120 fails; a DPI of 0
    // fails as well.
    return s.logicalDpi > 0 && s.logicalDpi <= kSmallFontsDpi * kDpiTolerance;
}

QString message(int width, int height)
{
    return QStringLiteral("Windows系统当前环境:\n分辨率:") + QString::number(width) + QLatin1Char('*')
           + QString::number(height) + QStringLiteral("或为大字体    \n请设置为:\n分辨率:1024*768  字体:小字体      ");
}

} // namespace screencheck

bool uf_checkenv()
{
    const screencheck::Screen s = screencheck::currentScreen();
    if (screencheck::acceptable(s))
        return true;
    ui::messageBox(QStringLiteral("Ardelis"), screencheck::message(s.available.width(), s.available.height()),
                   ui::Icon::StopSign, ui::Buttons::OK);
    return false;
}
