/*
 * Numbering helpers for the list pages: the next free row number, the width and text of the tree's
 * row labels, a comma-joined name summary, and a stored double turned into a whole number.
 */
#include "zorvan/lists/numbering.h"

#include <algorithm>
#include <cmath>

namespace lists {

// Returns the first gap after the sorted numbers, nulls ignored: {1,2,4} gives 3, {2,3} gives 1,
// {1,1,2} gives 3, and an empty or all-null list gives 1.
qint64 nextFreeNumber(const QList<Number> &numbers)
{
    QList<qint64> a;
    for (const Number &n : numbers)
        if (n)
            a << *n;
    if (a.isEmpty())
        return 1;
    std::sort(a.begin(), a.end());
    if (a.first() > 1)
        return 1;
    for (qsizetype i = 0; i + 1 < a.size(); ++i)
        if (a.at(i) + 1 < a.at(i + 1))
            return a.at(i) + 1;
    return a.last() + 1;
}

// Width is at least 2: numbers 7 and 123 give 3, so 7 is shown as "  7".
int labelWidth(const QList<Number> &numbers)
{
    int width = 2;
    for (const Number &n : numbers)
        if (n)
            width = std::max(width, int(QString::number(*n).size()));
    return width;
}

QString rowLabel(const Number &number, const QString &name, int width)
{
    const QString digits = number ? QString::number(*number) : QString();
    QString trimmed = name;
    // Only the blank itself is trimmed: a full-width blank is part of the name.
    qsizetype first = 0, last = trimmed.size();
    while (first < last && trimmed.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && trimmed.at(last - 1) == QLatin1Char(' '))
        --last;
    trimmed = trimmed.mid(first, last - first);
    // With number 7, name " ab " and width 2 this gives " 7 ab"; a null number gives blanks alone
    // before the name.
    return digits.rightJustified(width, QLatin1Char(' ')) + QLatin1Char(' ') + trimmed;
}

QString joinNames(const QStringList &names)
{
    QStringList kept;
    for (const QString &n : names)
        if (!n.trimmed().isEmpty())
            kept << n;
    // All-blank or no names give an empty string that is not null; kept names are joined with
    // their own blanks intact.
    return kept.isEmpty() ? QString(QLatin1String("")) : kept.join(QLatin1Char(','));
}

Number wholeNumber(const std::optional<double> &value)
{
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    // Truncates toward zero: 3.9 gives 3 and -2.5 gives -2; a missing, NaN or infinite value gives
    // null.
    return qint64(std::trunc(*value));
}

} // namespace lists
