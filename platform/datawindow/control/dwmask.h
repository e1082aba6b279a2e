#pragma once
// Edit masks in the editor: the column's EditMask.Mask ("yyyy.mm", "!!!!",
// "###,##0.00") as what a QLineEdit understands. Reading the typed text back
// into a value is the engine's (dw::format::fromText with the mask).

#include "platform/datawindow/types.h"

#include <QString>

namespace dw::mask {

// The Qt input mask for a date, time or text mask; empty for a number mask,
// which the editor takes as free numeric input instead.
QString qtInputMask(const QString &editMask, ColumnType type);

// True for the mask of a number column.
bool isNumeric(ColumnType type);

// The text of a masked editor as the engine reads it: "" when no position was
// typed ("    .  "), else the displayed text with the blanks of untyped
// positions kept inside and trimmed at the ends.
QString typedText(const QString &displayText, const QString &qtMask);

} // namespace dw::mask
