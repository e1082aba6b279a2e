#include "platform/core/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QList>

namespace gbk {

QByteArray encode(const QString &text)
{
    QStringEncoder enc("GBK");
    QByteArray out = enc.encode(text);
    return out;
}

QString decode(const QByteArray &bytes)
{
    QStringDecoder dec("GBK");
    return dec.decode(bytes);
}

int charBytes(char32_t cp)
{
    return cp < 0x80 ? 1 : 2;
}

namespace {
// Code points of the text with the QString index where each starts.
struct Cp { char32_t cp; qsizetype index; qsizetype units; };
QList<Cp> codePoints(const QString &s)
{
    QList<Cp> out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            out.append({QChar::surrogateToUcs4(c, s.at(i + 1)), i, 2});
            i += 2;
        } else {
            out.append({c.unicode(), i, 1});
            ++i;
        }
    }
    return out;
}
} // namespace

int length(const QString &text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate())
            continue;
        n += c.unicode() < 0x80 ? 1 : 2;
    }
    return n;
}

QString left(const QString &text, int maxBytes)
{
    if (maxBytes <= 0)
        return text.isNull() ? QString() : QString(QLatin1String(""));
    int n = 0;
    for (const Cp &c : codePoints(text)) {
        n += charBytes(c.cp);
        if (n > maxBytes)
            return text.left(c.index);
    }
    return text;
}

QString right(const QString &text, int maxBytes)
{
    if (maxBytes <= 0)
        return text.isNull() ? QString() : QString(QLatin1String(""));
    const auto cps = codePoints(text);
    int n = 0;
    for (qsizetype k = cps.size() - 1; k >= 0; --k) {
        n += charBytes(cps[k].cp);
        if (n > maxBytes)
            return text.mid(cps[k].index + cps[k].units);
    }
    return text;
}

QString mid(const QString &text, int start, int count)
{
    if (start < 1)
        start = 1;
    int bytePos = 1;
    qsizetype from = -1;
    int taken = 0;
    qsizetype to = text.size();
    for (const Cp &c : codePoints(text)) {
        const int b = charBytes(c.cp);
        if (from < 0) {
            if (bytePos >= start)
                from = c.index;
        }
        if (from >= 0) {
            if (count >= 0 && taken + b > count) {
                to = c.index;
                break;
            }
            taken += b;
        }
        bytePos += b;
    }
    if (from < 0)
        return QString(QLatin1String(""));
    return text.mid(from, to - from);
}

int pos(const QString &text, const QString &needle, int start)
{
    if (needle.isEmpty() || text.isEmpty())
        return 0;
    // Translate the byte start into a character index, search by characters,
    // then translate back.
    int bytePos = 1;
    qsizetype fromIndex = text.size();
    for (const Cp &c : codePoints(text)) {
        if (bytePos >= start) {
            fromIndex = c.index;
            break;
        }
        bytePos += charBytes(c.cp);
    }
    const qsizetype hit = text.indexOf(needle, fromIndex);
    if (hit < 0)
        return 0;
    return length(text.left(hit)) + 1;
}

bool encodable(const QString &text)
{
    QStringEncoder enc("GBK", QStringEncoder::Flag::Stateless);
    (void)enc.encode(text);
    return !enc.hasError();
}

} // namespace gbk
