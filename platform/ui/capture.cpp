#include "platform/ui/capture.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QWindow>

namespace ui {

namespace {

// Whether a modal window blocks the clicks of the widget's window.
bool blocked(const QWidget *w)
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && w->window() != modal && !modal->isAncestorOf(w);
}

void send(QWidget *to, const QMouseEvent *e)
{
    const QPointF global = e->globalPosition();
    const QPointF local = to->mapFromGlobal(global);
    QMouseEvent routed(e->type(), local, to->window()->mapFromGlobal(global), global, e->button(), e->buttons(),
                       e->modifiers(), e->pointingDevice());
    routed.setTimestamp(e->timestamp());
    QCoreApplication::sendEvent(to, &routed);
}

} // namespace

MouseCapture &MouseCapture::instance()
{
    // The mouse of every window of the program passes here first: also
    // before any capture, a pointer entering with no move must reach the
    // picture button under it.
    static MouseCapture *capture = [] {
        auto *c = new MouseCapture;
        if (qApp)
            qApp->installEventFilter(c);
        return c;
    }();
    return *capture;
}

QWidget *MouseCapture::set(QWidget *holder)
{
    QWidget *previous = m_holder.data();
    if (!holder)
        return previous;
    if (previous && previous != holder) {
        takeAway();
        Q_EMIT lost(previous);
    }
    if (m_holder != holder) {
        m_holder = holder;
        m_window = holder->window();
        m_pointerKnown = false;
    }
    return previous;
}

bool MouseCapture::release()
{
    if (!m_holder)
        return false;
    QWidget *former = m_holder.data();
    takeAway();
    moveToWidgetUnderPointer(former);
    return true;
}

void MouseCapture::moveToWidgetUnderPointer(QWidget *former)
{
    // When the capture goes, the window system tells the control now under
    // the pointer with a mouse move of its own, without waiting for the
    // pointer to move again. The move that ended the capture was the holder's
    // alone: without this a control that the pointer reached in that move (a
    // toolbar button left for the next one in a single quick move) missed the
    // pointer's arrival, and the click that followed went unheard.
    if (!m_pointerKnown)
        return;
    m_pointerKnown = false;
    QWidget *to = QApplication::widgetAt(m_pointer.toPoint());
    if (!to || !to->isEnabled() || (former && (to == former || former->isAncestorOf(to))) || blocked(to))
        return;
    const QPointF local = to->mapFromGlobal(m_pointer);
    QMouseEvent move(QEvent::MouseMove, local, local, m_pointer, Qt::NoButton, m_buttons, m_modifiers);
    QCoreApplication::sendEvent(to, &move);
}

void MouseCapture::takeAway()
{
    m_holder.clear();
    m_window.clear();
}

// A mouse event that came from the window system to a window of the program.
// True when it was handed on here, and Qt must not send it on itself.
bool MouseCapture::route(QMouseEvent *event)
{
    // A popup menu or list holds the mouse itself while it is open.
    if (QApplication::activePopupWidget())
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonDblClick) {
        // Qt follows the second press of a double click with this event: the
        // holder has had that press.
        return m_pressed != nullptr;
    }
    if (type == QEvent::MouseButtonPress && event->buttons() == event->button()) {
        m_pressed.clear();
        m_qtPressed.clear();
        m_qtPressing = !m_holder;
        if (m_qtPressing)
            return false; // the widget Qt gives it to is noted below

        m_pressed = m_holder;
        send(m_holder, event);
        return true;
    }
    const bool last = type == QEvent::MouseButtonRelease && !event->buttons();
    if (type == QEvent::MouseMove && !event->buttons()) {
        // No button is held (its release went elsewhere).
        m_pressed.clear();
        m_qtPressing = false;
    }
    if (m_qtPressing) {
        // A press Qt gave out, followed by Qt, unless the capture was taken
        // since (a picture button's child handing the press over): then the
        // holder hears the rest. The last release goes through Qt as well, so
        // that Qt lets go of the widget it gave the press to; that widget
        // hears it unless it is the holder, which has it.
        if (last)
            m_qtPressing = false;
        if (!m_holder || (last && m_qtPressed == m_holder))
            return false;
        send(m_holder, event);
        return !last;
    }
    QWidget *to = m_holder ? m_holder.data() : m_pressed.data();
    if (last)
        m_pressed.clear();
    if (!to)
        return false;
    if (!m_holder && blocked(to))
        return true;
    send(to, event);
    return true;
}

// The pointer left a window of the program with no button held: the window
// system tells the program nothing more until it comes back, so the holder
// hears where it went now (a toolbar button left for the title bar lays its
// raised border flat). Where the pointer is still on it, the move changes
// nothing.
void MouseCapture::pointerLeft()
{
    if (!m_holder || QGuiApplication::mouseButtons() != Qt::NoButton || QApplication::activePopupWidget())
        return;
    const QPointF global = QCursor::pos();
    const QPointF local = m_holder->mapFromGlobal(global);
    QMouseEvent move(QEvent::MouseMove, local, m_holder->window()->mapFromGlobal(global), global, Qt::NoButton,
                     Qt::NoButton, QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(m_holder, &move);
}

// The pointer entered a window of the program with no button held. The
// window system tells only that, with no move, when the pointer came there
// because a window went from over it (another program's menu, a box of ours
// closed): a picture button under it never heard the pointer arrive, and one
// left under that window kept its raised border and the capture. The window
// hears of the entering first, then a move where the pointer entered, as the
// window system under Windows sends one whenever the window under the
// pointer changes. Where a move comes as well, it changes nothing more.
void MouseCapture::pointerEntered(QWindow *window, QEnterEvent *event)
{
    QCoreApplication::sendEvent(window, event);
    if (QGuiApplication::mouseButtons() != Qt::NoButton || QApplication::activePopupWidget() || !window->isVisible())
        return;
    QMouseEvent move(QEvent::MouseMove, event->position(), event->position(), event->globalPosition(), Qt::NoButton,
                     Qt::NoButton, QGuiApplication::keyboardModifiers());
    QWidget *before = m_holder.data();
    if (!route(&move))
        QCoreApplication::sendEvent(window, &move);
    // A picture or a caption took the capture for its button: the button
    // hears the pointer's arrival from its next move, which may never come.
    if (m_holder && m_holder != before)
        route(&move);
}

bool MouseCapture::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (event->spontaneous() && watched->isWindowType()) {
        if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
            || type == QEvent::MouseButtonRelease)
            return route(static_cast<QMouseEvent *>(event));
        if (type == QEvent::Leave)
            pointerLeft();
        if (type == QEvent::Enter) {
            pointerEntered(static_cast<QWindow *>(watched), static_cast<QEnterEvent *>(event));
            return true;
        }
        return false;
    }
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && event->spontaneous()
        && m_qtPressing && !m_qtPressed && watched->isWidgetType())
        m_qtPressed = static_cast<QWidget *>(watched);
    if (!m_holder)
        return false;
    // Where the pointer is, as the holder's last move tells.
    if (type == QEvent::MouseMove && watched == m_holder) {
        const auto *e = static_cast<QMouseEvent *>(event);
        m_pointer = e->globalPosition();
        m_buttons = e->buttons();
        m_modifiers = e->modifiers();
        m_pointerKnown = true;
    }
    bool gone = false;
    switch (type) {
    case QEvent::WindowBlocked:
    case QEvent::WindowDeactivate:
        gone = watched == m_window;
        break;
    case QEvent::Hide:
        gone = watched == m_holder || watched == m_window;
        break;
    case QEvent::Show: {
        // Another window coming up (the about window a toolbar button opened)
        // takes the capture away at once: until its window lost the
        // activation, which the window manager tells later, the button kept
        // the click meant for the new window.
        const auto *w = qobject_cast<const QWidget *>(watched);
        const Qt::WindowType kind = w ? w->windowType() : Qt::Widget;
        gone = w && w->isWindow() && w != m_window && (kind == Qt::Window || kind == Qt::Dialog);
        break;
    }
    case QEvent::EnabledChange:
        gone = !m_holder->isEnabled();
        break;
    default:
        break;
    }
    if (gone) {
        QWidget *h = m_holder.data();
        takeAway();
        Q_EMIT lost(h);
    }
    return false;
}

} // namespace ui
