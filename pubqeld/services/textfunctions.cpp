/*
 * Implements the GBK-length text helpers: removing blanks, spacing out names, taking pinyin
 * initials and writing dates in Chinese. It also registers uf_removespace as a DataWindow
 * expression function. uf_normalname builds on uf_removespace; the other helpers stand alone.
 */
#include "pubqeld/services/textfunctions.h"

#include "platform/core/collation.h"
#include "platform/core/gbk.h"
#include "platform/datawindow/expression.h"

#include <QList>

namespace {

const QChar FullWidthSpace(0x3000);

} // namespace

QString uf_removespace(const QString &as_text)
{
    // A null input stays null. Any other input, even an empty one, gives a non-null result,
    // because out starts from an empty literal.
    if (as_text.isNull())
        return {};
    QString out(QLatin1String(""));
    out.reserve(as_text.size());
    for (const QChar c : as_text)
        if (c != QLatin1Char(' ') && c != FullWidthSpace)
            out += c;
    return out;
}

QString uf_normalname(const QString &as_name)
{
    const QString name = uf_removespace(as_name);
    // Only a name of exactly 4 GBK bytes, measured after blank removal, is considered for
    // splitting.
    if (name.isNull() || gbk::length(name) != 4)
        return name;
    // Only two two-byte characters or four one-byte ones have a middle that
    // lies between characters after byte 2.
    const QString first = gbk::left(name, 2);
    const QString last = gbk::right(name, 2);
    // A half shorter than 2 bytes, or halves that do not join back into the name, mean byte 2 is
    // not a boundary between characters, so the name is kept as it is.
    if (gbk::length(first) != 2 || gbk::length(last) != 2 || first + last != name)
        return name;
    // twoWide means each half is one code point. fourNarrow means 4 UTF-16 units in 4 bytes. "张ab"
    // passes neither check (halves "张" and "ab", size 3) and is kept.
    const bool twoWide = first.toUcs4().size() == 1 && last.toUcs4().size() == 1;
    const bool fourNarrow = name.size() == 4;
    if (!twoWide && !fourNarrow)
        return name;
    return first + FullWidthSpace + last;
}

QString uf_getpym(const QString &as_text, int ai_length)
{
    // The loop below scans from the end of this list, so a character gets the last letter whose
    // boundary sorts at or before it.
    static const char letters[] = "ABCDEFGHJKLMNOPQRSTWXYZ"; // no I, U, V
    static const QString zuo = QStringLiteral("做");         // last character given a letter
    QString out(QLatin1String(""));
    const QList<uint> cps = as_text.toUcs4();
    for (qsizetype k = 0; k < cps.size(); ++k) {
        const char32_t c = cps[k];
        // ASCII characters pass through unchanged, and letters keep their case.
        if (c < 0x80) {
            out += QChar(char16_t(c));
            continue;
        }
        // The neighbours are code points, and 0 stands for none at either end of the text.
        const char32_t before = k > 0 ? char32_t(cps[k - 1]) : 0;
        const char32_t after = k + 1 < cps.size() ? char32_t(cps[k + 1]) : 0;
        // Polyphones whose common reading the collation cannot know.
        if (c == U'属') {
            out += QLatin1Char('S');
        } else if (c == U'重') {
            out += QLatin1Char(after == U'庆' ? 'C' : 'Z');
        } else if (c == U'藏') {
            out += QLatin1Char(before == U'西' || after == U'族' ? 'Z' : 'C');
        } else if (c == U'秘') {
            out += QLatin1Char(after == U'鲁' ? 'B' : 'M');
        } else {
            const QString ch = QString::fromUcs4(&c, 1);
            // A character that sorts before the boundary of A or after 做 has no initial and is
            // copied unchanged.
            if (pinyin::compare(ch, pinyin::letterBoundary('A')) < 0 || pinyin::compare(ch, zuo) > 0) {
                out += ch; // punctuation, full-width letters and digits, symbols
                continue;
            }
            // sizeof counts the terminating null, so sizeof letters - 2 is 22, the index of Z.
            for (int i = int(sizeof letters) - 2; i >= 0; --i) {
                if (pinyin::compare(pinyin::letterBoundary(letters[i]), ch) <= 0) {
                    out += QLatin1Char(letters[i]);
                    break;
                }
            }
        }
    }
    // The cut counts GBK bytes: each letter is 1 byte and each copied Chinese character is 2.
    return gbk::left(out, ai_length);
}

QString uf_datetochinese(const QString &as_date, const QString &as_part)
{
    if (as_date.isNull())
        return {};
    // A non-null text shorter than 4 bytes gives an empty, non-null text.
    if (gbk::length(as_date) < 4)
        return QString(QLatin1String(""));
    // Positions are 1-based bytes: 1–4 are the year, 6–7 the month and 9–10 the day. "2004.03.09"
    // gives 2004年3月9日, because a leading zero is dropped.
    QString out = gbk::mid(as_date, 1, 4) + QStringLiteral("年");
    // Any part word other than "year" or "month" gives the full date.
    if (as_part == QLatin1String("year"))
        return out;
    out += gbk::mid(as_date, 6, 1) == QLatin1String("0") ? gbk::mid(as_date, 7, 1) : gbk::mid(as_date, 6, 2);
    out += QStringLiteral("月");
    if (as_part == QLatin1String("month"))
        return out;
    out += gbk::mid(as_date, 9, 1) == QLatin1String("0") ? gbk::mid(as_date, 10, 1) : gbk::mid(as_date, 9, 2);
    out += QStringLiteral("日");
    return out;
}

namespace textfunctions {

void registerExpressionFunctions()
{
    dw::registerGlobalFunction(QStringLiteral("uf_removespace"), [](const QVariantList &args) -> QVariant {
        // A wrong argument count or a null argument gives an invalid QVariant, which is the
        // expression's null.
        if (args.size() != 1 || args.at(0).isNull())
            return QVariant();
        return uf_removespace(args.at(0).toString());
    });
}

} // namespace textfunctions
