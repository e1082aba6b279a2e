#pragma once
// The arithmetic of the list pages, apart from any window: the next free row
// number, the labels of the row items in the section tree and the joined
// names of the summaries.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace lists {

using Number = std::optional<qint64>;

// The number a new row gets: 1 when 1 is free (or the list has no number),
// else the number after the first gap, else the largest plus one. Rows
// without a number are left out, so the result always is a number.
qint64 nextFreeNumber(const QList<Number> &numbers);

// The width of the number in the row labels of a list: the digits of its
// largest number, at least two, so that no number is ever cut.
int labelWidth(const QList<Number> &numbers);

// A row item's label: the number right-aligned to width (blanks for a row
// without a number), one blank, then the name without its leading and
// trailing blanks (empty for a null name). Labels of one width sort as their
// numbers do.
QString rowLabel(const Number &number, const QString &name, int width);

// The names joined by ",", in their order; null and blank names are left
// out, the others stand as they are.
QString joinNames(const QStringList &names);

// A list's number read as a whole number (the fraction dropped); null stays null.
Number wholeNumber(const std::optional<double> &value);

} // namespace lists
