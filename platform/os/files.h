#pragma once
// File attributes and whole-file copy and move for the file service.
//
// Attribute word bits as the program knows them: read-only is the absence of
// write permission; hidden, system and archive have no Linux counterpart and
// live in the extended attribute "user.tessaly.attributes" (the letters H, S,
// A). Where the file system stores no extended attributes those three read as
// clear and cannot be set. Paths are native paths.

#include <QByteArray>
#include <QString>

#include <optional>

namespace osfiles {

inline constexpr quint32 ReadOnly = 1;
inline constexpr quint32 Hidden = 2;
inline constexpr quint32 System = 4;
inline constexpr quint32 Directory = 16;
inline constexpr quint32 Archive = 32;
inline constexpr quint32 Invalid = 0xFFFFFFFFu; // the path cannot be read

// The attribute word of a file or folder; Invalid when it cannot be read.
quint32 attributes(const QString &path);
// Stores the read-only, hidden, system and archive bits of word (the folder bit
// is ignored). False when nothing could be stored; the file is then unchanged.
bool setAttributes(const QString &path, quint32 word);

// Whether something (a file, folder or dangling link) exists under the name.
bool exists(const QString &path);

// True for the errors of a write that found no room: the disk (or the
// user's quota) is full.
bool isNoRoom(int error);

enum class Replace { Never, Always };

// Copies a regular file. The copy is written to a temporary file in the target
// folder and renamed into place, so the target is either the old file or the
// whole new one. With Replace::Never an existing target makes it fail, also
// when it appears while copying. The copy keeps the source's permission bits
// and attribute letters. On a failure errno tells why.
bool copyFile(const QString &source, const QString &target, Replace replace);

// Renames source to target, atomically replacing an existing target when
// replace is Always. Across file systems a file is copied as above and the
// source removed afterwards.
bool moveFile(const QString &source, const QString &target, Replace replace);

// Writes data as the whole content of path: a temporary file beside it takes
// every byte (each write checked), is flushed to the disk (fsync) and closed,
// and only then replaces path by a rename. On any failure (a full disk, for
// one) the temporary file is removed, path stays as it was, and error, when
// given, tells why, as errno does. The new file gets mode when given (0 =
// none given), else the mode of the file it replaces, else the usual mode for
// new files.
bool writeWholeFile(const QString &path, const QByteArray &data, QString *error = nullptr, unsigned mode = 0);

// Why a file from outside the program could not be had.
enum class Refusal {
    None,
    Missing,    // nothing under the name (a dangling link included)
    NotAFile,   // a folder, FIFO, device or socket, or a link to one
    TooLarge,   // more bytes than the reader takes
    Unreadable, // no permission, an I/O error
};

// Opens a file that comes from outside the program (a medium, a package, a
// file the user names) for reading: without waiting for a writer or a
// device (a FIFO or a device opens at once), and kept only when what was
// opened is a regular file (a link to one is fine), so that the check and
// the reads are on the same file. The descriptor, blocking again, or -1 with
// refusal telling why; size, when given, gets the file's size.
int openOutsideFile(const QString &path, Refusal *refusal = nullptr, qint64 *size = nullptr);

// The whole content of a file from outside, opened as above, when it holds at
// most maxBytes; never more than maxBytes + 1 bytes are read, also from a file
// that grows meanwhile. Null with refusal telling why.
std::optional<QByteArray> readOutsideFile(const QString &path, qint64 maxBytes, Refusal *refusal = nullptr);

} // namespace osfiles
