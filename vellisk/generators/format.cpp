#include "vellisk/generators/format.h"

#include "platform/core/text.h"

#include <QLocale>

#include <cmath>

namespace generators {

QString trim(const QString &s)
{
    if (s.isNull())
        return s;
    return text::trimBlanks(s);
}

QString orEmpty(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

Decimal Decimal::fromDouble(double v)
{
    // The shortest text that reads back as v is the decimal the user typed
    // (0.1 stays 0.1); rounding it to a millionth is then exact.
    const QString t = QString::number(v, 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const bool negative = t.startsWith(QLatin1Char('-'));
    QString whole = dot < 0 ? t : t.left(dot);
    whole.remove(QLatin1Char('-'));
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    bool up = false;
    if (frac.size() > 6) {
        up = frac.at(6) >= QLatin1Char('5');
        frac.truncate(6);
    }
    frac = frac.leftJustified(6, QLatin1Char('0'));
    qint64 m = whole.toLongLong() * 1000000 + frac.toLongLong() + (up ? 1 : 0);
    return Decimal{negative ? -m : m};
}

QString mask(Decimal d)
{
    const bool negative = d.micros < 0;
    const qint64 abs = negative ? -d.micros : d.micros;
    const qint64 cents = (abs + 5000) / 10000;   // half away from zero
    const qint64 whole = cents / 100;
    QString digits = whole == 0 ? QString() : QString::number(whole);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    const QString text = digits + QLatin1Char('.') + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    return negative && cents != 0 ? QLatin1Char('-') + text : text;
}

QString mask(std::optional<double> v)
{
    if (!v)
        return QString();
    return mask(Decimal::fromDouble(*v));
}

QString dayText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

QString monthText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy.MM")) : QString();
}

QString numberText(std::optional<double> v)
{
    if (!v)
        return QString();
    return QString::number(*v, 'f', QLocale::FloatingPointShortest);
}

QString wholeText(std::optional<double> v)
{
    if (!v)
        return QString();
    return QString::number(qint64(std::trunc(*v)));
}

} // namespace generators
