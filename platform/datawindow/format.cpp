/*
 * Turns column values into display text under a picture and reads typed text back into values.
 * Date and time pictures are cut by tokenize into letter runs and literals, and each m run is
 * marked as minutes or month from its neighbours. formatDateTime and the date branch of fromText
 * walk that same token list, so a picture formats and parses alike. Number pictures go through
 * formatNumber, which picks a section by sign and takes padding, decimals and grouping from the
 * placeholder characters. An empty or "[general]" picture falls back to plainText, which uses
 * fixed forms and the shortest round-trip number text.
 */
#include "platform/datawindow/format.h"

#include "platform/core/text.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>

namespace dw::format {

namespace {

// Whitespace around the picture is ignored, so "  " and " [GENERAL] " both mean no picture.
bool isGeneral(const QString &picture)
{
    const QString p = picture.trimmed();
    return p.isEmpty() || p.compare(u"[general]", Qt::CaseInsensitive) == 0;
}

// A date/time picture cut into runs of one letter (y, m, d, h, s) and literals.
struct Token
{
    QChar letter; // 0 for a literal
    int count = 0;
    QString literal;
    bool minutes = false;
};

// Letters match case-insensitively and each run of one letter becomes one token with its length,
// so "yyyy-MM-dd" gives y×4, "-", m×2, "-", d×2; other characters in a row merge into one literal
// token.
QList<Token> tokenize(const QString &picture)
{
    QList<Token> out;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture.at(i).toLower();
        if (c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u's') {
            qsizetype j = i;
            while (j < picture.size() && picture.at(j).toLower() == c)
                ++j;
            out.append({c, int(j - i), {}, false});
            i = j;
        } else {
            if (out.isEmpty() || !out.last().letter.isNull())
                out.append({QChar(), 0, {}, false});
            out.last().literal += picture.at(i);
            ++i;
        }
    }
    // "m" after an hour or before seconds means minutes.
    for (qsizetype k = 0; k < out.size(); ++k) {
        if (out[k].letter != u'm')
            continue;
        for (qsizetype b = k - 1; b >= 0; --b) {
            if (out[b].letter.isNull())
                continue;
            out[k].minutes = out[b].letter == u'h';
            break;
        }
        for (qsizetype a = k + 1; a < out.size() && !out[k].minutes; ++a) {
            if (out[a].letter.isNull())
                continue;
            out[k].minutes = out[a].letter == u's';
            break;
        }
    }
    return out;
}

bool isDatePicture(const QString &picture)
{
    for (const Token &t : tokenize(picture))
        if (!t.letter.isNull())
            return true;
    return false;
}

// Width is a minimum only: pad(5, 2) is "05" but pad(2024, 2) stays "2024".
QString pad(int n, int width)
{
    return QString::number(n).rightJustified(width, u'0');
}

QString formatDateTime(const QDate &d, const QTime &t, const QString &picture)
{
    QString out;
    for (const Token &k : tokenize(picture)) {
        if (k.letter.isNull()) {
            out += k.literal;
        } else if (k.letter == u'y') {
            // Three or more y letters print the full year padded to four digits; one or two print
            // the last two, so 2024 gives "24" and 2005 "05".
            out += k.count >= 3 ? pad(d.year(), 4) : pad(d.year() % 100, 2);
        } else if (k.letter == u'm' && k.minutes) {
            out += pad(t.minute(), k.count >= 2 ? 2 : 1);
        } else if (k.letter == u'm') {
            out += pad(d.month(), k.count >= 2 ? 2 : 1);
        } else if (k.letter == u'd') {
            out += pad(d.day(), k.count >= 2 ? 2 : 1);
        } else if (k.letter == u'h') {
            out += pad(t.hour(), k.count >= 2 ? 2 : 1);
        } else if (k.letter == u's') {
            out += pad(t.second(), k.count >= 2 ? 2 : 1);
        }
    }
    return out;
}

// With two sections a negative value takes the second one and loses its minus, so "#,##0;(#,##0)"
// shows -1234 as "(1,234)"; with one section the minus goes before the prefix.
QString formatNumber(double value, QString picture)
{
    const QStringList sections = picture.split(u';');
    if (value < 0 && sections.size() > 1) {
        picture = sections.at(1);
        value = -value;
    } else {
        picture = sections.at(0);
    }
    qsizetype first = -1, last = -1;
    // The core runs from the first 0 or # to the last placeholder; a comma or dot counts only
    // after a digit placeholder, so text before it stays prefix and everything after the last
    // placeholder is suffix.
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar c = picture.at(i);
        if (c == u'0' || c == u'#' || ((c == u',' || c == u'.') && first >= 0)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // A picture without 0 or # is shown as its own text, whatever the value.
    if (first < 0)
        return picture;
    const QString prefix = picture.left(first);
    const QString suffix = picture.mid(last + 1);
    const QString core = picture.mid(first, last - first + 1);
    // A % outside the core scales by 100 before rounding: "0%" shows 0.256 as "26%".
    const bool percent = suffix.contains(u'%') || prefix.contains(u'%');
    if (percent)
        value *= 100.0;
    // Worked case: "#,##0.00" with 1234.5 gives an integer part "#,##0" (grouping, one required
    // digit) and decimals "00" (two required, two at most), so digits "1234.50" become "1,234.50".
    const qsizetype dot = core.indexOf(u'.');
    const QString intPart = dot < 0 ? core : core.left(dot);
    const QString decPart = dot < 0 ? QString() : core.mid(dot + 1);
    const bool grouping = intPart.contains(u',');
    const int minDecimals = int(decPart.count(u'0'));
    const int maxDecimals = int(decPart.count(u'0') + decPart.count(u'#'));
    const int minInt = int(intPart.count(u'0'));

    const bool negative = value < 0;
    QString digits = QString::number(std::fabs(value), 'f', maxDecimals);
    QString ip = digits, dp;
    if (const qsizetype p = digits.indexOf(u'.'); p >= 0) {
        ip = digits.left(p);
        dp = digits.mid(p + 1);
    }
    // Zeros fix required decimals and # adds optional ones: 2.50 under "0.0#" becomes "2.5", under
    // "0.00" it stays.
    while (dp.size() > minDecimals && dp.endsWith(u'0'))
        dp.chop(1);
    // A lone zero integer part is dropped when the picture has no 0 before the point, so "#.##"
    // shows 0.5 as ".5"; if nothing remains at all, the fallback below gives "0".
    if (ip == u"0" && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(u'0');
    if (grouping) {
        for (qsizetype i = ip.size() - 3; i > 0; i -= 3)
            ip.insert(i, u',');
    }
    QString out = ip;
    if (!dp.isEmpty())
        out += u'.' + dp;
    if (out.isEmpty())
        out = QStringLiteral("0");
    return (negative ? QStringLiteral("-") : QString()) + prefix + out + suffix;
}

// The shortest text that reads back as the same double: a number's text
// never changes it (9007199254740992 stays so, not 9.00719925474099e+15).
QString generalNumber(double d)
{
    // Whole values below 1e16 in magnitude fit in qint64 and print as plain integers; fractions,
    // larger values, NaN and infinities take the shortest 'g' form.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e16)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QString plainText(const QVariant &value, ColumnType type)
{
    if (isNull(value))
        return QString();
    // Date and time types have fixed yyyy-MM-dd and HH:mm:ss forms, independent of locale; other
    // types use QVariant's own text.
    switch (type) {
    case ColumnType::Long:
        return QString::number(value.toLongLong());
    case ColumnType::Number:
    case ColumnType::Decimal:
        return generalNumber(value.toDouble());
    case ColumnType::Date:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case ColumnType::DateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case ColumnType::Time:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return value.toString();
    }
}

QString toText(const QVariant &value, ColumnType type, const QString &picture)
{
    if (isNull(value))
        return QString(QLatin1String(""));
    if (isGeneral(picture))
        return plainText(value, type);
    switch (type) {
    case ColumnType::Date:
        // A date carries no time, so hour, minute and second tokens print zeros; a time is given
        // 1900-01-01, so date tokens in a time picture print that day.
        return formatDateTime(value.toDate(), QTime(0, 0), picture);
    case ColumnType::DateTime: {
        const QDateTime dt = value.toDateTime();
        return formatDateTime(dt.date(), dt.time(), picture);
    }
    case ColumnType::Time:
        return formatDateTime(QDate(1900, 1, 1), value.toTime(), picture);
    case ColumnType::Long:
    case ColumnType::Number:
    case ColumnType::Decimal:
        return formatNumber(value.toDouble(), picture);
    default:
        // A text picture: '@' takes the next character, others are copied.
        if (picture.contains(u'@')) {
            const QString s = value.toString();
            QString out;
            qsizetype k = 0;
            for (const QChar c : picture)
                out += c == u'@' ? (k < s.size() ? s.at(k++) : QChar(u' ')) : c;
            return out;
        }
        return value.toString();
    }
}

QVariant fromText(const QString &text, ColumnType type, const QString &picture, bool nilIsNull, bool *ok)
{
    if (ok)
        *ok = true;
    // Empty is blanks only, as the runtime's trim has it: tabs and full-width
    // blanks are typed content (a name of full-width blanks is refused as
    // blank by the row check, never taken as a field left empty).
    if (text.isNull() || text::trimBlanks(text).isEmpty()) {
        // A blank entry in a string column keeps its blanks as the value unless nilIsNull; any
        // other type reads it as NULL with ok still true.
        if (nilIsNull || type != ColumnType::String)
            return QVariant();
        return QString(text.isNull() ? QString(QLatin1String("")) : text);
    }
    const bool dateType = type == ColumnType::Date || type == ColumnType::DateTime || type == ColumnType::Time;
    if (dateType && !isGeneral(picture) && isDatePicture(picture)) {
        // Fields absent from the picture keep these defaults, so "yyyy.mm" read from "2024.05"
        // gives 2024-05-01 at midnight.
        int y = 1900, mo = 1, d = 1, h = 0, mi = 0, s = 0;
        bool seenYear = false;
        qsizetype i = 0;
        const QString t = text.trimmed();
        for (const Token &k : tokenize(picture)) {
            if (k.letter.isNull()) {
                // A literal character is consumed only where the text has it; a differing literal
                // is passed over without consuming text, and the next number must then start at
                // that place.
                for (const QChar c : k.literal) {
                    if (i < t.size() && t.at(i) == c)
                        ++i;
                }
                continue;
            }
            qsizetype j = i;
            // Each field reads at most its width (four digits for yyy and longer, else two) and
            // may read fewer, so "yyyymmdd" splits "20240501" and "d" accepts "7".
            const int maxDigits = k.letter == u'y' ? (k.count >= 3 ? 4 : 2) : 2;
            while (j < t.size() && j - i < maxDigits && t.at(j).isDigit())
                ++j;
            if (j == i) {
                if (ok)
                    *ok = false;
                return QVariant();
            }
            const int n = t.mid(i, j - i).toInt();
            i = j;
            if (k.letter == u'y') {
                // Two-digit years pivot at 50: "24" is 2024, "87" is 1987.
                y = k.count >= 3 ? n : (n < 50 ? 2000 + n : 1900 + n);
                seenYear = true;
            } else if (k.letter == u'm' && k.minutes) {
                mi = n;
            } else if (k.letter == u'm') {
                mo = n;
            } else if (k.letter == u'd') {
                d = n;
            } else if (k.letter == u'h') {
                h = n;
            } else {
                s = n;
            }
        }
        const QDate date(y, mo, d);
        const QTime time(h, mi, s);
        // All text must be consumed, and date and date-time types need a year and a real calendar
        // date, so "2024.02.30" under "yyyy.mm.dd" fails; a time type checks only the time.
        if (i != t.size() || (type != ColumnType::Time && (!seenYear || !date.isValid())) || !time.isValid()) {
            if (ok)
                *ok = false;
            return QVariant();
        }
        if (type == ColumnType::Date)
            return date;
        if (type == ColumnType::Time)
            return time;
        return QDateTime(date, time);
    }
    QString t = text;
    if (type == ColumnType::Long || type == ColumnType::Number || type == ColumnType::Decimal) {
        // Grouping commas are removed anywhere before reading, so "1,234" reads as 1234.
        t.remove(u',');
        t = t.trimmed();
        bool percent = false;
        if (isGeneral(picture)) {
            // No picture puts text around the number: a stray character the
            // user typed is refused, never dropped.
            if (t.endsWith(u'%')) {
                percent = true;
                t.chop(1);
            }
        } else {
            // The picture's own text around the number (a currency, a unit).
            while (!t.isEmpty() && !t.at(0).isDigit() && t.at(0) != u'-' && t.at(0) != u'+' && t.at(0) != u'.')
                t.remove(0, 1);
            while (!t.isEmpty() && !t.back().isDigit() && t.back() != u'.') {
                // A % among the trailing characters marks a percent: "$12.5%" under a picture
                // loses "$" and "%" and reads 0.125.
                percent = percent || t.back() == u'%';
                t.chop(1);
            }
        }
        bool good = false;
        double v = t.toDouble(&good);
        if (!good) {
            if (ok)
                *ok = false;
            return QVariant();
        }
        if (percent)
            v /= 100.0;
        if (type == ColumnType::Long) {
            // A Long column refuses fractions instead of truncating: "2.5" fails, "2.0" reads as
            // 2.
            if (v != std::trunc(v)) {
                if (ok)
                    *ok = false;
                return QVariant();
            }
            return coerce(v, type, ok); // refuses a whole number past 64 bits
        }
        return v;
    }
    // Strings and other types, and date types under a general or letterless picture, go to coerce
    // with the text untrimmed.
    return coerce(t, type, ok);
}

} // namespace dw::format
