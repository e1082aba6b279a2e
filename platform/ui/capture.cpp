#include "platform/ui/capture.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWindow>

namespace ui {

namespace {

// A click that the X server sent to the holder's window under the capture's
// grab, while the program had yet to hear the move that gave the capture up:
// the pointer had gone on to another window of the program (the import
// window's 关闭, after 新增项目 behind it, whose button kept the pointer), and
// the click was already on its way when the grab went. Windows routes a
// queued click by the capture when the program reads it; the X server did so
// when it came. The press, and what follows it until the release, goes to the
// window the pointer is over, as without the grab.
class Leftovers : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
             && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
            || !event->spontaneous() || !watched->isWindowType())
            return false;
        auto *from = static_cast<QWindow *>(watched);
        const auto *e = static_cast<QMouseEvent *>(event);
        if (type == QEvent::MouseButtonPress) {
            m_from = from;
            m_to = under(from, e->globalPosition().toPoint());
            if (!m_to)
                return false;
            if (!m_to->isActive() && !m_to->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
                m_to->requestActivate();
        } else if (!m_to || from != m_from) {
            return false;
        }
        QWindow *to = m_to.data();
        if (type == QEvent::MouseButtonRelease && !e->buttons()) {
            m_to.clear();
            m_from.clear();
        }
        const QPointF local = to->mapFromGlobal(e->globalPosition());
        QMouseEvent moved(type, local, local, e->globalPosition(), e->button(), e->buttons(), e->modifiers(),
                          e->pointingDevice());
        moved.setTimestamp(e->timestamp());
        if (type == QEvent::MouseButtonPress)
            focusOnPress(to, e->globalPosition().toPoint());
        QCoreApplication::sendEvent(to, &moved);
        return true;
    }

private:
    // The window of the program the pointer is over, when it is not the one
    // the press came to and nothing else holds the mouse; null otherwise.
    static QWindow *under(const QWindow *from, const QPoint &at)
    {
        if (QWidget::mouseGrabber() || QApplication::activePopupWidget())
            return nullptr;
        QWindow *to = QGuiApplication::topLevelAt(at);
        if (!to || to == from || !to->isVisible() || to->type() == Qt::ToolTip || to->type() == Qt::Popup
            || to->flags().testFlag(Qt::WindowTransparentForInput))
            return nullptr;
        // A window a modal window blocks takes no click, whichever way it came.
        const QWidget *modal = QApplication::activeModalWidget();
        return !modal || modal->windowHandle() == to ? to : nullptr;
    }
    // The window system's press gives the focus by the widgets' focus policy;
    // one handed on here does not.
    static void focusOnPress(const QWindow *to, const QPoint &at)
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() != to)
                continue;
            QWidget *w = top->childAt(top->mapFromGlobal(at));
            for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
                if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
                    w->setFocus(Qt::MouseFocusReason);
                    break;
                }
            return;
        }
    }
    QPointer<QWindow> m_from;
    QPointer<QWindow> m_to;
};

} // namespace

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
    static const bool watching = [] {
        qApp->installEventFilter(new Leftovers(qApp));
        return true;
    }();
    Q_UNUSED(watching);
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
