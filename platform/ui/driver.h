#pragma once
// The test driver: lets a test drive the real program through its windows.
// Off unless the environment variable TESSALY_DRIVER names a local socket on
// which a test listens; the program then connects to it at start, answers
// message boxes and file dialogs by script (ui::script), and takes commands.
// With TESSALY_DRIVER_BOXES=shown the boxes are shown for real (a test on a
// real desktop answers them with the keyboard) and reported as they appear;
// with TESSALY_DRIVER_DIALOGS=shown the file dialogs too.
//
// Protocol: one JSON object per line, both ways.
//   request  {"id": n, "cmd": "...", ...}
//   reply    {"id": n, "ok": true|false, "error": "...", ...}
//   event    {"event": "box", "title", "text", "icon", "buttons", "answer"}
//            (sent as each box is answered, before the program goes on)
//
// A window is named by its class ("w_login") or its object name (also a window
// placed inside its owner); a control by the path of object names below it
// ("ole_quorind/cb_login"; "" = the window).
//
//   windows                          -> {"windows": [{class, name, title, visible, active}]}
//   wait_window {window, timeout, gone?}  replies when it is shown (gone: when no
//                                    such window is shown), else ok=false
//   get {window, path}               -> {class, text, title, enabled, visible, focused (a window's focus widget),
//                                        checked, items, current, focus, focusWithin (the focus is in it),
//                                        geometry (on the screen: x, y, width,
//                                        height), winid (its window's native id, "0" when it has none)}
//   get {window, path, row, column}  a data window's cell: text is its value
//                                    (column by name or number), shown as the
//                                    cell shows it, cell its place on the screen
//   get {window, path, item}         a tree's item by its label: cell its place on the screen, when in sight;
//                                    a tree without item: text and data of its current item
//   focus                            -> {active (the active window), activeWinid, widget (class and name of
//                                        the focus widget), path (names from its window down), window, winid
//                                        (the native window the keys must reach), popup; of a multi-line
//                                        editor cursor, anchor (the selection's other end) and scrolled;
//                                        visible, enabled and shown (the screen shows it: nothing covers it)
//                                        of the focus widget, covered (what lies over it); boxes (the
//                                        message boxes on the screen)}
//   editors {window, path?}          -> {editors: [{path, class, text, selected, focus, readOnly}]}: the
//                                        text fields the window shows (not those of windows inside it)
//   at {x, y, window?, path?}        -> {widget, widgets, window, blocked, capture, within, reached}: the
//                                        widget the screen shows at that point (widgets: it and the widgets
//                                        it lies in, up to its window), whether a modal window blocks it,
//                                        the mouse capture's holder; within: it is the control named or
//                                        inside it, reached: and not blocked
//   grab {window, path}              -> {png (base64)}: the control as it paints itself
//   get {window, path, object}       a data window's text object: text is what it shows, cell
//                                    its place on the screen (in the current row)
//   click {window, path, item}       a tree's item by its label, by the mouse
//   click {window, path, row, column}  a data window's cell, by the mouse
//   click {window, path, x?, y?, double?}  presses the control: a button by
//                                    click(); other controls, a point (x, y in
//                                    the control) or a double click by mouse
//                                    events at the centre or that point, sent
//                                    to the deepest child there
//   select {window, path, index | text}   the user's choice in a list box
//   key {window?, path?, key}        one key (Return, Tab, Escape, Up, Down,
//                                    Left, Right, PageUp, PageDown, Home, End,
//                                    Delete, Backspace, Space, F1..F12), with
//                                    modifiers before it ("ctrl+Return"), to the
//                                    control, else the focused control
//   type {window?, path?, text}      the text, one key event per character
//   close {window}                   the window's close box
//   answer {buttons: [n, ...]}       answers for the next message boxes
//   paths {paths: ["/x", ""]}        answers for the next file dialogs ("" cancels)
//   boxes                            -> {"boxes": [...]} every box so far
//   dialogs                          -> {"dialogs": [...]} every file dialog so far
//   quit                             ends the event loop (the run ends normally)
// Actions (click, select, key, type, close, quit) are acknowledged first and
// run right after, so a control that opens a modal window does not hold up
// the reply; follow them with wait_window or get.

#include <QObject>
#include <memory>

namespace ui::driver {

// Connects when TESSALY_DRIVER is set: the driver, which drives the program
// while the caller keeps it (the program for its whole run, a test for the
// test). Null when it is not set or the connection failed (the program then
// runs undriven and says so on stderr).
std::unique_ptr<QObject> installFromEnvironment();

} // namespace ui::driver
