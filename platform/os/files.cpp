/*
 * File operations for the program's own files and outside files. Whole-file writes and copies go
 * through a hidden temporary file in the target's folder that is flushed and then renamed onto the
 * target, so a failed write leaves the old file untouched; a move renames and, across file
 * systems, copies and then unlinks. The attribute word joins ReadOnly and Directory, taken from
 * the mode, with the Hidden, System and Archive letters kept in an extended attribute. Outside
 * files are opened only when they are regular files, with a Refusal saying why not, and read up to
 * a byte limit.
 */
#include "platform/os/files.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace osfiles {

namespace {

constexpr const char *AttrName = "user.tessaly.attributes";
// These three bits live in the extended attribute as the letters H, S and A; ReadOnly and
// Directory come from the file mode instead.
constexpr quint32 LetterBits = Hidden | System | Archive;

QByteArray enc(const QString &path)
{
    return QFile::encodeName(path);
}

// The letter bits kept in the extended attribute; 0 when there is none.
quint32 storedLetters(const QByteArray &p)
{
    char buf[16];
    // A value longer than the buffer makes getxattr fail, which, like a missing attribute, yields
    // 0; unknown letters are ignored.
    const ssize_t n = ::getxattr(p.constData(), AttrName, buf, sizeof buf);
    if (n <= 0)
        return 0;
    quint32 bits = 0;
    for (ssize_t i = 0; i < n; ++i) {
        switch (buf[i]) {
        case 'H':
            bits |= Hidden;
            break;
        case 'S':
            bits |= System;
            break;
        case 'A':
            bits |= Archive;
            break;
        default:
            break;
        }
    }
    return bits;
}

bool storeLetters(const QByteArray &p, quint32 bits)
{
    QByteArray v;
    if (bits & Hidden)
        v += 'H';
    if (bits & System)
        v += 'S';
    if (bits & Archive)
        v += 'A';
    // Hidden|Archive is stored as "HA"; no bits removes the attribute, and an attribute already
    // absent (ENODATA) counts as done.
    if (v.isEmpty())
        return ::removexattr(p.constData(), AttrName) == 0 || errno == ENODATA;
    return ::setxattr(p.constData(), AttrName, v.constData(), size_t(v.size()), 0) == 0;
}

bool writeAll(int fd, const char *data, size_t size)
{
    // Writes until every byte is out, retrying on EINTR; a write that reports zero bytes ends as a
    // failure instead of looping forever.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// rename() that never replaces: renameat2(RENAME_NOREPLACE) where the file
// system has it, else a hard link and removal of the old name.
bool renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Only a kernel or file system without the flag falls back; any other error, such as EEXIST,
    // is final. link() also refuses an existing target, so neither path replaces, though both
    // names exist for a moment.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

// The mode a new file gets from open(2): 0666 less the umask, read from the
// kernel's status because umask() can only be read by changing it.
mode_t newFileMode()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The mask is octal: "Umask: 0022" gives 0666 & ~022 = 0644, which is also the
                // result when the status cannot be read.
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(0666 & ~mask);
            }
    }
    return 0644;
}

} // namespace

// A full disk and an exhausted quota both count as no room.
bool isNoRoom(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

bool writeWholeFile(const QString &path, const QByteArray &data, QString *error, unsigned mode)
{
    auto failed = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    auto sysError = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    if (path.isEmpty())
        return failed(QStringLiteral("no file name"));
    const QFileInfo info(path);
    const QByteArray dst = enc(info.absoluteFilePath());
    struct stat old;
    const bool replacing = ::stat(dst.constData(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        return failed(QStringLiteral("%1 is a folder").arg(path));
    // An explicit mode wins, then the replaced file's permission bits, then the umask default;
    // mkostemp creates the file as 0600, so fchmod is what applies the chosen mode.
    const mode_t wanted = mode ? mode_t(mode) : replacing ? (old.st_mode & 07777) : newFileMode();

    // "/data/reg.ini" is written as "/data/.reg.ini.XXXXXX" with random characters in place of the
    // X's; staying in the same folder keeps the rename on one file system.
    QByteArray tmp = enc(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0)
        return failed(sysError());
    // Each step must succeed before the next: a short or unflushed file is
    // never renamed over the old one.
    bool ok = ::fchmod(fd, wanted) == 0 && writeAll(fd, data.constData(), size_t(data.size())) && ::fsync(fd) == 0;
    // The message is taken before close() can change errno; a failing close still fails a write
    // that was otherwise good.
    QString why = ok ? QString() : sysError();
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = sysError();
    }
    if (ok && ::rename(tmp.constData(), dst.constData()) != 0) {
        ok = false;
        why = sysError();
    }
    if (!ok) {
        // errno is restored after the unlink so a caller can still test it, for example with
        // isNoRoom.
        const int error = errno;
        ::unlink(tmp.constData());
        errno = error;
        return failed(why);
    }
    // The folder is not flushed: after a crash the rename may be lost, which
    // leaves the old file whole, and start-up writes the registry many times.
    return true;
}

quint32 attributes(const QString &path)
{
    if (path.isEmpty())
        return Invalid;
    const QByteArray p = enc(path);
    struct stat st;
    if (::stat(p.constData(), &st) != 0)
        return Invalid;
    quint32 word = 0;
    // Only the owner's write bit decides ReadOnly: mode 0444 with the attribute "H" gives
    // ReadOnly|Hidden.
    if (!(st.st_mode & S_IWUSR))
        word |= ReadOnly;
    if (S_ISDIR(st.st_mode))
        word |= Directory;
    return word | storedLetters(p);
}

bool setAttributes(const QString &path, quint32 word)
{
    if (path.isEmpty())
        return false;
    const QByteArray p = enc(path);
    struct stat st;
    if (::stat(p.constData(), &st) != 0)
        return false;
    const mode_t oldMode = st.st_mode & 07777;
    mode_t newMode = oldMode;
    // ReadOnly clears every write bit, while clearing ReadOnly gives back only the owner's: 0664
    // becomes 0444 and then 0644.
    if (word & ReadOnly)
        newMode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else if (!(oldMode & S_IWUSR))
        newMode |= S_IWUSR;

    const quint32 letters = word & LetterBits;
    if (letters != storedLetters(p)) {
        // Extended attributes of a file without write permission can only be
        // changed by its owner after lending it the permission for a moment.
        const bool lend = !(oldMode & S_IWUSR);
        if (lend && ::chmod(p.constData(), oldMode | S_IWUSR) != 0)
            return false;
        if (!storeLetters(p, letters)) {
            if (lend)
                ::chmod(p.constData(), oldMode);
            return false;
        }
        // When the mode changes as well, the final chmod both takes back the lent bit and applies
        // the new mode.
        if (lend && newMode == oldMode)
            return ::chmod(p.constData(), oldMode) == 0;
    }
    if (newMode == oldMode)
        return true;
    return ::chmod(p.constData(), newMode) == 0;
}

bool exists(const QString &path)
{
    if (path.isEmpty())
        return false;
    struct stat st;
    // lstat, so a symbolic link counts even when its target is gone.
    return ::lstat(enc(path).constData(), &st) == 0;
}

bool copyFile(const QString &source, const QString &target, Replace replace)
{
    if (source.isEmpty() || target.isEmpty())
        return false;
    const QByteArray src = enc(source);
    const QByteArray dst = enc(QFileInfo(target).absoluteFilePath());
    struct stat dstSt;
    // A folder as target is refused; with Replace::Never an existing target is refused at once,
    // and renameNoReplace refuses one that appears during the copy.
    if (::stat(dst.constData(), &dstSt) == 0 && S_ISDIR(dstSt.st_mode))
        return false;
    if (replace == Replace::Never && exists(target))
        return false;

    // Going through openOutsideFile refuses a FIFO, device, socket or folder as source without
    // blocking.
    const int in = openOutsideFile(source);
    if (in < 0)
        return false;
    struct stat st;
    if (::fstat(in, &st) != 0) {
        ::close(in);
        return false;
    }

    const QFileInfo ti(QFile::decodeName(dst));
    QByteArray tmp = enc(ti.absolutePath() + QStringLiteral("/.") + ti.fileName() + QStringLiteral(".XXXXXX"));
    const int out = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return false;
    }

    bool ok = true;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (!writeAll(out, buf, size_t(n))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    // The permission bits are copied without setuid, setgid or sticky, and fsync comes before the
    // rename so a renamed copy is complete.
    ok = ok && ::fchmod(out, st.st_mode & 0777) == 0;
    ok = ok && ::fsync(out) == 0;
    // close() runs first so the descriptor is closed even after an earlier failure.
    ok = (::close(out) == 0) && ok;
    if (ok) {
        // The attribute letters travel with the copy, as they did on the
        // original system; a file system without them simply loses them.
        const quint32 letters = storedLetters(src);
        if (letters) {
            ::chmod(tmp.constData(), (st.st_mode & 0777) | S_IWUSR);
            storeLetters(tmp, letters);
            ::chmod(tmp.constData(), st.st_mode & 0777);
        }
        ok = replace == Replace::Always ? ::rename(tmp.constData(), dst.constData()) == 0 : renameNoReplace(tmp, dst);
    }
    if (!ok) {
        const int error = errno;
        ::unlink(tmp.constData());
        errno = error;
    }
    return ok;
}

int openOutsideFile(const QString &path, Refusal *refusal, qint64 *size)
{
    auto refuse = [refusal](Refusal why) {
        if (refusal)
            *refusal = why;
        return -1;
    };
    if (path.isEmpty())
        return refuse(Refusal::Missing);
    const QByteArray p = enc(path);
    // O_NONBLOCK: a FIFO without a writer or a device would otherwise hold
    // the open (and the program) until something arrives.
    const int fd = ::open(p.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // A socket cannot be opened at all: it is there, and no file.
        struct stat st;
        if (::stat(p.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            return refuse(Refusal::NotAFile);
        errno = error;
        // ENOENT or ENOTDIR mean Missing; any other error, such as EACCES, means Unreadable.
        return refuse(error == ENOENT || error == ENOTDIR ? Refusal::Missing : Refusal::Unreadable);
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return refuse(Refusal::Unreadable);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(Refusal::NotAFile);
    }
    // Once the file is known to be regular, blocking reads are switched back on.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (size)
        *size = qint64(st.st_size);
    if (refusal)
        *refusal = Refusal::None;
    return fd;
}

std::optional<QByteArray> readOutsideFile(const QString &path, qint64 maxBytes, Refusal *refusal)
{
    qint64 size = 0;
    const int fd = openOutsideFile(path, refusal, &size);
    if (fd < 0)
        return std::nullopt;
    auto refuse = [&](Refusal why) -> std::optional<QByteArray> {
        const int error = errno;
        ::close(fd);
        errno = error;
        if (refusal)
            *refusal = why;
        return std::nullopt;
    };
    // The size from fstat turns away a file already over the limit before anything is read.
    if (size > maxBytes)
        return refuse(Refusal::TooLarge);
    // One byte past the bound tells a file that grew beyond it.
    QByteArray data;
    char buf[65536];
    while (data.size() <= maxBytes) {
        // Each read asks at most for what is left up to maxBytes + 1: with maxBytes 10 and a file
        // grown to 15 bytes, 11 are read, the loop stops and TooLarge is reported.
        const ssize_t n = ::read(fd, buf, size_t(std::min<qint64>(qint64(sizeof buf), maxBytes + 1 - data.size())));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return refuse(Refusal::Unreadable);
        if (n == 0)
            break;
        data.append(buf, qsizetype(n));
    }
    if (data.size() > maxBytes)
        return refuse(Refusal::TooLarge);
    ::close(fd);
    return data;
}

bool moveFile(const QString &source, const QString &target, Replace replace)
{
    if (source.isEmpty() || target.isEmpty())
        return false;
    const QByteArray src = enc(source);
    const QByteArray dst = enc(target);
    const bool moved =
        replace == Replace::Always ? ::rename(src.constData(), dst.constData()) == 0 : renameNoReplace(src, dst);
    if (moved)
        return true;
    // Only EXDEV, source and target on different file systems, leads to copying, and only for a
    // regular file.
    if (errno != EXDEV)
        return false;
    struct stat st;
    if (::stat(src.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (!copyFile(source, target, replace))
        return false;
    // The source is removed only after a complete copy; if that fails, both files remain and false
    // is returned.
    return ::unlink(src.constData()) == 0;
}

} // namespace osfiles
