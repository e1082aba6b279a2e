#include "platform/core/collation.h"
#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace pinyin {

static const QCollator &collator()
{
    static const QCollator c = [] {
        QCollator col(QLocale(QLocale::Chinese, QLocale::China));
        col.setCaseSensitivity(Qt::CaseSensitive);
        col.setNumericMode(false);
        return col;
    }();
    return c;
}

int compare(const QString &a, const QString &b)
{
    return collator().compare(a, b);
}

void sort(QStringList &list)
{
    const QCollator &c = collator();
    std::stable_sort(list.begin(), list.end(), [&](const QString &x, const QString &y) { return c.compare(x, y) < 0; });
}

QString letterBoundary(char letter)
{
    // The pinyin collation places U+FDD0 followed by the letter right before
    // each letter's group (the boundaries its alphabetic index is built on).
    // The characters of a printed table (吖 for A, 八 for B, ...) cannot serve:
    // the collation reads some of them otherwise and sorts others after
    // characters of the same syllable.
    return QString(QChar(0xFDD0)) + QLatin1Char(letter);
}

} // namespace pinyin
