/*
 * Carries out Win32-style window calls on Qt widgets, with the widget standing for the window
 * handle. SetWindowPos and SetWindowLongA act on the widget's top-level window, while
 * BringWindowToTop acts on the nearest program window, which may be a Window placed inside its
 * owner.
 */
#include "platform/ui/winapi.h"
#include "platform/ui/window.h"

#include <QWidget>

using namespace winapi;

int SetWindowPos(QWidget *hwnd, quint32 insertAfter, int x, int y, int cx, int cy, quint32 flags)
{
    if (!hwnd)
        return 0;
    QWidget *w = hwnd->window();
    if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        const bool top = insertAfter == HWND_TOPMOST;
        // Flags are changed only when they differ, since setting them hides the window.
        if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != top) {
            // Changing a window's flags hides it; show it again as it was,
            // without taking the focus from the window the user works in.
            const bool wasVisible = w->isVisible();
            w->setAttribute(Qt::WA_ShowWithoutActivating, true);
            w->setWindowFlag(Qt::WindowStaysOnTopHint, top);
            if (wasVisible)
                w->show();
        }
    }
    if (!(flags & SWP_NOMOVE))
        w->move(x, y);
    if (!(flags & SWP_NOSIZE))
        w->resize(cx, cy);
    if (flags & SWP_HIDEWINDOW)
        w->hide();
    if (flags & SWP_SHOWWINDOW)
        w->show();
    // This runs after any show, so SWP_SHOWWINDOW without SWP_NOZORDER brings the shown window to
    // the front.
    if (!(flags & SWP_NOZORDER) && w->isVisible())
        w->raise();
    return 1;
}

quint32 SetWindowLongA(QWidget *hwnd, quint32 index, quint32 newValue)
{
    if (!hwnd || index != GWL_STYLE)
        return 0;
    QWidget *w = hwnd->window();
    const bool frameless = w->windowFlags().testFlag(Qt::FramelessWindowHint);
    // The previous style is rebuilt from the frameless flag alone.
    const quint32 previous = frameless ? WS_BORDER : (WS_CAPTION | WS_BORDER);
    // Both caption bits must be set to keep the frame: WS_BORDER alone (0x00800000) lacks
    // 0x00400000, so it gives a frameless window.
    const bool wantFrameless = (newValue & WS_CAPTION) != WS_CAPTION;
    if (wantFrameless != frameless) {
        const bool wasVisible = w->isVisible();
        w->setWindowFlag(Qt::FramelessWindowHint, wantFrameless);
        if (wasVisible)
            w->show();
    }
    return previous;
}

int BringWindowToTop(QWidget *hwnd)
{
    if (!hwnd)
        return 0;
    QWidget *w = windows::windowOf(hwnd);
    if (auto *win = qobject_cast<Window *>(w))
        win->bringToTop();
    else if (w)
        w->raise();
    return 1;
}
