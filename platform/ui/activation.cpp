#include "platform/ui/activation.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace ui::activation {

namespace {

// Long enough for the focus event that normally follows a window's going
// (the window manager gives the focus to the window under it) on a busy
// machine; a check that comes early only finds nothing to do.
constexpr int kSettleMs = 300;

// The X server's focus window, 0 when none or without an X server.
xcb_window_t xFocus()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return 0;
    xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    if (!reply)
        return 0;
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    return focus;
}

void check()
{
    if (QGuiApplication::focusWindow())
        return;
    const xcb_window_t focus = xFocus();
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return;
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        if (w->handle() && w->isVisible() && w->winId() == focus
            && !w->flags().testFlag(Qt::WindowDoesNotAcceptFocus)) {
            w->requestActivate();
            return;
        }
    }
}

// A window of the program going (a window Qt took for the active one is
// destroyed without a word to anyone) or Qt left with no active window.
class Watch : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && watched->isWindowType() && static_cast<QWindow *>(watched)->isTopLevel())
            later();
        return false;
    }
    static void later() { QTimer::singleShot(kSettleMs, qGuiApp, check); }
};

} // namespace

void keepInStep()
{
    static bool started = false;
    if (started || !qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    started = true;
    // The application's child: it goes with it, not left over at the exit.
    qGuiApp->installEventFilter(new Watch(qGuiApp));
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow *now) {
        if (!now)
            Watch::later();
    });
}

} // namespace ui::activation
