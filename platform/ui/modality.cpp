#include "platform/ui/modality.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

// How many fences hold a window, kept on the window itself: fences overlap
// (a box over an exchange window, the import window opened before the
// export window closes), and a window takes the focus again only when the
// last one is lifted. The count goes with its window: a window made later
// where a fenced one was in memory starts unfenced.
constexpr const char *kHolds = "_tessaly_fence_holds";
// Set while the modal watch holds a window for the modal window that blocks it.
constexpr const char *kBlocked = "_tessaly_fence_blocked";

// One more fence on w; false when it takes none: a popup, or a window that
// takes no focus of its own (the wait window), which is left alone.
bool hold(QWindow *w)
{
    if (!w)
        return false;
    const Qt::WindowType type = w->type();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
        return false;
    const int held = w->property(kHolds).toInt();
    if (held == 0 && w->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return false;
    w->setProperty(kHolds, held + 1);
    // Only the native window's flags change: the widget keeps its own, so
    // nothing is hidden or made anew.
    if (held == 0)
        w->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    return true;
}

void release(QWindow *w)
{
    const int held = w ? w->property(kHolds).toInt() : 0;
    if (held <= 0)
        return;
    w->setProperty(kHolds, held > 1 ? QVariant(held - 1) : QVariant());
    if (held == 1)
        w->setFlag(Qt::WindowDoesNotAcceptFocus, false);
}

// What the window manager may not do to a window: a modal window keeps its
// form, and no dialog of the program (the award-and-year window, the exchange
// windows) stays minimised: none asks for a minimise button, and the window
// manager hides a minimised dialog's owner with it (openbox does), so with no
// task bar nothing would be left to bring it back.
Qt::WindowStates kept(const QWindow *w)
{
    if (w->isModal())
        return Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    return w->type() == Qt::Dialog ? Qt::WindowMinimized : Qt::WindowStates();
}

// Put out of its form by the window manager, such a window is put back and
// takes the activation.
void putBack(QWindow *w)
{
    const Qt::WindowStates undo = w ? w->windowStates() & kept(w) : Qt::WindowStates();
    if (!undo || !w->isVisible())
        return;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == w) {
            widget->setWindowState((widget->windowState() & ~undo) | Qt::WindowActive);
            return;
        }
    w->setWindowStates(w->windowStates() & ~undo);
    w->requestActivate();
}

class Watch : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::WindowBlocked && type != QEvent::WindowUnblocked && type != QEvent::WindowStateChange)
            || !watched->isWindowType())
            return false;
        auto *w = static_cast<QWindow *>(watched);
        if (!w->isTopLevel())
            return false;
        if (type == QEvent::WindowBlocked) {
            // Qt blocks the windows before the modal window is mapped, the
            // hidden ones too: one shown meanwhile is fenced as well.
            if (!w->property(kBlocked).toBool() && hold(w))
                w->setProperty(kBlocked, true);
        } else if (type == QEvent::WindowUnblocked) {
            // And unblocks them before it is unmapped: the window manager
            // then gives the focus back to the window under it.
            if (w->property(kBlocked).toBool()) {
                w->setProperty(kBlocked, QVariant());
                release(w);
            }
        } else if (w->windowStates() & kept(w)) {
            // Once Qt has told the window's widget of its new state.
            QTimer::singleShot(0, w, [w] { putBack(w); });
        }
        return false;
    }
};

} // namespace

FocusFence::FocusFence(const QList<QWidget *> &windows)
{
    for (QWidget *w : windows)
        if (w && w->isWindow())
            fence(w->windowHandle());
}

FocusFence::FocusFence(const QList<QWindow *> &windows)
{
    for (QWindow *w : windows)
        fence(w);
}

void FocusFence::fence(QWindow *w)
{
    if (w && w->isVisible() && hold(w))
        m_fenced.append(w);
}

void FocusFence::lift()
{
    // A window gone meanwhile took its count with it.
    for (const QPointer<QWindow> &w : std::as_const(m_fenced))
        release(w);
    m_fenced.clear();
}

namespace modality {

void watch()
{
    static QPointer<Watch> watching;
    if (watching || !qApp)
        return;
    watching = new Watch;
    watching->setParent(qApp);
    qApp->installEventFilter(watching);
}

} // namespace modality

} // namespace ui
