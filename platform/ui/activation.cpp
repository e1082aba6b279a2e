#include "platform/ui/activation.h"

#include "platform/ui/window.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace ui::activation {

namespace {

// Long enough for the focus event that normally follows a window's going
// (the window manager gives the focus to the window under it) on a busy
// machine; a check that comes early only finds nothing to do.
constexpr int kSettleMs = 300;

// The X time of the last press on a fenced window that the watch handed on.
unsigned long g_handedPress = 0;

// The window the last press handed the activation to, until Qt takes a
// window for the active one (handedTo()).
QPointer<QWidget> &handed()
{
    static QPointer<QWidget> w;
    return w;
}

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

// The window in front of `w` that fences it (an exchange window in front of
// the main window), null when none or while a modal window blocks them all
// (Qt hands the focus on to that one itself).
QWidget *frontOfFenced(QWidget *w)
{
    const QWindow *handle = w ? w->windowHandle() : nullptr;
    if (!handle || !handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus) || QApplication::activeModalWidget())
        return nullptr;
    QWidget *front = windows::frontOf(w);
    return front != w && front->isVisible() && !front->isMinimized() ? front : nullptr;
}

// A window of the program going (a window Qt took for the active one is
// destroyed without a word to anyone) or Qt left with no active window.
//
// A click on a window that an exchange window in front of it keeps from the
// focus (platform/ui/modality.h) gives the activation to the exchange
// window, as the user works there; the window clicked refuses it, and it
// stayed where it was: in the help window the click had just put under the
// main window, or nowhere. Asked at the press, before the click acts: what
// the click opens (the help from its toolbar button) asks after it.
class Watch : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWindowType() || !static_cast<QWindow *>(watched)->isTopLevel())
            return false;
        if (event->type() == QEvent::Hide)
            later();
        return false;
    }
    static void later() { QTimer::singleShot(kSettleMs, qGuiApp, check); }
};

// A press from the window system on the window `x` it lies over, at `at` on
// the screen, at the X time `time`. Heard as the X server tells it, before
// any event filter of the program can take the press (the mouse capture
// routes it to its holder). One that a mouse grab of the program brings to
// `x` from over another window is not a click on this one.
void pressed(xcb_window_t x, const QPoint &at, unsigned long time)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->internalWinId() == x) {
            // A press elsewhere is the user's newer word.
            handed() = nullptr;
            if (QWidget *front = frontOfFenced(w); front && QGuiApplication::topLevelAt(at) == w->windowHandle()) {
                g_handedPress = time;
                handed() = front;
                front->activateWindow();
            }
            return;
        }
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_NONE;
    const xcb_atom_t a = reply->atom;
    std::free(reply);
    return a;
}

// The window manager's offer of the focus (WM_TAKE_FOCUS) to such a window,
// also on a click on its frame, is handed on the same way, at once and with
// the offer's time.
class TakeFocus : public QObject, public QAbstractNativeEventFilter
{
public:
    TakeFocus(xcb_connection_t *c, QObject *parent)
        : QObject(parent),
          m_c(c),
          m_protocols(atom(c, "WM_PROTOCOLS")),
          m_takeFocus(atom(c, "WM_TAKE_FOCUS")),
          m_activeWindow(atom(c, "_NET_ACTIVE_WINDOW"))
    {}
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t" || m_protocols == XCB_NONE || m_activeWindow == XCB_NONE)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The wheel's buttons (4 to 7) are no click.
        if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS) {
            const auto *b = static_cast<const xcb_button_press_event_t *>(message);
            if (b->detail >= 1 && b->detail <= 3)
                pressed(b->event, QPoint(b->root_x, b->root_y), b->time);
            return false;
        }
        // Qt takes the mouse as XInput 2 events where the server has them.
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC && m_xinput != 0) {
            const auto *ge = static_cast<const xcb_ge_generic_event_t *>(message);
            if (ge->extension == m_xinput && ge->event_type == kXIButtonPress) {
                const auto *b = static_cast<const XIButtonPress *>(message);
                if (b->detail >= 1 && b->detail <= 3)
                    pressed(b->event, QPoint(b->rootX >> 16, b->rootY >> 16), b->time);
            }
            return false;
        }
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *m = static_cast<const xcb_client_message_event_t *>(message);
        if (m->type != m_protocols || m->format != 32 || m->data.data32[0] != m_takeFocus)
            return false;
        // An offer for a press already handed on comes late (a busy window
        // manager): what the click opened since (the help) keeps the last word.
        const xcb_timestamp_t time = m->data.data32[1];
        if (time != XCB_CURRENT_TIME && g_handedPress != 0 && time <= g_handedPress)
            return false;
        if (const xcb_window_t front = frontOf(m->window))
            activate(front, time);
        return false;
    }

private:
    // The window in front of the fenced window `clicked`, 0 when none.
    static xcb_window_t frontOf(xcb_window_t clicked)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->internalWinId() == clicked) {
                const QWidget *front = frontOfFenced(w);
                return front ? xcb_window_t(front->internalWinId()) : 0;
            }
        return 0;
    }
    void activate(xcb_window_t window, xcb_timestamp_t time)
    {
        xcb_client_message_event_t e = {};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = window;
        e.type = m_activeWindow;
        e.data.data32[0] = 1; // from an application
        e.data.data32[1] = time;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        xcb_send_event(m_c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&e));
        xcb_flush(m_c);
    }

    // XInput 2's major opcode, 0 without it.
    static std::uint8_t xinput(xcb_connection_t *c)
    {
        const char name[] = "XInputExtension";
        xcb_query_extension_reply_t *reply =
            xcb_query_extension_reply(c, xcb_query_extension(c, uint16_t(std::strlen(name)), name), nullptr);
        const std::uint8_t opcode = reply && reply->present ? reply->major_opcode : 0;
        std::free(reply);
        return opcode;
    }
    // The press of XInput 2 as xcb hands it over (its full sequence number
    // put after the first 32 bytes); only the fields read here.
    static constexpr std::uint16_t kXIButtonPress = 4;
    struct XIButtonPress
    {
        std::uint8_t responseType, extension;
        std::uint16_t sequence;
        std::uint32_t length;
        std::uint16_t eventType, deviceId;
        std::uint32_t time, detail, root, event, child, fullSequence;
        std::int32_t rootX, rootY; // 16.16 fixed point
    };

    xcb_connection_t *const m_c;
    const std::uint8_t m_xinput = xinput(m_c);
    const xcb_atom_t m_protocols;
    const xcb_atom_t m_takeFocus;
    const xcb_atom_t m_activeWindow;
};

} // namespace

void handBackTo(QWidget *to)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c || !to || !to->isWindow() || !to->internalWinId())
        return;
    const xcb_atom_t activeWindow = atom(c, "_NET_ACTIVE_WINDOW");
    if (activeWindow == XCB_NONE)
        return;
    xcb_client_message_event_t e = {};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = xcb_window_t(to->internalWinId());
    e.type = activeWindow;
    e.data.data32[0] = 2; // the user's own act
    e.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&e));
    xcb_flush(c);
}

QWidget *handedTo()
{
    QWidget *w = handed().data();
    return w && w->isVisible() && !w->isMinimized() ? w : nullptr;
}

void keepInStep()
{
    static bool started = false;
    if (started || !qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    started = true;
    // The application's children: they go with it, not left over at the exit.
    qGuiApp->installEventFilter(new Watch(qGuiApp));
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection() && qobject_cast<QApplication *>(qGuiApp))
        qGuiApp->installNativeEventFilter(new TakeFocus(x11->connection(), qGuiApp));
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow *now) {
        if (!now)
            Watch::later();
        // Qt's active window is newer news than the press (the focus leaving
        // the window active before it is not).
        else
            handed() = nullptr;
    });
}

} // namespace ui::activation
