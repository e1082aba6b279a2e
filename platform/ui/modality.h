#pragma once
// While a modal window (a box, a modal window of the window base, a file
// dialog) is open, the program's windows it blocks refuse the window system's
// input focus: a click on one of them (the main window's toolbar or page, an
// exchange window, the wait window) makes the window manager offer the focus,
// which Qt hands on to the modal window, instead of giving it to the window
// clicked. Otherwise the X server's focus went to the blocked window for a
// moment at every click, keys typed then were lost (Qt drops a blocked
// window's keys), and a busy program could be left with the focus in a window
// that takes no input while the box waited for keys that never came.
//
// One watch does it for every kind of modal window (modality::watch): it
// fences a window when Qt blocks it and lifts the fence when Qt unblocks it,
// which Qt does before the modal window is mapped and before it is unmapped,
// so that the window manager gives the focus back to the window under it as
// it removes the modal window.
//
// A window that works for its owner without blocking it (an exchange window
// beside the main window) fences its owner alone (FocusFence): a click on the
// owner's toolbar acts, but the keys stay in the window at work.

#include <QList>
#include <QPointer>
#include <QWindow>

class QWidget;

namespace ui {

class FocusFence
{
public:
    // Fences these shown windows (a window's owner while it works for it).
    explicit FocusFence(const QList<QWidget *> &windows);
    explicit FocusFence(const QList<QWindow *> &windows);
    ~FocusFence() { lift(); }
    FocusFence(const FocusFence &) = delete;
    FocusFence &operator=(const FocusFence &) = delete;

    // The fenced windows take the focus again; once only.
    void lift();

private:
    void fence(QWindow *w);
    QList<QPointer<QWindow>> m_fenced;
};

namespace modality {

// Starts the one watch over the program's modal windows (once, after the
// application object is made): the windows a modal window blocks are fenced
// while it blocks them, and a modal window or a dialog that the window
// manager minimises (or maximises) is put back at once with the activation. The window manager
// hides a minimised window's owners with it, so nothing of the program would
// be left to click, and no key reaches a box nobody sees.
void watch();

} // namespace modality

} // namespace ui
