#include "platform/ui/modality.h"

#include <QGuiApplication>
#include <QHash>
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

namespace {

// How many fences hold each window: fences overlap (a box over an exchange
// window, the import window opened before the export window closes), and a
// window takes the focus again only when the last one is lifted.
QHash<const QWindow *, int> &holds()
{
    static QHash<const QWindow *, int> h;
    return h;
}

} // namespace

void FocusFence::fence(QWindow *w)
{
    if (!w || !w->isVisible())
        return;
    const Qt::WindowType type = w->type();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
        return;
    // A window that takes no focus of its own (a wait window) is left alone.
    const auto held = holds().find(w);
    if (held == holds().end() && w->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return;
    // Only the native window's flags change: the widget keeps its own, so
    // nothing is hidden or made anew.
    if (held == holds().end()) {
        holds().insert(w, 1);
        w->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    } else {
        ++held.value();
    }
    m_fenced.append(Fenced{w, w});
}

void FocusFence::lift()
{
    for (const Fenced &f : std::as_const(m_fenced)) {
        const auto it = holds().find(f.key);
        if (it == holds().end() || --it.value() > 0)
            continue;
        holds().erase(it);
        if (f.window)
            f.window->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    }
    m_fenced.clear();
}

} // namespace ui
