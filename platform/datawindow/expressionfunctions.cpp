/*
 * Implements the built-in functions that an expression can call: text functions that measure and
 * cut in GBK bytes, tests and conversions for numbers, rounding, and building dates and times or
 * taking them apart. Each routine gets a FunctionArgs holding the evaluated arguments and the
 * function's name. It checks the argument count first, and in most routines a null argument then
 * gives a null result rather than an error. Arguments are converted through text, number,
 * needNumber and needInt. Any failure is reported through fail, which hands the message to m_fail
 * and yields a null QVariant. builtinFunction maps a lower-case name to its routine and gives
 * nullptr for a name it does not know.
 */
#include "platform/datawindow/expression_p.h"

#include "platform/core/gbk.h"
#include "platform/core/runtime.h"
#include "platform/core/text.h"
#include "platform/datawindow/format.h"
#include "platform/db/hardening.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <climits>
#include <cmath>

namespace dw::detail {

namespace {

// The longest text, in GBK bytes, a function may build: the longest value
// the database takes.
constexpr qint64 kMaxTextBytes = db::kMaxValueLength;

// --- Text -------------------------------------------------------------------------------

QVariant textCase(FunctionArgs &c, QString (*fn)(const QString &))
{
    // A wrong count is reported as an error, but a null argument only makes the result null.
    if (!c.count(1, 1) || c.anyNull())
        return QVariant();
    // Each caller passes a captureless lambda, which converts to this plain function pointer.
    return fn(c.text(0));
}

QVariant fnUpper(FunctionArgs &c)
{
    return textCase(c, [](const QString &s) { return s.toUpper(); });
}
QVariant fnLower(FunctionArgs &c)
{
    return textCase(c, [](const QString &s) { return s.toLower(); });
}
QVariant fnTrim(FunctionArgs &c)
{
    return textCase(c, [](const QString &s) { return text::trimBlanks(s, true, true); });
}
QVariant fnLeftTrim(FunctionArgs &c)
{
    return textCase(c, [](const QString &s) { return text::trimBlanks(s, true, false); });
}
QVariant fnRightTrim(FunctionArgs &c)
{
    return textCase(c, [](const QString &s) { return text::trimBlanks(s, false, true); });
}

QVariant fnLen(FunctionArgs &c)
{
    if (!c.count(1, 1) || c.anyNull())
        return QVariant();
    // The length is counted in GBK bytes, not in QChars, and is returned as a double like every
    // numeric result in this file.
    return double(gbk::length(c.text(0)));
}

QVariant leftOrRight(FunctionArgs &c, bool left)
{
    if (!c.count(2, 2) || c.anyNull())
        return QVariant();
    int n;
    // needInt truncates toward zero and reports an error for a value outside the int range.
    if (!c.needInt(1, n))
        return QVariant();
    return left ? gbk::left(c.text(0), n) : gbk::right(c.text(0), n);
}
QVariant fnLeft(FunctionArgs &c)
{
    return leftOrRight(c, true);
}
QVariant fnRight(FunctionArgs &c)
{
    return leftOrRight(c, false);
}

QVariant fnMid(FunctionArgs &c)
{
    if (!c.count(2, 3) || c.anyNull())
        return QVariant();
    // With only two arguments, n stays -1 and is passed to gbk::mid as the count.
    const bool counted = c.args.size() == 3;
    int s, n = -1;
    if (!c.needInt(1, s) || (counted && !c.needInt(2, n)))
        return QVariant();
    // A given count of zero or less gives an empty string before gbk::mid is reached.
    if (counted && n <= 0)
        return QString(QLatin1String(""));
    return gbk::mid(c.text(0), s, counted ? n : -1);
}

QVariant fnPos(FunctionArgs &c)
{
    if (!c.count(2, 3) || c.anyNull())
        return QVariant();
    // The start position defaults to 1 when the third argument is absent.
    int s = 1;
    if (c.args.size() == 3 && !c.needInt(2, s))
        return QVariant();
    return double(gbk::pos(c.text(0), c.text(1), s));
}

QVariant fnFill(FunctionArgs &c)
{
    if (!c.count(2, 2) || c.anyNull())
        return QVariant();
    int n;
    // The requested size is checked against kMaxTextBytes before anything is allocated.
    if (!c.needInt(1, n) || !c.withinLimit(n))
        return QVariant();
    const QString s = c.text(0);
    if (s.isEmpty() || n <= 0)
        return QString(QLatin1String(""));
    // The result is made once at its final size: whole copies doubled in
    // place, then the part of one more copy that fits on a character boundary.
    const qint64 unit = std::max(1, gbk::length(s));
    const qint64 copies = n / unit;
    const QString tail = gbk::left(s, int(n - copies * unit));
    const qsizetype body = qsizetype(copies) * s.size();
    QString out(body + tail.size(), Qt::Uninitialized);
    QChar *p = out.data();
    if (body > 0) {
        std::copy(s.cbegin(), s.cend(), p);
        // Each pass copies whatever is already filled, capped by what is still missing. With
        // s.size() 2 and body 10, filled goes 2, 4, 8, 10, so the number of copy calls grows with
        // the log of the number of copies.
        for (qsizetype filled = s.size(); filled < body;) {
            const qsizetype k = std::min(filled, body - filled);
            std::copy(p, p + k, p + filled);
            filled += k;
        }
    }
    std::copy(tail.cbegin(), tail.cend(), p + body);
    return out;
}

QVariant fnSpace(FunctionArgs &c)
{
    if (!c.count(1, 1) || c.anyNull())
        return QVariant();
    int n;
    if (!c.needInt(0, n) || !c.withinLimit(n))
        return QVariant();
    // A negative count gives an empty string.
    return QString(qMax(0, n), u' ');
}

QVariant fnReplace(FunctionArgs &c)
{
    if (!c.count(4, 4) || c.anyNull())
        return QVariant();
    int s, n;
    if (!c.needInt(1, s) || !c.needInt(2, n))
        return QVariant();
    const QString t = c.text(0);
    // The 64-bit sums are pulled back into int range, so neither s - 1 nor s + n can overflow. For
    // example, Replace("abcdef", 3, 2, "X") takes head "ab" and tail "ef" and gives "abXef".
    const auto clamp = [](qint64 v) { return int(std::clamp<qint64>(v, INT_MIN, INT_MAX)); };
    const QString head = gbk::left(t, clamp(qint64(s) - 1));
    const QString tail = gbk::mid(t, clamp(qint64(s) + n));
    const QString with = c.text(3);
    // The limit is applied to the GBK length of the whole result before it is joined.
    if (!c.withinLimit(qint64(gbk::length(head)) + gbk::length(with) + gbk::length(tail)))
        return QVariant();
    return head + with + tail;
}

QVariant fnMatch(FunctionArgs &c)
{
    if (!c.count(2, 2) || c.anyNull())
        return QVariant();
    // The second argument is a Qt regular expression. It is not anchored, so a match anywhere in
    // the text counts.
    const QRegularExpression rx(c.text(1));
    if (!rx.isValid())
        return c.fail(QStringLiteral("invalid pattern in Match"));
    return rx.match(c.text(0)).hasMatch();
}

QVariant fnString(FunctionArgs &c)
{
    if (!c.count(1, 2) || c.anyNull())
        return QVariant();
    const QVariant &v = c.args[0];
    // With one argument the value is only turned into text, and no format is applied.
    if (c.args.size() == 1)
        return toText(v);
    const int id = v.metaType().id();
    // The column type is chosen from the value's runtime type, so format::toText applies the rules
    // that fit it. Any type not listed here is formatted as a string.
    const ColumnType t = isNumeric(v)                 ? ColumnType::Number
                         : id == QMetaType::QDate     ? ColumnType::Date
                         : id == QMetaType::QDateTime ? ColumnType::DateTime
                         : id == QMetaType::QTime     ? ColumnType::Time
                                                      : ColumnType::String;
    return format::toText(v, t, c.text(1));
}

// --- Tests and numbers -------------------------------------------------------------------

QVariant fnIsNumber(FunctionArgs &c)
{
    // A null argument is not rejected here: IsNumber returns false for it instead of null.
    if (!c.count(1, 1))
        return QVariant();
    const QVariant &v = c.args[0];
    if (isNull(v))
        return false;
    if (isNumeric(v))
        return true;
    bool ok = false;
    // Text is trimmed and then parsed, so " 12.5 " is a number and "12a" is not.
    v.toString().trimmed().toDouble(&ok);
    return ok;
}

QVariant fnIsDate(FunctionArgs &c)
{
    if (!c.count(1, 1))
        return QVariant();
    if (isNull(c.args[0]))
        return false;
    bool ok = false;
    // A date counts only if the conversion both reports success and gives a non-null value.
    return !isNull(coerce(c.args[0], ColumnType::Date, &ok)) && ok;
}

QVariant toNumber(FunctionArgs &c, bool whole)
{
    if (!c.count(1, 1) || c.anyNull())
        return QVariant();
    bool ok = false;
    // number accepts numeric and bool values directly and parses text after trimming it.
    double d = c.number(0, &ok);
    if (!ok)
        d = 0; // as the runtime: a text that is no number gives 0
    // The value is truncated toward zero, so -2.7 becomes -2.
    if (whole)
        d = std::trunc(d);
    return d;
}
QVariant fnNumber(FunctionArgs &c)
{
    return toNumber(c, false);
}
QVariant fnInteger(FunctionArgs &c)
{
    return toNumber(c, true);
}

QVariant fnAbs(FunctionArgs &c)
{
    if (!c.count(1, 1) || c.anyNull())
        return QVariant();
    double d;
    // Text that is not a number is reported as an error here, whereas Number and Integer quietly
    // give 0.
    return c.needNumber(0, d) ? QVariant(std::fabs(d)) : QVariant();
}

QVariant roundTo(FunctionArgs &c, double (*fn)(double))
{
    if (!c.count(2, 2) || c.anyNull())
        return QVariant();
    double d, p;
    if (!c.needNumber(0, d) || !c.needNumber(1, p))
        return QVariant();
    // p is a count of decimal places. Round(3.14159, 2) gives m = 100, then round(314.159) = 314,
    // then 3.14. A negative p works on tens: Round(1250, -2) gives 12.5, which rounds half away
    // from zero to 13, so the result is 1300.
    const double m = std::pow(10.0, p);
    return fn(d * m) / m;
}
QVariant fnRound(FunctionArgs &c)
{
    return roundTo(c, [](double d) { return std::round(d); });
}
QVariant fnTruncate(FunctionArgs &c)
{
    return roundTo(c, [](double d) { return std::trunc(d); });
}

// --- Dates and times ---------------------------------------------------------------------

QVariant fnDate(FunctionArgs &c)
{
    // Nulls are checked before the count, so a null argument gives null even when the count is
    // wrong.
    if (c.anyNull())
        return QVariant();
    // Three arguments are year, month and day. An impossible date, such as month 13, gives null
    // rather than an error.
    if (c.args.size() == 3) {
        int y, m, d;
        if (!c.needInt(0, y) || !c.needInt(1, m) || !c.needInt(2, d))
            return QVariant();
        const QDate r{y, m, d};
        return r.isValid() ? QVariant(r) : QVariant();
    }
    if (!c.count(1, 1))
        return QVariant();
    return coerce(c.args[0], ColumnType::Date);
}

QVariant fnDateTime(FunctionArgs &c)
{
    if (c.anyNull())
        return QVariant();
    if (c.args.size() == 2)
        return QDateTime(coerce(c.args[0], ColumnType::Date).toDate(), coerce(c.args[1], ColumnType::Time).toTime());
    if (!c.count(1, 1))
        return QVariant();
    return coerce(c.args[0], ColumnType::DateTime);
}

QVariant fnTime(FunctionArgs &c)
{
    if (c.anyNull())
        return QVariant();
    if (!c.count(1, 1))
        return QVariant();
    return coerce(c.args[0], ColumnType::Time);
}

QVariant datePart(FunctionArgs &c, int (QDate::*part)() const)
{
    if (!c.count(1, 1) || c.anyNull())
        return QVariant();
    // A value that does not convert to a valid date gives null.
    const QDate d = coerce(c.args[0], ColumnType::Date).toDate();
    if (!d.isValid())
        return QVariant();
    return double((d.*part)());
}
QVariant fnYear(FunctionArgs &c)
{
    return datePart(c, &QDate::year);
}
QVariant fnMonth(FunctionArgs &c)
{
    return datePart(c, &QDate::month);
}
QVariant fnDay(FunctionArgs &c)
{
    return datePart(c, &QDate::day);
}

} // namespace

// --- The arguments ------------------------------------------------------------------------

bool FunctionArgs::count(qsizetype lo, qsizetype hi)
{
    // The error is reported through fail, and the caller turns the false into a null result.
    if (args.size() < lo || args.size() > hi) {
        fail(QStringLiteral("wrong number of arguments for %1").arg(name));
        return false;
    }
    return true;
}

bool FunctionArgs::anyNull() const
{
    return std::any_of(args.cbegin(), args.cend(), [](const QVariant &v) { return isNull(v); });
}

QString FunctionArgs::text(int i) const
{
    return toText(args[i]);
}

double FunctionArgs::number(int i, bool *ok) const
{
    // Bools count as numbers here, so true gives 1.
    if (isNumeric(args[i]) || isBool(args[i])) {
        *ok = true;
        return args[i].toDouble();
    }
    // For text, ok is set by the parse itself.
    return args[i].toString().trimmed().toDouble(ok);
}

bool FunctionArgs::needNumber(int i, double &out)
{
    bool ok = false;
    out = number(i, &ok);
    if (!ok)
        fail(QStringLiteral("number expected in %1").arg(name));
    return ok;
}

bool FunctionArgs::needInt(int i, int &out)
{
    double d;
    if (!needNumber(i, d))
        return false;
    d = std::trunc(d);
    // The negated form also rejects NaN, because every comparison with NaN is false. A value such
    // as 3e9 fails as out of range.
    if (!(d >= double(INT_MIN) && d <= double(INT_MAX))) {
        fail(QStringLiteral("number out of range in %1").arg(name));
        return false;
    }
    out = int(d);
    return true;
}

bool FunctionArgs::withinLimit(qint64 bytes)
{
    // Callers pass GBK byte counts, so the limit matches the length the database takes.
    if (bytes <= kMaxTextBytes)
        return true;
    // The message carries the runtime error's number as well as the function's name.
    fail(QStringLiteral("string length exceeded in %1 (runtime error %2)")
             .arg(name)
             .arg(int(RuntimeErrorCode::StringLengthExceeded)));
    return false;
}

QVariant FunctionArgs::fail(const QString &message)
{
    // The failure is handed to the m_fail callback, and the null return lets callers write "return
    // c.fail(...)".
    m_fail(message);
    return QVariant();
}

// --- The table ----------------------------------------------------------------------------

BuiltinFunction builtinFunction(const QString &lowerName)
{
    // The table is built once, on first use. Real is an alias of Number, and Long is an alias of
    // Integer.
    static const QHash<QString, BuiltinFunction> table = {
        {QStringLiteral("upper"), fnUpper},
        {QStringLiteral("lower"), fnLower},
        {QStringLiteral("trim"), fnTrim},
        {QStringLiteral("lefttrim"), fnLeftTrim},
        {QStringLiteral("righttrim"), fnRightTrim},
        {QStringLiteral("len"), fnLen},
        {QStringLiteral("left"), fnLeft},
        {QStringLiteral("right"), fnRight},
        {QStringLiteral("mid"), fnMid},
        {QStringLiteral("pos"), fnPos},
        {QStringLiteral("fill"), fnFill},
        {QStringLiteral("space"), fnSpace},
        {QStringLiteral("replace"), fnReplace},
        {QStringLiteral("match"), fnMatch},
        {QStringLiteral("string"), fnString},
        {QStringLiteral("isnumber"), fnIsNumber},
        {QStringLiteral("isdate"), fnIsDate},
        {QStringLiteral("number"), fnNumber},
        {QStringLiteral("real"), fnNumber},
        {QStringLiteral("integer"), fnInteger},
        {QStringLiteral("long"), fnInteger},
        {QStringLiteral("abs"), fnAbs},
        {QStringLiteral("round"), fnRound},
        {QStringLiteral("truncate"), fnTruncate},
        {QStringLiteral("date"), fnDate},
        {QStringLiteral("datetime"), fnDateTime},
        {QStringLiteral("time"), fnTime},
        {QStringLiteral("year"), fnYear},
        {QStringLiteral("month"), fnMonth},
        {QStringLiteral("day"), fnDay},
    };
    // The name must already be lower-case, because the keys are.
    return table.value(lowerName, nullptr);
}

} // namespace dw::detail
