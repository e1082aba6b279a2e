/*
 * setPointer and WaitCursor share Qt's one stack of override cursors: each HourGlass call and each
 * WaitCursor pushes one wait cursor.
 */
#pragma once
// The mouse pointer of long work: the hourglass while it runs.
#include <QApplication>
#include <QCursor>

namespace ui {
enum class Pointer { Arrow, HourGlass };
inline void setPointer(Pointer p)
{
    // Arrow pops every override at once, those of live WaitCursor objects too.
    if (p == Pointer::HourGlass)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
}
