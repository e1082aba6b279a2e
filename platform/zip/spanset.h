#pragma once
// The description that lies beside each piece of an archive split over
// removable media (<archive name>.SPAN): which set the piece belongs to, its
// number, whether it is the last, and the whole archive's size and SHA-256.

#include <QByteArray>
#include <QString>
#include <optional>

class QFile;

namespace zipctl::span {

inline const QString kSuffix = QStringLiteral(".SPAN");
// Bytes kept free on each medium for the description and the file system.
inline constexpr qint64 kReserve = 4096;

struct Header
{
    QString id;
    int part = 0;
    bool last = false;
    qint64 size = 0;
    QByteArray sha256; // hex
};

QString newSetId();
QByteArray sha256Of(QFile &file);
// Reads a description; nullopt when it is missing, not well formed, or not a
// regular file of at most 4096 bytes.
std::optional<Header> readHeader(const QString &path);
// Writes `bytes` bytes of `in` as the piece <folder>/<name> and its description,
// each through a temporary file renamed into place; a piece that is the first
// and last removes a description left by an earlier set. problem is "full"
// when the medium ran out of space.
bool writePiece(QFile &in, qint64 bytes, const QString &folder, const QString &name, const Header &head,
                QString *problem);

} // namespace zipctl::span
