#pragma once
// Keys as the data-window events see them: the key code is the virtual-key
// code the scripts compare with (13 Enter, 9 Tab, 38 Up, ...), the key-state
// flags are 1 for Shift and 2 for Control (3 for both). The keypad Enter key
// is Enter.

#include <QKeyEvent>

namespace dwkeys {

enum : int {
    Back = 8,
    Tab = 9,
    Enter = 13,
    Shift = 16,
    Control = 17,
    Alt = 18,
    Escape = 27,
    Space = 32,
    PageUp = 33,
    PageDown = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Insert = 45,
    Delete = 46,
    F1 = 112,
};

enum : int { ShiftFlag = 1, ControlFlag = 2 };

// The virtual-key code of a Qt key event; 0 for keys without one.
int keyCode(const QKeyEvent *e);
// The key-state flags of the event's modifiers (the keypad flag is not one).
int keyFlags(Qt::KeyboardModifiers m);

} // namespace dwkeys
