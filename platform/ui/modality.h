#pragma once
// While a modal window (a box, a modal dialog) is open, the program's other
// top-level windows refuse the window system's input focus: a click on one
// of them (the main window's toolbar or page, an exchange window, the wait
// window) makes the window manager offer the focus, which Qt hands on to the
// modal window, instead of giving it to the window clicked. Otherwise the X
// server's focus went to the blocked window for a moment at every click, keys
// typed then were lost (Qt drops a blocked window's keys), and a busy program
// could be left with the focus in a window that takes no input while the box
// waited for keys that never came.
//
// A window that works for its owner without blocking it (an exchange window
// beside the main window) fences its owner alone: a click on the owner's
// toolbar acts, but the keys stay in the window at work.
//
// The fence is lifted before the modal window goes (setVisible(false) of the
// window that holds it), so that the window manager can give the focus back
// to the window under it as it removes the modal window.

#include <QList>
#include <QPointer>
#include <QWindow>

class QWidget;

namespace ui {

class FocusFence
{
public:
    // Fences every shown top-level window of the program but `modal` and the
    // windows that take no focus anyway.
    explicit FocusFence(const QWidget *modal);
    // Fences these windows only (a window's owner while it works for it).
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

} // namespace ui
