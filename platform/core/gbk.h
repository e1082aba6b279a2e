#pragma once
// The GBK measure. The system counts text in bytes of code page 936: a
// character below U+0080 is one byte, every other character two. Cuts never
// split a character.

#include <QByteArray>
#include <QString>

namespace gbk {

QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);

// Byte length of a text.
int length(const QString &text);

// The longest prefix of at most maxBytes bytes; a character that would be cut
// is left out whole.
QString left(const QString &text, int maxBytes);
// The longest suffix of at most maxBytes bytes.
QString right(const QString &text, int maxBytes);
// From byte position start (1-based) at most count bytes (count < 0: to the
// end). A start inside a character begins at the next whole character.
QString mid(const QString &text, int start, int count = -1);
// Byte position (1-based) of needle at or after byte position start; 0 when
// not found.
int pos(const QString &text, const QString &needle, int start = 1);

// True when the text holds only characters that GBK can encode.
bool encodable(const QString &text);

} // namespace gbk
