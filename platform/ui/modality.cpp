#include "platform/ui/modality.h"

#include <QGuiApplication>
#include <QWidget>

namespace ui {

FocusFence::FocusFence(const QWidget *modal)
{
    const QWindow *own = modal ? modal->windowHandle() : nullptr;
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (w != own)
            fence(w);
}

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

namespace {

// How many fences hold a window, kept on the window itself: fences overlap
// (a box over an exchange window, the import window opened before the
// export window closes), and a window takes the focus again only when the
// last one is lifted. The count goes with its window: a window made later
// where a fenced one was in memory starts unfenced.
constexpr const char *kHolds = "_tessaly_fence_holds";

} // namespace

void FocusFence::fence(QWindow *w)
{
    if (!w || !w->isVisible())
        return;
    const Qt::WindowType type = w->type();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
        return;
    // A window that takes no focus of its own (a wait window) is left alone.
    const int held = w->property(kHolds).toInt();
    if (held == 0 && w->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return;
    w->setProperty(kHolds, held + 1);
    // Only the native window's flags change: the widget keeps its own, so
    // nothing is hidden or made anew.
    if (held == 0)
        w->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    m_fenced.append(w);
}

void FocusFence::lift()
{
    // A window gone meanwhile took its count with it.
    for (const QPointer<QWindow> &w : std::as_const(m_fenced)) {
        const int held = w ? w->property(kHolds).toInt() : 0;
        if (held <= 0)
            continue;
        w->setProperty(kHolds, held > 1 ? QVariant(held - 1) : QVariant());
        if (held == 1)
            w->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    }
    m_fenced.clear();
}

} // namespace ui
