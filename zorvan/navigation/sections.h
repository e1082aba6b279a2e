#pragma once
// The section keys of the tree and the pages they open, the numbers in list
// labels and the project tables. What each award kind holds is in
// zorvan/kinds/awardkinds.h.

#include <QList>
#include <QString>
#include <QStringList>

namespace navigation {

// A section key (any case) to the class of its page; null for no known key.
QString pageOfKey(const QString &key);
// The number column a list key locates its rows by ("ry_no", "dw_no",
// "zj_no"), or null for the other keys.
QString numberColumnOfKey(const QString &key);

// The whole number a list entry's label begins with (its leading blanks and
// digits, however many); 0 when it begins with anything else.
int leadingNumber(const QString &label);

// The seventeen project tables of a year, in the delete's order.
const QStringList &projectTables();

} // namespace navigation
