#include "platform/ui/window.h"
#include "platform/core/runtime.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHash>
#include <QTimer>

Window::Window(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void Window::openWindow()
{
    if (!m_opened) {
        m_opened = true;
        runtime::guarded([this] { onOpen(); });
        Q_EMIT opened();
    }
    if (!isVisible() && (!testAttribute(Qt::WA_WState_ExplicitShowHide) || m_reopened))
        show();
    m_reopened = false;
}

void Window::setKept(bool on)
{
    m_kept = on;
    setAttribute(Qt::WA_DeleteOnClose, !on);
}

bool Window::reopen()
{
    if (!m_kept || !m_closed)
        return false;
    m_closed = false;
    m_opened = false;
    m_reopened = true;
    runtime::guarded([this] { reopening(); });
    return true;
}

bool Window::closeWindow()
{
    if (!m_kept || !isWindow())
        return close();
    // The close event without Qt's window close, which would destroy the
    // window-system window once the event is accepted.
    QCloseEvent event;
    QCoreApplication::sendEvent(this, &event);
    if (!event.isAccepted())
        return false;
    hide();
    return true;
}

void Window::closeEvent(QCloseEvent *event)
{
    bool allow = true;
    runtime::guarded([&] { allow = closeQuery(); });
    if (!allow) {
        event->ignore();
        return;
    }
    runtime::guarded([this] { onClose(); });
    m_closed = true;
    if (m_timer)
        m_timer->stop();
    Q_EMIT closed();
    event->accept();
}

void Window::Timer(double seconds)
{
    if (seconds <= 0) {
        if (m_timer)
            m_timer->stop();
        return;
    }
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, [this] { runtime::guarded([this] { onTimer(); }); });
    }
    m_timer->start(qRound(seconds * 1000));
}

bool Window::timerActive() const
{
    return m_timer && m_timer->isActive();
}

int Window::timerIntervalMs() const
{
    return timerActive() ? m_timer->interval() : 0;
}

namespace ui {

void giveKeys(QWidget *w, Qt::FocusReason reason)
{
    if (!w)
        return;
    if (w->isWindow()) {
        // A window takes the keys into a field of its own, as SetFocus on a
        // window does: the one that had them last, else the first in its
        // tab order.
        QWidget *field = w->focusWidget();
        if (!field || field == w) {
            field = nullptr;
            for (QWidget *n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
                if (n->window() == w && (n->focusPolicy() & Qt::TabFocus) && n->isVisibleTo(w) && n->isEnabled()) {
                    field = n;
                    break;
                }
        }
        if (field)
            w = field;
    }
    QWidget *top = w->window();
    if (top->isVisible() && !top->isActiveWindow()) {
        top->raise();
        top->activateWindow();
    }
    // Set also while the activation is on its way: the window gives its
    // focus widget the keys once it is active.
    w->setFocus(reason);
}

} // namespace ui

namespace windows {

void waitUntilClosed(QWidget *w)
{
    if (!w)
        return;
    // A window already closed (or closed by its own open event) is hidden.
    if (!w->isVisible())
        return;
    QEventLoop loop;
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (auto *win = qobject_cast<Window *>(w))
        QObject::connect(win, &Window::closed, &loop, &QEventLoop::quit);
    loop.exec();
}

namespace {
QHash<QString, QPointer<Window>> &byName()
{
    static QHash<QString, QPointer<Window>> h;
    return h;
}
QHash<QString, Factory> &factories()
{
    static QHash<QString, Factory> h;
    return h;
}
} // namespace

void remember(Window *w)
{
    byName().insert(w->className(), w);
}

void rememberAs(const QString &className, Window *w)
{
    byName().insert(className, w);
}

Window *find(const QString &className)
{
    Window *w = byName().value(className).data();
    return w && !w->isClosed() ? w : nullptr;
}

void registerFactory(const QString &className, Factory factory)
{
    factories().insert(className, std::move(factory));
}

Window *openByName(const QString &className)
{
    return openByName(className, {});
}

Window *openByName(const QString &className, const std::function<void(Window *)> &prepare)
{
    if (Window *w = find(className)) {
        w->show();
        w->raise();
        w->activateWindow();
        return w;
    }
    if (Window *kept = byName().value(className).data(); kept && kept->reopen()) {
        if (prepare)
            prepare(kept);
        kept->openWindow();
        return kept;
    }
    const Factory f = factories().value(className);
    if (!f)
        throw RuntimeError(RuntimeErrorCode::UnknownObjectType, QString(), className);
    Window *w = f();
    w->setClassName(className);
    remember(w);
    if (prepare)
        prepare(w);
    w->openWindow();
    return w;
}

bool hasFactory(const QString &className)
{
    return static_cast<bool>(factories().value(className));
}

} // namespace windows
