#pragma once
// The window functions of the application object's global external functions
// that the program calls, on Qt windows: a "window handle" is the widget.

#include <QtGlobal>

class QWidget;

namespace winapi {
inline constexpr quint32 HWND_TOPMOST = 4294967295u;   // -1
inline constexpr quint32 HWND_NOTOPMOST = 4294967294u; // -2
inline constexpr quint32 SWP_NOSIZE = 0x1;
inline constexpr quint32 SWP_NOMOVE = 0x2;
inline constexpr quint32 SWP_NOZORDER = 0x4;
inline constexpr quint32 SWP_NOACTIVATE = 0x10;
inline constexpr quint32 SWP_SHOWWINDOW = 0x40;
inline constexpr quint32 SWP_HIDEWINDOW = 0x80;
inline constexpr quint32 GWL_STYLE = 4294967280u; // -16
inline constexpr quint32 WS_BORDER = 0x00800000u;
inline constexpr quint32 WS_CAPTION = 0x00C00000u;
} // namespace winapi

// Places a top-level window. insertAfter HWND_TOPMOST keeps it above the
// program's other windows (Qt::WindowStaysOnTopHint) and raises it without
// taking the focus; x, y and cx, cy are pixels unless SWP_NOMOVE / SWP_NOSIZE.
// Answers 1, or 0 for a null window.
int SetWindowPos(QWidget *hwnd, quint32 insertAfter, int x, int y, int cx, int cy, quint32 flags);
// GWL_STYLE only: a style without the caption bits makes the window
// frameless (it draws its own border). Answers the previous style.
quint32 SetWindowLongA(QWidget *hwnd, quint32 index, quint32 newValue);
// Brings the window to the front without taking the focus.
int BringWindowToTop(QWidget *hwnd);
