/*
 * Builds a complete zip archive in memory from a list of entries, each stored uncompressed.
 * build() writes a local header, the name and the raw bytes for each entry, and collects a
 * matching central-directory record that points back at that header's offset. The central
 * directory and an end record follow the last entry. The checksum always covers the real bytes,
 * whatever size an entry declares.
 */
#pragma once
// A minimal zip writer for tests that need archives no well-behaved library
// writes: any bytes as names, duplicate names, sizes that lie, Unix modes
// (symbolic links, devices), stored entries only.

#include <QByteArray>
#include <QList>
#include <QtEndian>

namespace rawzip {

struct Entry
{
    QByteArray name;
    QByteArray data;
    quint32 unixMode = 0100644; // 0120777 for a symbolic link
    qint64 declaredSize = -1;   // -1: the real size
};

inline quint32 crc32(const QByteArray &data)
{
    static quint32 table[256] = {};
    // The table fills on the first call only: entry 0 is zero either way, and entry 1 becomes
    // nonzero once the table is filled.
    if (!table[1])
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
    quint32 c = 0xFFFFFFFFu;
    for (const char b : data)
        c = table[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

inline void put16(QByteArray &o, quint16 v)
{
    o.append(char(v & 0xFF)).append(char(v >> 8));
}
inline void put32(QByteArray &o, quint32 v)
{
    put16(o, quint16(v & 0xFFFF));
    put16(o, quint16(v >> 16));
}

inline QByteArray build(const QList<Entry> &entries)
{
    QByteArray out, central;
    for (const Entry &e : entries) {
        const quint32 offset = quint32(out.size());
        const quint32 crc = crc32(e.data);
        // A lying declaredSize goes into both size fields of both headers, yet the full data is
        // still written, so a reader that trusts the size lands inside or past the entry's bytes.
        const quint32 size = e.declaredSize < 0 ? quint32(e.data.size()) : quint32(e.declaredSize);
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, crc);
        put32(out, size);
        put32(out, size);
        put16(out, quint16(e.name.size()));
        put16(out, 0);
        out += e.name;
        out += e.data;
        put32(central, 0x02014b50);
        // A high byte of 3 marks Unix as the system that made the entry, so readers take the upper
        // half of the external attributes as a Unix mode.
        put16(central, (3 << 8) | 20);
        put16(central, 20);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, crc);
        put32(central, size);
        put32(central, size);
        put16(central, quint16(e.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, e.unixMode << 16);
        put32(central, offset);
        central += e.name;
    }
    const quint32 cdOffset = quint32(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, quint32(central.size()));
    put32(out, cdOffset);
    put16(out, 0);
    return out;
}

} // namespace rawzip
