/*
 * Reads the seeder's two kinds of source into memory. readCsv walks a UTF-8 text one character at
 * a time, gathering cells and rows while tracking quoted cells, '#' comment lines and the file
 * line each row starts on, then checks every data row against the header's width. readMo reads a
 * binary GNU message catalogue into a hash from original text to translation. Both return false
 * with a message naming the path on any fault, and neither keeps state between calls.
 */
#include "seedsources.h"

#include <QFile>
#include <QtEndian>

namespace seeder {

bool readCsv(const QString &path, CsvFile &out, QString &error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: cannot be read").arg(path);
        return false;
    }
    const QString text = QString::fromUtf8(f.readAll());
    // out is reset before parsing, so after a later failure it may still hold the path, the header
    // and the rows read before the faulty one.
    out = CsvFile{};
    out.path = path;

    QList<CsvRow> records;
    CsvRow row;
    QString cell;
    bool quoted = false; // inside a quoted cell
    // A '#' opens a comment only while this is true, that is before the first character of a line
    // outside a quote; anywhere else '#' is cell text.
    bool atLineStart = true;
    bool comment = false;
    int line = 1;
    row.line = 1;
    auto endCell = [&] {
        row.cells.append(cell);
        cell.clear();
    };
    auto endRow = [&] {
        endCell();
        // A row is dropped only when it has a single, whitespace-only cell; a line of just "," has
        // two empty cells and is kept.
        const bool blank = row.cells.size() == 1 && row.cells.first().trimmed().isEmpty();
        if (!blank)
            records.append(row);
        row = CsvRow{};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A comment runs to its newline. Since '#' is only seen at a line start, the row being
        // gathered is still empty here, so only its line number moves on.
        if (comment) {
            if (c == QLatin1Char('\n')) {
                comment = false;
                atLineStart = true;
                ++line;
                row.line = line;
            }
            continue;
        }
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes, a doubled quote becomes one, so "a""b" gives the cell a"b. A lone
                // quote only ends quoting, and any characters after it still join the same cell.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    cell += QLatin1Char('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // A newline inside quotes stays in the cell and only advances line, so row.line
                // keeps the line where the row began.
                if (c == QLatin1Char('\n'))
                    ++line;
                cell += c;
            }
            continue;
        }
        if (atLineStart && c == QLatin1Char('#')) {
            comment = true;
            continue;
        }
        atLineStart = false;
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            endCell();
        } else if (c == QLatin1Char('\r')) {
            // CR LF files read like LF files
        } else if (c == QLatin1Char('\n')) {
            endRow();
            ++line;
            row.line = line;
            atLineStart = true;
        } else {
            cell += c;
        }
    }
    if (quoted) {
        error = QStringLiteral("%1:%2: a quoted cell is not closed").arg(path).arg(row.line);
        return false;
    }
    // A last line without a trailing newline is flushed here; a file ending in a newline has
    // nothing pending and adds no row.
    if (!cell.isEmpty() || !row.cells.isEmpty())
        endRow();
    if (records.isEmpty()) {
        error = QStringLiteral("%1: no header row").arg(path);
        return false;
    }
    // The header is the first row that is neither blank nor a comment; its names are trimmed.
    for (const QString &h : records.first().cells)
        out.header.append(h.trimmed());
    for (qsizetype r = 1; r < records.size(); ++r) {
        CsvRow rec = records.at(r);
        // rec.line is the row's first line, which a quoted multi-line cell can make earlier than
        // the line holding the fault. Data cells are trimmed only after this check.
        if (rec.cells.size() != out.header.size()) {
            error = QStringLiteral("%1:%2: %3 cells where the header has %4")
                        .arg(path)
                        .arg(rec.line)
                        .arg(rec.cells.size())
                        .arg(out.header.size());
            return false;
        }
        for (QString &v : rec.cells)
            v = v.trimmed();
        out.rows.append(rec);
    }
    return true;
}

bool readMo(const QString &path, QHash<QString, QString> &out, QString &error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: cannot be read").arg(path);
        return false;
    }
    const QByteArray data = f.readAll();
    auto bad = [&] {
        error = QStringLiteral("%1: not a message catalogue").arg(path);
        return false;
    };
    // Twenty bytes hold the magic number, the revision and the three header words read below.
    if (data.size() < 20)
        return bad();
    // The magic is always read little-endian; its byte-swapped value means a big-endian file, and
    // word then reads every later field in that order.
    const quint32 magic = qFromLittleEndian<quint32>(data.constData());
    bool little;
    if (magic == 0x950412deu)
        little = true;
    else if (magic == 0xde120495u)
        little = false;
    else
        return bad();
    // word refuses any four bytes not wholly inside data, so offsets taken from the file cannot
    // read past its end.
    auto word = [&](qsizetype at, quint32 &v) {
        if (at < 0 || at + 4 > data.size())
            return false;
        v = little ? qFromLittleEndian<quint32>(data.constData() + at) : qFromBigEndian<quint32>(data.constData() + at);
        return true;
    };
    quint32 count = 0, origTable = 0, transTable = 0;
    if (!word(8, count) || !word(12, origTable) || !word(16, transTable))
        return bad();
    // Each table entry is eight bytes, a length and then an offset, so entry 3 of a table at
    // offset 28 is read at 52 and 56.
    auto text = [&](quint32 table, quint32 i, QByteArray &s) {
        quint32 len = 0, off = 0;
        if (!word(qsizetype(table) + 8 * qsizetype(i), len) || !word(qsizetype(table) + 8 * qsizetype(i) + 4, off))
            return false;
        // The sum is taken in qsizetype, so two large 32-bit values cannot wrap around to pass the
        // check.
        if (qsizetype(off) + qsizetype(len) > data.size())
            return false;
        s = data.mid(off, len);
        return true;
    };
    // Originals and translations are paired by index. An unreadable entry fails the whole read,
    // though out may already hold the earlier pairs.
    for (quint32 i = 0; i < count; ++i) {
        QByteArray orig, trans;
        if (!text(origTable, i, orig) || !text(transTable, i, trans))
            return bad();
        if (orig.isEmpty())
            continue; // the catalogue's header entry
        // out is not cleared, so pairs add to what the caller passed in, and a repeated original
        // replaces the earlier translation.
        out.insert(QString::fromUtf8(orig), QString::fromUtf8(trans));
    }
    return true;
}

} // namespace seeder
