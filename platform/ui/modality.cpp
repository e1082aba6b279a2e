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

void FocusFence::fence(QWindow *w)
{
    if (!w || !w->isVisible() || w->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return;
    const Qt::WindowType type = w->type();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
        return;
    // Only the native window's flags change: the widget keeps its own, so
    // nothing is hidden or made anew.
    w->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    m_fenced << w;
}

void FocusFence::lift()
{
    for (const QPointer<QWindow> &w : std::as_const(m_fenced))
        if (w)
            w->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    m_fenced.clear();
}

} // namespace ui
