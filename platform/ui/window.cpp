#include "platform/ui/window.h"
#include "platform/core/runtime.h"
#include "platform/ui/activation.h"
#include "platform/ui/keys.h"
#include "platform/ui/modality.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

Window::Window(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

Window::~Window() = default;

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

void Window::placeInside(QWidget *owner, int layer)
{
    if (!owner || owner == this)
        return;
    m_inside = true;
    m_layer = layer;
    // Painted whole like a window of its own: nothing of the owner or of a
    // window under it shows through where its controls leave the ground bare.
    setAutoFillBackground(true);
    if (parentWidget() == owner && !isWindow())
        return;
    const bool shown = !isHidden();
    const QRect place = geometry();
    // Qt::Widget: no window-system window, and no window flag (frame, tool,
    // stay-on-top) that would make one.
    setParent(owner, Qt::Widget);
    setGeometry(place);
    if (shown)
        show();
    // Put last among the owner's children, it lies over the windows of the
    // higher layers: they go back above it.
    raiseHigherLayers();
}

void Window::setVisible(bool visible)
{
    const bool comingUp = visible && m_inside && isHidden();
    // Lifted before the window goes: the window manager gives the focus back
    // to the owner as it takes this window away. (A modal window fences the
    // others through the modal watch, platform/ui/modality.h.)
    if (!visible)
        m_fence.reset();
    // A window at work for its owner hands the activation back to it (or
    // to the other window at work for it) before it goes: the window
    // manager would give it to the window focused before (the help, lying
    // under the main window since the user clicked there), and a request
    // after that loses to it on a busy machine. openbox refuses the
    // program's own request for the main window when the help was focused
    // since it: the hand-back is asked as the user's act (the user closed
    // this window). Qt may not have heard yet
    // that this one is the active one; a window the user put to work
    // elsewhere keeps the activation.
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QWidget *active = QApplication::activeWindow();
    if (!visible && m_fencesOwner && isWindow() && owner && owner->isVisible() && isVisible()
        && (!active || active == this || active == owner) && !QApplication::activeModalWidget()) {
        QWidget *to = owner;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<Window *>(t); w && w != this && w->fencesOwner() && w->isVisible()
                                                     && w->parentWidget() && w->parentWidget()->window() == owner)
                to = w;
        to->activateWindow();
        ui::activation::handBackTo(to);
    }
    QWidget::setVisible(visible);
    if (visible)
        fenceOwner();
    if (comingUp) {
        raise();
        // Already last among the owner's children, raise() tells nobody.
        raiseHigherLayers();
    }
    // A page shown covers the one under it, which may hold the keys; one
    // hidden may uncover the field named for it.
    if (m_inside)
        ui::keys::settle();
}

void Window::fenceOwner()
{
    // Minimised, it leaves its owner free: the window manager may show the
    // owner without it, and the owner would take no keys.
    if (!m_fencesOwner || !isWindow() || !isVisible() || isMinimized() || !parentWidget())
        m_fence.reset();
    else if (!m_fence)
        m_fence = std::make_unique<ui::FocusFence>(QList<QWidget *>{parentWidget()->window()});
}

void Window::setDialogButtons(QPushButton *ok, QPushButton *cancel)
{
    m_ok = ok;
    m_cancel = cancel;
    for (QPushButton *b : {ok, cancel})
        if (b)
            b->setAutoDefault(true);
    if (ok)
        ok->setDefault(true);
}

void Window::keyPressEvent(QKeyEvent *event)
{
    // The keys no control of the window took (a drop-down list or a radio
    // button ignores Enter and Escape).
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        QPushButton *button = nullptr;
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            button = m_ok;
        else if (event->key() == Qt::Key_Escape)
            button = m_cancel;
        if (button) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

bool Window::event(QEvent *event)
{
    if (event->type() == QEvent::ZOrderChange && m_inside) {
        raiseHigherLayers();
        ui::keys::settle();
    }
    if (event->type() == QEvent::WindowStateChange && m_fencesOwner && isWindow()) {
        fenceOwner();
        // Shown again, it is the window at work: the keys come back here
        // (its owner takes none), unless a box over it has them.
        const bool wasMinimised =
            static_cast<QWindowStateChangeEvent *>(event)->oldState().testFlag(Qt::WindowMinimized);
        if (wasMinimised && m_fence && !QApplication::activeModalWidget())
            activateWindow();
    }
    return QWidget::event(event);
}

namespace {

// The windows inside `parent` of a layer above `layer`, lowest first, each
// layer in its present order.
QList<Window *> windowsAbove(const QWidget *parent, int layer)
{
    QList<Window *> found;
    for (QObject *o : parent->children())
        if (auto *w = qobject_cast<Window *>(o); w && w->isInsideOwner() && w->layer() > layer)
            found << w;
    std::stable_sort(found.begin(), found.end(), [](Window *a, Window *b) { return a->layer() < b->layer(); });
    return found;
}

} // namespace

namespace {

bool hasWindowsInside(const QWidget *w)
{
    for (const QObject *o : w->children())
        if (const auto *inside = qobject_cast<const Window *>(o); inside && inside->isInsideOwner())
            return true;
    return false;
}

} // namespace

void Window::raiseHigherLayers()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const QList<Window *> above = windowsAbove(parent, m_layer);
    for (Window *w : above)
        if (!w->isHidden() && !w->onTopOfItsLayer())
            w->raise();
}

bool Window::onTopOfItsLayer() const
{
    const QWidget *parent = parentWidget();
    if (!parent || !m_inside)
        return false;
    const QObjectList &siblings = parent->children();
    for (qsizetype i = siblings.size() - 1; i >= 0; --i) {
        QObject *o = siblings.at(i);
        if (o == this)
            return true;
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow() || w->isHidden())
            continue;
        const auto *win = qobject_cast<Window *>(w);
        if (!win || !win->isInsideOwner() || win->layer() <= m_layer)
            return false;
    }
    return false;
}

void Window::bringToTop()
{
    if (m_inside && onTopOfItsLayer())
        return;
    raise();
}

bool Window::focusNextPrevChild(bool next)
{
    // Qt asks for the next field when the one holding the keys is hidden or
    // disabled:
    // where they go is the key owner's to say, not the Tab order's.
    if (QWidget *held = QApplication::focusWidget(); held && (!held->isVisible() || !held->isEnabled())
                                                     && (held == this || isAncestorOf(held))
                                                     && ui::keys::fieldHidden(held))
        return true;
    if (!m_inside && !hasWindowsInside(this))
        return QWidget::focusNextPrevChild(next);
    // The next (or prior) field of this window in the focus chain, wrapping
    // round as a window's own chain does; the owner's fields and those of
    // the windows inside this one are not in it.
    QWidget *from = focusWidget();
    if (!from || !isAncestorOf(from))
        from = this;
    QWidget *w = from;
    do {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w != this && windows::windowOf(w) == this && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus
            && !w->focusProxy() && w->isVisibleTo(this) && w->isEnabled()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (w && w != from);
    return false;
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

void showInFront(QWidget *w)
{
    if (!w)
        return;
    if (w->isWindow() && w->isMinimized())
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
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
        showInFront(w);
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

QWidget *frontOf(QWidget *w)
{
    if (!w)
        return w;
    for (QWidget *t : QApplication::topLevelWidgets()) {
        auto *win = qobject_cast<Window *>(t);
        if (win && win != w && win->fencesOwner() && win->isVisible() && !win->isMinimized() && win->parentWidget()
            && win->parentWidget()->window() == w)
            return frontOf(win);
    }
    return w;
}

bool hasFactory(const QString &className)
{
    return static_cast<bool>(factories().value(className));
}

bool isProgramWindow(const QWidget *w)
{
    if (!w)
        return false;
    if (w->isWindow())
        return true;
    const auto *win = qobject_cast<const Window *>(w);
    return win && win->isInsideOwner();
}

QWidget *windowOf(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (isProgramWindow(p))
            return p;
    return nullptr;
}

} // namespace windows
