/*
 * Writes and reads the text description kept beside each piece of a spanned archive, and writes
 * the piece itself. A description is a magic first line followed by key=value lines. writePiece
 * emits exactly the keys readHeader demands, so the two must change together. newSetId and
 * sha256Of supply the set id and the hash that go into it.
 */
#include "platform/zip/spanset.h"

#include "platform/os/files.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

#include <cerrno>

namespace zipctl::span {

QString newSetId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Hashes from the start to the end regardless of the file's position, and leaves it at its end.
// The result is 64 lowercase hex characters, as readHeader requires.
QByteArray sha256Of(QFile &file)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    file.seek(0);
    h.addData(&file);
    return h.result().toHex();
}

std::optional<Header> readHeader(const QString &path)
{
    // It lies on a medium: what is there may be anything under that name.
    const auto text = osfiles::readOutsideFile(path, 4096);
    if (!text)
        return std::nullopt;
    const QList<QByteArray> lines = text->split('\n');
    if (lines.value(0) != "TESSALY-SPAN 1")
        return std::nullopt;
    Header h;
    bool okPart = false, okSize = false;
    bool haveLast = false;
    // Lines without = are skipped, and a repeated key keeps its last value. Any field that fails
    // to parse refuses the header, for example last=yes, part=0 or a 63-character hash.
    for (const QByteArray &line : lines.mid(1)) {
        const int eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray k = line.left(eq), v = line.mid(eq + 1);
        if (k == "id")
            h.id = QString::fromLatin1(v);
        else if (k == "part")
            h.part = v.toInt(&okPart);
        else if (k == "last") {
            h.last = v == "1";
            haveLast = v == "1" || v == "0";
        } else if (k == "size")
            h.size = v.toLongLong(&okSize);
        else if (k == "sha256")
            h.sha256 = v;
    }
    if (h.id.isEmpty() || !okPart || h.part < 1 || !okSize || h.size < 0 || !haveLast || h.sha256.size() != 64)
        return std::nullopt;
    return h;
}

bool writePiece(QFile &in, qint64 bytes, const QString &folder, const QString &name, const Header &head,
                QString *problem)
{
    const QString piecePath = folder + QLatin1Char('/') + name;
    const QString headPath = piecePath + kSuffix;
    // A resource error or ENOSPC counts as a full medium, which the caller reports apart from
    // other write failures.
    auto failed = [&](const QFileDevice &f) {
        *problem = f.error() == QFileDevice::ResourceError || errno == ENOSPC ? QStringLiteral("full")
                                                                              : QStringLiteral("write");
        return false;
    };
    // The description goes first: a reader that finds a piece without its
    // description takes it for an ordinary archive, which a piece is not.
    const bool single = head.part == 1 && head.last;
    // A lone piece gets no description and loses any stale one, so a reader sees an ordinary
    // archive.
    if (single) {
        QFile::remove(headPath);
    } else {
        QSaveFile h(headPath);
        if (!h.open(QIODevice::WriteOnly))
            return failed(h);
        const QByteArray text = "TESSALY-SPAN 1\nid=" + head.id.toLatin1() + "\npart=" + QByteArray::number(head.part)
                                + "\nlast=" + (head.last ? "1" : "0") + "\nsize=" + QByteArray::number(head.size)
                                + "\nsha256=" + head.sha256 + "\n";
        if (h.write(text) != text.size() || !h.commit())
            return failed(h);
    }
    QSaveFile out(piecePath);
    if (!out.open(QIODevice::WriteOnly))
        return failed(out);
    qint64 left = bytes;
    while (left > 0) {
        const QByteArray b = in.read(std::min<qint64>(left, 256 * 1024));
        // An empty read means in ended or failed early; the partial piece is discarded, not
        // committed.
        if (b.isEmpty() || out.write(b) != b.size()) {
            out.cancelWriting();
            return failed(out);
        }
        left -= b.size();
    }
    if (!out.commit())
        return failed(out);
    return true;
}

} // namespace zipctl::span
