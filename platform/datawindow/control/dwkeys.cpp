/*
 * Translates a Qt key event into the numeric key code and modifier flags that the data-window
 * events compare with. keyCode maps digit, letter and function-key ranges arithmetically and the
 * other named keys through the header's constants, while keyFlags folds Shift and Control into a
 * bit set.
 */
#include "platform/datawindow/control/dwkeys.h"

namespace dwkeys {

int keyCode(const QKeyEvent *e)
{
    const int k = e->key();
    const bool keypad = e->modifiers().testFlag(Qt::KeypadModifier);
    // Digits split on the keypad modifier: Qt::Key_5 gives 53 from the top row and 101 from the
    // keypad.
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return keypad ? 96 + (k - Qt::Key_0) : 48 + (k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 65 + (k - Qt::Key_A);
    // Function keys count on from F1 = 112, so F12 gives 123.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Enter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return Tab;
    case Qt::Key_Backspace:
        return Back;
    case Qt::Key_Escape:
        return Escape;
    case Qt::Key_Space:
        return Space;
    case Qt::Key_PageUp:
        return PageUp;
    case Qt::Key_PageDown:
        return PageDown;
    case Qt::Key_End:
        return End;
    case Qt::Key_Home:
        return Home;
    case Qt::Key_Left:
        return Left;
    case Qt::Key_Up:
        return Up;
    case Qt::Key_Right:
        return Right;
    case Qt::Key_Down:
        return Down;
    case Qt::Key_Insert:
        return Insert;
    case Qt::Key_Delete:
        return Delete;
    case Qt::Key_Shift:
        return Shift;
    case Qt::Key_Control:
        return Control;
    case Qt::Key_Alt:
        return Alt;
    case Qt::Key_Asterisk:
        // Off the keypad, asterisk and plus give 0, the same as keys with no code.
        return keypad ? 106 : 0;
    case Qt::Key_Plus:
        return keypad ? 107 : 0;
    case Qt::Key_Minus:
        return keypad ? 109 : 189;
    case Qt::Key_Period:
        return keypad ? 110 : 190;
    case Qt::Key_Slash:
        return keypad ? 111 : 191;
    default:
        return 0;
    }
}

int keyFlags(Qt::KeyboardModifiers m)
{
    int f = 0;
    if (m.testFlag(Qt::ShiftModifier))
        f |= ShiftFlag;
    if (m.testFlag(Qt::ControlModifier))
        f |= ControlFlag;
    return f;
}

} // namespace dwkeys
