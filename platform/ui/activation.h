#pragma once
// Keeps Qt's idea of the active window in step with the X server's input
// focus. Qt takes a window for active as soon as it asks the window manager
// to activate it (it hears its own request), also when the window manager
// refuses; when that window goes, Qt has no active window while the X focus
// is still in another window of the program, and no focus event will ever
// tell it otherwise: nothing of the program seemed to have the keys. When Qt
// is left with no active window, the X server is asked where the focus is,
// and a window of the program that holds it is made Qt's active one again.
// Nothing is done while the focus is in another program's window, or
// without an X server (the offscreen platform).
//
// A click on a window that an exchange window keeps from the focus (the
// main window behind it) gives the activation to that exchange window, as a
// click behind a box gives it to the box: it stayed where it was before,
// also in the help window the click had just put under the main window.

class QWidget;

namespace ui::activation {

// Starts keeping them in step (once; later calls do nothing).
void keepInStep();

// Asks the window manager to activate the top-level window `to` as the
// user's own act. For the window an exchange window hands back to as the
// user closes it: openbox refuses the program's plain request for the main
// window there, and on the unmap gives the focus to the window focused
// before (the help, lying under the main window). Nothing without an X
// server.
void handBackTo(QWidget *to);

// The window that the user's last press, on a window an exchange window
// fences, handed the activation to, until Qt takes a window for the active
// one after it; else null. The window the user works in while the window
// manager's answer is on its way: a command clicked on the main window's
// toolbar opens its box before Qt hears of the activation, and Qt still
// takes the window active before the press (the help) for the active one.
QWidget *handedTo();

} // namespace ui::activation
