#pragma once
// The checks on a text typed or pasted into a data-entry column, before it is
// taken: what the database or the printed form would silently change is
// refused with a message naming the column.

#include <QString>
#include <QVariant>

struct stru_column;

namespace dataentry {

// The message that refuses text (whose value is value) in column r, or a null
// text when it may be taken:
// - a control character other than tab, line feed and carriage return (the
//   database driver would store a text cut at a NUL);
// - a number with more whole digits than the column's dictionary width
//   leaves beside its decimals (the printed forms show every digit of those).
QString typedTextFault(const stru_column &r, const QString &text, const QVariant &value);

// True when text holds a control character other than tab, line feed and
// carriage return: no text of the program may keep one.
bool hasControlCharacter(const QString &text);

} // namespace dataentry
