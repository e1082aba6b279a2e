/*
 * Sits between the data-window engine's column vocabulary and raw values. It maps declared type
 * words to ColumnType and back, and it converts a QVariant from the database or a caller into the
 * form a column of that type holds. The date, date-time and time conversions share a small set of
 * text parsers, which try a fixed list of formats in order. The colour helpers split the runtime's
 * packed colour number into its channels or pull that number out of a property text, and isYes
 * reads Yes/No properties.
 */
#include "platform/datawindow/types.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

namespace dw {

ColumnType parseColumnType(const QString &word, int *width)
{
    // A type word with an optional "(n)", with blanks allowed around each part: "Char ( 40 )"
    // gives "char" and 40. Text outside this shape, such as "decimal(10,2)", does not match and
    // falls back to String with width 0.
    static const QRegularExpression re(QStringLiteral("^\\s*([a-z]+)\\s*(?:\\(\\s*(\\d+)\\s*\\))?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    // Reset first so that every return, including the no-match one, leaves 0 unless a width was
    // actually written.
    if (width)
        *width = 0;
    const auto m = re.match(word);
    if (!m.hasMatch())
        return ColumnType::String;
    const QString w = m.captured(1).toLower();
    if (width && !m.captured(2).isEmpty())
        *width = m.captured(2).toInt();
    if (w == u"long" || w == u"ulong" || w == u"int" || w == u"integer")
        return ColumnType::Long;
    if (w == u"number" || w == u"real" || w == u"double")
        return ColumnType::Number;
    if (w == u"decimal" || w == u"numeric")
        return ColumnType::Decimal;
    if (w == u"date")
        return ColumnType::Date;
    if (w == u"datetime" || w == u"timestamp")
        return ColumnType::DateTime;
    if (w == u"time")
        return ColumnType::Time;
    if (w == u"blob")
        return ColumnType::Blob;
    return ColumnType::String;
}

// The width is used only for char and decimal, so columnTypeName(ColumnType::String) gives
// "char(0)".
QString columnTypeName(ColumnType type, int width)
{
    switch (type) {
    case ColumnType::String:
        return QStringLiteral("char(%1)").arg(width);
    case ColumnType::Long:
        return QStringLiteral("long");
    case ColumnType::Number:
        return QStringLiteral("number");
    case ColumnType::Decimal:
        return QStringLiteral("decimal(%1)").arg(width);
    case ColumnType::Date:
        return QStringLiteral("date");
    case ColumnType::DateTime:
        return QStringLiteral("datetime");
    case ColumnType::Time:
        return QStringLiteral("time");
    case ColumnType::Blob:
        return QStringLiteral("blob");
    }
    // Reached only for a value outside the enumerators; the result is then a null text.
    return {};
}

namespace {

QDate dateFromText(const QString &t)
{
    const QString s = t.trimmed();
    // ISO first (the databases keep dates as ISO text), then the runtime's own
    // forms with points or slashes.
    for (const char *fmt : {"yyyy-MM-dd", "yyyy.MM.dd", "yyyy/MM/dd", "yyyy-M-d", "yyyy.M.d", "yyyy/M/d"}) {
        // The first ten characters are tried alone so that a date-time text still yields its date:
        // "2004-03-09 14:07:05" gives 2004-03-09. The whole text is tried next for short forms
        // such as "2004.3.9".
        const QDate d = QDate::fromString(s.left(10).trimmed(), QLatin1String(fmt));
        if (d.isValid())
            return d;
        const QDate d2 = QDate::fromString(s, QLatin1String(fmt));
        if (d2.isValid())
            return d2;
    }
    // A last try for ISO date-time forms the list misses, such as one with a zone; only its date
    // part is kept.
    const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    return dt.isValid() ? dt.date() : QDate();
}

QDateTime dateTimeFromText(const QString &t)
{
    const QString s = t.trimmed();
    // Longer forms come first, so text with milliseconds is not rejected by a shorter format's
    // exact match.
    for (const char *fmt : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm",
                            "yyyy.MM.dd HH:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(fmt));
        if (dt.isValid())
            return dt;
    }
    const QDate d = dateFromText(s);
    // Text that holds only a date becomes that day at midnight: "2004-03-09" gives 2004-03-09
    // 00:00:00.
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

QTime timeFromText(const QString &t)
{
    const QString s = t.trimmed();
    // The one-digit-hour forms come last and accept text such as "9:05".
    for (const char *fmt : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm", "H:mm:ss", "H:mm"}) {
        const QTime tm = QTime::fromString(s, QLatin1String(fmt));
        if (tm.isValid())
            return tm;
    }
    return {};
}

// A double that a 64-bit whole number holds (the cast of any other is undefined).
bool fitsWhole(double d)
{
    // The bounds are -2^63 inclusive and 2^63 exclusive, since 2^63 itself does not fit. NaN fails
    // both comparisons and is refused.
    return d >= -9223372036854775808.0 && d < 9223372036854775808.0;
}

} // namespace

QVariant coerce(const QVariant &v, ColumnType type, bool *ok)
{
    if (ok)
        *ok = true;
    // A NULL input gives NULL with ok left true; only a value that fails to convert sets ok to
    // false.
    if (isNull(v))
        return QVariant();
    const int id = v.metaType().id();
    auto fail = [&]() {
        if (ok)
            *ok = false;
        return QVariant();
    };
    switch (type) {
    case ColumnType::String:
        if (id == QMetaType::QString)
            return v;
        if (id == QMetaType::QDate)
            return v.toDate().toString(Qt::ISODate);
        if (id == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (id == QMetaType::QByteArray)
            return QString::fromUtf8(v.toByteArray());
        return v.toString();
    case ColumnType::Long: {
        if (id == QMetaType::QString) {
            bool good = false;
            const QString s = v.toString().trimmed();
            // Whole-number text is read directly. Otherwise a decimal or exponent form is read as
            // a double and truncated toward zero: "12.7" gives 12 and "1e3" gives 1000, while
            // "abc" or "1e30" fail.
            qint64 n = s.toLongLong(&good);
            if (!good) {
                const double d = s.toDouble(&good);
                if (!good || !fitsWhole(d))
                    return fail();
                n = static_cast<qint64>(d);
            }
            return QVariant::fromValue<qint64>(n);
        }
        if (id == QMetaType::Double || id == QMetaType::Float) {
            const double d = v.toDouble();
            return fitsWhole(d) ? QVariant::fromValue<qint64>(static_cast<qint64>(d)) : fail();
        }
        // Any other type, such as an int or a bool, goes through QVariant's own conversion.
        bool good = false;
        const qint64 n = v.toLongLong(&good);
        return good ? QVariant::fromValue<qint64>(n) : fail();
    }
    case ColumnType::Number:
    case ColumnType::Decimal: {
        bool good = false;
        // Decimal keeps no scale: both types hold a double, and the declared width plays no part
        // here.
        const double d = id == QMetaType::QString ? v.toString().trimmed().toDouble(&good) : v.toDouble(&good);
        return good ? QVariant(d) : fail();
    }
    case ColumnType::Date: {
        if (id == QMetaType::QDate)
            return v;
        if (id == QMetaType::QDateTime)
            return v.toDateTime().date();
        if (id == QMetaType::QString) {
            // Blank text counts as NULL and does not fail.
            if (v.toString().trimmed().isEmpty())
                return QVariant();
            const QDate d = dateFromText(v.toString());
            return d.isValid() ? QVariant(d) : fail();
        }
        return fail();
    }
    case ColumnType::DateTime: {
        if (id == QMetaType::QDateTime)
            return v;
        if (id == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        if (id == QMetaType::QString) {
            if (v.toString().trimmed().isEmpty())
                return QVariant();
            const QDateTime dt = dateTimeFromText(v.toString());
            return dt.isValid() ? QVariant(dt) : fail();
        }
        return fail();
    }
    case ColumnType::Time: {
        if (id == QMetaType::QTime)
            return v;
        if (id == QMetaType::QDateTime)
            return v.toDateTime().time();
        if (id == QMetaType::QString) {
            // There is no blank-text check here, so blank text matches no format and fails.
            const QTime t = timeFromText(v.toString());
            return t.isValid() ? QVariant(t) : fail();
        }
        return fail();
    }
    case ColumnType::Blob:
        if (id == QMetaType::QByteArray)
            return v;
        if (id == QMetaType::QString)
            return v.toString().toUtf8();
        return fail();
    }
    // Reached only for a type outside the enumerators; the value then passes through unchanged.
    return v;
}

QColor toColor(qint64 value)
{
    // This is the inverse of rgb(): rgb(1, 2, 3) = 197121, and the low, middle and high bytes of
    // 197121 are 1, 2 and 3. Bits above the low 24 are dropped.
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

qint64 colorValue(const QString &property, qint64 fallback)
{
    // An optional quote and blanks may come before the number, and a sign is allowed.
    // "16771016~t..." gives 16771016, and a text that starts with something else, such as "~t...",
    // gives the fallback.
    static const QRegularExpression re(QStringLiteral("^\\s*['\"]?\\s*(-?\\d+)"));
    const auto m = re.match(property);
    return m.hasMatch() ? m.captured(1).toLongLong() : fallback;
}

bool isYes(const QString &property)
{
    const QString s = property.trimmed().toLower();
    return s == u"yes" || s == u"y" || s == u"true" || s == u"1";
}

} // namespace dw
