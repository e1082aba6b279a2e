#include "zorvan/navigation/nextxmno.h"

#include <QSet>
#include <algorithm>

QString uf_nextxmno(const QStringList &ids, const QString &year)
{
    QList<int> serials;
    for (const QString &id : ids) {
        const QString tail = id.right(3);
        bool digits = tail.size() == 3;
        for (QChar c : tail)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (digits)
            serials << tail.toInt();
    }
    std::sort(serials.begin(), serials.end());
    int next = 1;
    if (!serials.isEmpty() && serials.first() <= 1) {
        // One more than the first serial whose successor is missing; a serial
        // that appears twice does not hide a gap after it.
        const QSet<int> present(serials.begin(), serials.end());
        for (int s : std::as_const(serials))
            if (!present.contains(s + 1)) {
                next = s + 1;
                break;
            }
    }
    return year + QStringLiteral("%1").arg(next, 3, 10, QLatin1Char('0'));
}
