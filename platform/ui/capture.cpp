#include "platform/ui/capture.h"

#include <QEvent>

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
    takeAway();
    return true;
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
    } else {
        holder->removeEventFilter(this);
        if (m_window && m_window != holder)
            m_window->removeEventFilter(this);
        m_window.clear();
    }
}

bool MouseCapture::eventFilter(QObject *watched, QEvent *event)
{
    if (m_holder) {
        bool gone = false;
        switch (event->type()) {
        case QEvent::WindowBlocked:
        case QEvent::WindowDeactivate:
            gone = (watched == m_window);
            break;
        case QEvent::Hide:
            gone = true;
            break;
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
