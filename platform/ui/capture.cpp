#include "platform/ui/capture.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>

namespace ui {

MouseCapture &MouseCapture::instance()
{
    static MouseCapture *capture = new MouseCapture;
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
        m_pointerKnown = false;
        watch(holder, true);
    }
    holder->grabMouse();
    return previous;
}

bool MouseCapture::release()
{
    if (!m_holder) {
        // A grab may outlive its holder's pointer only if someone else grabbed.
        return false;
    }
    QWidget *former = m_holder.data();
    takeAway();
    moveToWidgetUnderPointer(former);
    return true;
}

void MouseCapture::moveToWidgetUnderPointer(QWidget *former)
{
    // When the capture goes, the window system tells the control now under
    // the pointer with a mouse move of its own, without waiting for the
    // pointer to move again. Without it a control that the pointer reached
    // while another held the capture (a toolbar button left for the next one
    // in a single quick move) missed the pointer's arrival, and the click that
    // followed went unheard.
    if (!m_pointerKnown)
        return;
    m_pointerKnown = false;
    QWidget *to = QApplication::widgetAt(m_pointer.toPoint());
    if (!to || !to->isEnabled() || (former && (to == former || former->isAncestorOf(to)))
        || (QApplication::activeModalWidget() && to->window() != QApplication::activeModalWidget()))
        return;
    const QPointF local = to->mapFromGlobal(m_pointer);
    QMouseEvent move(QEvent::MouseMove, local, local, m_pointer, Qt::NoButton, m_buttons, m_modifiers);
    QCoreApplication::sendEvent(to, &move);
}

void MouseCapture::takeAway()
{
    QWidget *h = m_holder.data();
    if (!h)
        return;
    watch(h, false);
    m_holder.clear();
    if (QWidget::mouseGrabber() == h)
        h->releaseMouse();
}

void MouseCapture::watch(QWidget *holder, bool on)
{
    if (on) {
        holder->installEventFilter(this);
        m_window = holder->window();
        if (m_window != holder)
            m_window->installEventFilter(this);
        // Another window coming up (the about window a toolbar button
        // opened) takes the capture away at once: until its window lost the
        // activation, which the window manager tells later, the button's grab
        // took the click meant for the new window.
        qApp->installEventFilter(this);
    } else {
        holder->removeEventFilter(this);
        if (m_window && m_window != holder)
            m_window->removeEventFilter(this);
        qApp->removeEventFilter(this);
        m_window.clear();
    }
}

bool MouseCapture::eventFilter(QObject *watched, QEvent *event)
{
    // Where the pointer is, as the holder's last move tells.
    if (event->type() == QEvent::MouseMove && watched == m_holder) {
        const auto *e = static_cast<QMouseEvent *>(event);
        m_pointer = e->globalPosition();
        m_buttons = e->buttons();
        m_modifiers = e->modifiers();
        m_pointerKnown = true;
    }
    if (m_holder) {
        bool gone = false;
        switch (event->type()) {
        case QEvent::WindowBlocked:
        case QEvent::WindowDeactivate:
            gone = (watched == m_window);
            break;
        case QEvent::Hide:
            gone = watched == m_holder || watched == m_window;
            break;
        case QEvent::Show: {
            const auto *w = qobject_cast<const QWidget *>(watched);
            const Qt::WindowType type = w ? w->windowType() : Qt::Widget;
            gone = w && w->isWindow() && w != m_window && (type == Qt::Window || type == Qt::Dialog);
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
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
