#include "platform/core/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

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

namespace {
// Walks the text one code point at a time (a surrogate pair is one), with the
// QString index where it starts, its units and its byte length. No list is
// built: a text of a quarter of a gigabyte is measured in place.
struct Walker
{
    const QString &s;
    qsizetype i = 0;
    qsizetype units() const
    {
        return s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate() ? 2 : 1;
    }
    int bytes() const { return s.at(i).unicode() < 0x80 ? 1 : 2; }
    bool done() const { return i >= s.size(); }
    void next() { i += units(); }
};
// The index just after the code point that ends before index end.
qsizetype previousStart(const QString &s, qsizetype end)
{
    if (end >= 2 && s.at(end - 1).isLowSurrogate() && s.at(end - 2).isHighSurrogate())
        return end - 2;
    return end - 1;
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
    for (Walker w{text}; !w.done(); w.next()) {
        n += w.bytes();
        if (n > maxBytes)
            return text.left(w.i);
    }
    return text;
}

QString right(const QString &text, int maxBytes)
{
    if (maxBytes <= 0)
        return text.isNull() ? QString() : QString(QLatin1String(""));
    int n = 0;
    for (qsizetype end = text.size(); end > 0;) {
        const qsizetype start = previousStart(text, end);
        n += text.at(start).unicode() < 0x80 ? 1 : 2;
        if (n > maxBytes)
            return text.mid(end);
        end = start;
    }
    return text;
}

QString mid(const QString &text, int start, int count)
{
    if (start < 1)
        start = 1;
    qint64 bytePos = 1;
    qsizetype from = -1;
    qint64 taken = 0;
    qsizetype to = text.size();
    for (Walker w{text}; !w.done(); w.next()) {
        const int b = w.bytes();
        if (from < 0 && bytePos >= start)
            from = w.i;
        if (from >= 0) {
            if (count >= 0 && taken + b > count) {
                to = w.i;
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
    qint64 bytePos = 1;
    qsizetype fromIndex = text.size();
    for (Walker w{text}; !w.done(); w.next()) {
        if (bytePos >= start) {
            fromIndex = w.i;
            break;
        }
        bytePos += w.bytes();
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
