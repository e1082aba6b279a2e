/*
 * Makes the texts the generators write from stored values, keeping null apart from empty
 * throughout. Amounts are handled as decimal digit strings: fromDouble turns a double into
 * millionths by way of its shortest decimal text, the private helpers add, subtract and round
 * those strings, and mask rounds millionths to cents and groups the digits.
 */
#include "vellisk/generators/format.h"

#include "platform/core/text.h"

#include <QLocale>

#include <cmath>

namespace generators {

QString trim(const QString &s)
{
    // A null text is returned as it is, so callers can still tell a missing value from an empty
    // one.
    if (s.isNull())
        return s;
    return text::trimBlanks(s);
}

QString orEmpty(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

namespace {

// Magnitudes as decimal digit strings without leading zeros ("" is zero).
QByteArray stripped(QByteArray digits)
{
    qsizetype i = 0;
    while (i < digits.size() && digits.at(i) == '0')
        ++i;
    return digits.mid(i);
}

int compareDigits(const QByteArray &a, const QByteArray &b)
{
    // Works only on stripped digits: the longer string is the larger, and strings of equal length
    // compare bytewise in numeric order.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a == b ? 0 : (a < b ? -1 : 1);
}

QByteArray addDigits(const QByteArray &a, const QByteArray &b)
{
    QByteArray out;
    int carry = 0;
    // The loop goes on while a carry is left. For example, "95" + "7": 5+7=12 gives 2, carry 1;
    // 9+1=10 gives 0, carry 1; the final carry gives 1, so the result is "102".
    for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0 || j >= 0 || carry; --i, --j) {
        const int d = (i >= 0 ? a.at(i) - '0' : 0) + (j >= 0 ? b.at(j) - '0' : 0) + carry;
        out.prepend(char('0' + d % 10));
        carry = d / 10;
    }
    return stripped(out);
}

// a - b for a >= b.
QByteArray subtractDigits(const QByteArray &a, const QByteArray &b)
{
    QByteArray out(a.size(), '0');
    int borrow = 0;
    for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0; --i, --j) {
        int d = (a.at(i) - '0') - (j >= 0 ? b.at(j) - '0' : 0) - borrow;
        borrow = d < 0 ? 1 : 0;
        // For example, "100" - "1": the two lower digits borrow and become 9, the top digit
        // becomes 0, so "099" is stripped to "99".
        out[i] = char('0' + d + 10 * borrow);
    }
    return stripped(out);
}

// digits / 10^places, rounded half away from zero.
QByteArray roundOff(const QByteArray &digits, int places)
{
    // With fewer digits than places, the first dropped digit is an implied zero, so the result
    // rounds to zero.
    if (digits.size() < places)
        return {};
    const QByteArray kept = digits.left(digits.size() - places);
    const bool up = places > 0 && digits.at(digits.size() - places) >= '5';
    return up ? addDigits(kept, QByteArrayLiteral("1")) : stripped(kept);
}

} // namespace

Decimal Decimal::fromDouble(double v)
{
    if (!std::isfinite(v))
        return {};
    // The shortest text that reads back as v is the decimal the user typed
    // (0.1 stays 0.1); rounding it to a millionth is then exact.
    const QByteArray t = QString::number(v, 'f', QLocale::FloatingPointShortest).toLatin1();
    const bool negative = t.startsWith('-');
    const QByteArray unsignedText = negative ? t.mid(1) : t;
    const qsizetype dot = unsignedText.indexOf('.');
    const QByteArray whole = dot < 0 ? unsignedText : unsignedText.left(dot);
    QByteArray frac = dot < 0 ? QByteArray() : unsignedText.mid(dot + 1);
    // Seven places, then rounded to six.
    frac = frac.leftJustified(7, '0', true);
    Decimal d;
    d.millionths = roundOff(whole + frac, 1);
    // A value that rounds to zero loses its sign.
    d.negative = negative && !d.isZero();
    return d;
}

Decimal &Decimal::operator+=(const Decimal &other)
{
    // With the same sign, the magnitudes are added; otherwise the smaller is subtracted from the
    // larger and the result takes the larger one's sign.
    if (negative == other.negative) {
        millionths = addDigits(millionths, other.millionths);
    } else if (compareDigits(millionths, other.millionths) >= 0) {
        millionths = subtractDigits(millionths, other.millionths);
    } else {
        millionths = subtractDigits(other.millionths, millionths);
        negative = other.negative;
    }
    if (isZero())
        negative = false;
    return *this;
}

QString mask(Decimal d)
{
    // Dividing millionths by 10^4 gives cents. For example, 1234.505 is 1234505000 millionths,
    // which rounds to 123451 cents and prints as "1,234.51".
    const QByteArray cents = roundOff(d.millionths, 4); // half away from zero
    // Padding to three digits ensures two decimals. For example, 5 cents becomes "005", whose
    // whole part strips to "", which prints ".05".
    const QByteArray padded = cents.rightJustified(3, '0');
    QString digits = QString::fromLatin1(stripped(padded.left(padded.size() - 2)));
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    const QString text = digits + QLatin1Char('.') + QString::fromLatin1(padded.right(2));
    // The minus is dropped when the amount rounds to zero cents, so -0.001 prints ".00".
    return d.negative && !cents.isEmpty() ? QLatin1Char('-') + text : text;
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
