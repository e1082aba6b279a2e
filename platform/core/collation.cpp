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

} // namespace pinyin
