#include "pubqeld/services/sorting.h"

#include "platform/core/collation.h"

#include <utility>

namespace {

// Exchange of adjacent elements: only a strictly greater element moves, and
// a comparison with a null element is never true, which keeps nulls in place.
template <typename List, typename Greater>
void exchangeSort(List &list, Greater greater)
{
    const qsizetype n = list.size();
    for (qsizetype i = 1; i < n; ++i)
        for (qsizetype j = 0; j < n - i; ++j)
            if (greater(list[j], list[j + 1]))
                std::swap(list[j], list[j + 1]);
}

} // namespace

void uf_sortstring(QStringList &as_array)
{
    exchangeSort(as_array, [](const QString &a, const QString &b) {
        return !a.isNull() && !b.isNull() && pinyin::compare(a, b) > 0;
    });
}

void uf_sortlong(QList<std::optional<qint32>> &al_array)
{
    exchangeSort(al_array,
                 [](const std::optional<qint32> &a, const std::optional<qint32> &b) { return a && b && *a > *b; });
}

void uf_sortlong(QList<qint32> &al_array)
{
    exchangeSort(al_array, [](qint32 a, qint32 b) { return a > b; });
}
