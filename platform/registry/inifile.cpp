/*
 * Reads and writes INI text in the layout QSettings uses: parse turns UTF-8 text into a flat map
 * of slash-separated keys, serialize turns such a map back into sections and lines, and read and
 * write move that text to and from disk, write through osfiles::writeWholeFile. The escape helpers
 * come in pairs, each writer producing text that its reader turns back, and serialize writes a
 * key's first segment as the section that parse joins back on.
 */
#include "platform/registry/inifile.h"

#include "platform/os/files.h"

#include <QFile>
#include <QStringList>

namespace inifile {

namespace {

// One hex digit of either case, -1 for anything else, which callers use to stop or reject an
// escape.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// "%XX", "%UXXXX" and '\' (for '/') as QSettings writes key names.
QString unescapeKey(const QString &raw)
{
    QString out;
    out.reserve(raw.size());
    // Example: "A%20B\C%U4E2Dx" reads as "A B/C", the character U+4E2D, then "x"; a '%' without
    // valid digits after it stays literal.
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c == u'\\') {
            out += u'/';
        } else if (c == u'%' && i + 5 < raw.size() && raw.at(i + 1) == u'U') {
            uint v = 0;
            bool good = true;
            // All four digits are read before good is checked, a bad one counting as 0, so a "%U"
            // with a bad digit is left as plain text from the '%' on.
            for (int k = 2; k <= 5; ++k) {
                const int h = hexValue(raw.at(i + k));
                good = good && h >= 0;
                v = v * 16 + uint(std::max(h, 0));
            }
            if (good) {
                out += QChar(char16_t(v));
                i += 5;
            } else {
                out += c;
            }
        } else if (c == u'%' && i + 2 < raw.size() && hexValue(raw.at(i + 1)) >= 0 && hexValue(raw.at(i + 2)) >= 0) {
            out += QChar(char16_t(hexValue(raw.at(i + 1)) * 16 + hexValue(raw.at(i + 2))));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

void escapeKey(const QString &key, QByteArray &out)
{
    static const char hex[] = "0123456789ABCDEF";
    // Only letters, digits, '_', '-' and '.' stay as they are, so '=' or ';' never reach the file
    // bare; 'é' becomes "%E9", a character above U+00FF "%U" and four uppercase digits, '/' a
    // backslash.
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if (u == '/') {
            out += '\\';
        } else if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-'
                   || u == '.') {
            out += char(u);
        } else if (u <= 0xFF) {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(u >> shift) & 15];
        }
    }
}

// A value as QSettings reads it: quoted parts, backslash escapes, ';' starting
// a comment outside quotes, whitespace trimmed around unquoted parts. Commas
// are kept as text: these files hold single strings only.
QString unescapeValue(const QString &raw)
{
    QString out;
    QString plain; // the unquoted text since the last quoted part
    // Unquoted runs are trimmed only as a whole, when a quote opens or the value ends: `  a "b c"
    // d ` gives "ab cd", the quoted blanks kept.
    auto flushPlain = [&] {
        out += plain.trimmed();
        plain.clear();
    };
    bool quoted = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QChar c = raw.at(i);
        QString &to = quoted ? out : plain;
        if (c == u'"') {
            if (!quoted)
                flushPlain();
            quoted = !quoted;
            continue;
        }
        if (c == u';' && !quoted)
            break;
        if (c != u'\\' || i + 1 >= raw.size()) {
            to += c;
            continue;
        }
        c = raw.at(++i);
        switch (c.unicode()) {
        case 'a':
            to += u'\a';
            break;
        case 'b':
            to += u'\b';
            break;
        case 'f':
            to += u'\f';
            break;
        case 'n':
            to += u'\n';
            break;
        case 'r':
            to += u'\r';
            break;
        case 't':
            to += u'\t';
            break;
        case 'v':
            to += u'\v';
            break;
        // Takes every hex digit that follows, not just two, keeping the low 16 bits; escapeValue
        // writes a hex digit that follows such an escape as an escape of its own for this reason.
        case 'x': {
            uint v = 0;
            while (i + 1 < raw.size() && hexValue(raw.at(i + 1)) >= 0)
                v = (v * 16 + uint(hexValue(raw.at(++i)))) & 0xFFFF;
            to += QChar(char16_t(v));
            break;
        }
        default:
            // Octal digits run on the same way: "\101" gives 'A' (1, then 8, then 65).
            if (c >= u'0' && c <= u'7') {
                uint v = c.unicode() - '0';
                while (i + 1 < raw.size() && raw.at(i + 1) >= u'0' && raw.at(i + 1) <= u'7')
                    v = (v * 8 + (raw.at(++i).unicode() - '0')) & 0xFFFF;
                to += QChar(char16_t(v));
            } else {
                to += c;
            }
        }
    }
    flushPlain();
    // QSettings marks typed values with '@' and doubles a leading '@' of text.
    if (out.startsWith(QLatin1String("@@")))
        return out.mid(1);
    // The string and byte-array forms give their inner text, from after the type name to just
    // before the final ')'.
    for (const char *type : {"@String(", "@ByteArray("})
        if (out.startsWith(QLatin1String(type)) && out.endsWith(u')'))
            return out.mid(qsizetype(qstrlen(type))).chopped(1);
    // A typed value of any other kind reads as an empty, non-null string rather than as its stored
    // form.
    if (out == QLatin1String("@Invalid()") || out.startsWith(QLatin1String("@Variant(")))
        return QString(QLatin1String(""));
    return out;
}

void escapeValue(const QString &value, QByteArray &out)
{
    static const char hex[] = "0123456789abcdef";
    // Quotes only where an unquoted value would read differently, as QSettings
    // writes them.
    const bool quote = value.startsWith(u' ') || value.endsWith(u' ') || value.contains(u';') || value.contains(u',')
                       || value.contains(u'=');
    if (quote)
        out += '"';
    // Once set it stays set through every following hex digit, each then written as its own
    // escape, so 0x01 then 'a' becomes "\x01\x61"; any other character clears it.
    bool afterHexEscape = false;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        // A digit right after "\x.." would be read as part of it.
        if (afterHexEscape && hexValue(c) >= 0) {
            out += "\\x";
            out += hex[(u >> 4) & 15];
            out += hex[u & 15];
            continue;
        }
        afterHexEscape = false;
        switch (u) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20 || u == 0x7F) {
                out += "\\x";
                out += hex[(u >> 4) & 15];
                out += hex[u & 15];
                afterHexEscape = true;
            } else {
                out += QString(c).toUtf8();
            }
        }
    }
    if (quote)
        out += '"';
}

} // namespace

QString normalizedKey(const QString &key)
{
    return key.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

Values parse(const QByteArray &text)
{
    Values values;
    QString section;
    QStringList lines = QString::fromUtf8(text).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (n == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        // An odd number of trailing backslashes continues the line.
        for (;;) {
            // Example: a line ending in one backslash loses it and takes on the next line's text;
            // two backslashes are an escaped one and end the line. The file's last line never
            // continues.
            qsizetype slashes = 0;
            while (slashes < line.size() && line.at(line.size() - 1 - slashes) == u'\\')
                ++slashes;
            if (slashes % 2 == 0 || n + 1 >= lines.size())
                break;
            line.chop(1);
            QString next = lines.at(++n);
            if (next.endsWith(u'\r'))
                next.chop(1);
            line += next;
        }
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
            continue;
        if (t.startsWith(u'[')) {
            const qsizetype close = t.indexOf(u']');
            // Without ']' the rest of the line is the name; [General] means keys with no section
            // and [%General] a section really named General, as serialize writes them.
            const QString name = t.mid(1, close < 0 ? -1 : close - 1).trimmed();
            if (name.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
                section.clear();
            else if (name.compare(QLatin1String("%General"), Qt::CaseInsensitive) == 0)
                section = QStringLiteral("General");
            else
                section = unescapeKey(name);
            continue;
        }
        const qsizetype eq = t.indexOf(u'=');
        if (eq <= 0)
            continue;
        // The section joins the key as its first segment: under [HKLM], "SOFT\NAME=v" becomes
        // "HKLM/SOFT/NAME"; a later duplicate overwrites an earlier one, and an empty key is
        // dropped.
        const QString key = normalizedKey(section + u'/' + unescapeKey(t.left(eq).trimmed()));
        if (!key.isEmpty())
            values.insert(key, unescapeValue(t.mid(eq + 1)));
    }
    return values;
}

QByteArray serialize(const Values &values)
{
    // Section -> (rest of key -> value); keys without a section go to [General].
    QMap<QString, QList<QPair<QString, QString>>> sections;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QString key = normalizedKey(it.key());
        // Only the first segment is the section; the rest, slashes included, is the key within it,
        // its '/' written as '\'.
        const qsizetype slash = key.indexOf(u'/');
        if (slash < 0)
            sections[QString()].append({key, it.value()});
        else
            sections[key.left(slash)].append({key.mid(slash + 1), it.value()});
    }
    QByteArray out;
    // QMap orders sections by name, the empty one for keys with no section first, with a blank
    // line between sections.
    for (auto it = sections.constBegin(); it != sections.constEnd(); ++it) {
        if (!out.isEmpty())
            out += '\n';
        if (it.key().isEmpty())
            out += "[General]";
        else if (it.key() == QLatin1String("General"))
            out += "[%General]";
        else {
            out += '[';
            escapeKey(it.key(), out);
            out += ']';
        }
        out += '\n';
        for (const auto &kv : it.value()) {
            escapeKey(kv.first, out);
            out += '=';
            // A leading '@' is doubled so unescapeValue does not take the value as typed; an empty
            // value leaves nothing after '='.
            const QString v = kv.second.startsWith(u'@') ? u'@' + kv.second : kv.second;
            if (!v.isEmpty())
                escapeValue(v, out);
            out += '\n';
        }
    }
    return out;
}

bool read(const QString &path, Values &values)
{
    values.clear();
    QFile f(path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = f.readAll();
    // A read error partway through counts as failure, so a caller never takes half a file for all
    // of it.
    if (f.error() != QFileDevice::NoError)
        return false;
    values = parse(text);
    return true;
}

bool write(const QString &path, const Values &values, QString *error, unsigned mode)
{
    return osfiles::writeWholeFile(path, serialize(values), error, mode);
}

} // namespace inifile
