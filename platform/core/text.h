#pragma once
// The runtime's Trim: removes leading and/or trailing blanks (character 32
// only; tabs and full-width blanks stay). A null text stays null.
#include <QString>

namespace text {
QString trimBlanks(const QString &s, bool leading = true, bool trailing = true);
}
