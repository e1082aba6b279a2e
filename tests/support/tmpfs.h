#pragma once
// A small tmpfs mounted over a folder for the length of a test, to see what
// the program does when the disk fills up: writes there really come back
// short or with ENOSPC, which a file-size limit never produces. Mounting needs
// root; where it is not root, or the container refuses the mount, skipReason()
// says why and the test skips.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/mount.h>
#include <unistd.h>

class SmallTmpfs
{
public:
    SmallTmpfs(const QString &folder, qint64 bytes) : m_folder(QFile::encodeName(folder))
    {
        if (::geteuid() != 0) {
            m_skip = QStringLiteral("mounting a small tmpfs needs root");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        if (::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
            m_skip = QStringLiteral("the system refused to mount a tmpfs (%1)")
                         .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    QString skipReason() const { return m_skip; }

    // Mounted over a folder that already holds files (its own files, not its
    // subfolders): they are copied into the small file system and go on from
    // there; the originals are back once it is unmounted. Close every file of
    // the folder first.
    static std::unique_ptr<SmallTmpfs> over(const QString &folder, qint64 bytes)
    {
        QMap<QString, QByteArray> files;
        const QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                files.insert(name, f.readAll());
        }
        auto fs = std::make_unique<SmallTmpfs>(folder, bytes);
        if (!fs->m_mounted)
            return fs;
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QFile f(dir.filePath(it.key()));
            if (!f.open(QIODevice::WriteOnly) || f.write(it.value()) != it.value().size())
                fs->m_skip = QStringLiteral("%1 did not fit into the small file system").arg(it.key());
        }
        return fs;
    }

    // Fills the file system with a filler file, then gives back freeBytes
    // (rounded up to whole pages, the unit tmpfs counts in). False on error.
    bool leaveFree(qint64 freeBytes)
    {
        const QByteArray filler = m_folder + "/.filler";
        ::unlink(filler.constData());
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        static const char block[4096] = {};
        qint64 size = 0;
        for (;;) {
            const ssize_t n = ::write(fd, block, sizeof block);
            if (n <= 0)
                break;
            size += n;
        }
        const long page = ::sysconf(_SC_PAGESIZE);
        const qint64 give = (freeBytes + page - 1) / page * page;
        const bool ok = ::ftruncate(fd, std::max<qint64>(0, size - give)) == 0;
        ::close(fd);
        return ok;
    }
    void removeFiller() { ::unlink((m_folder + "/.filler").constData()); }

private:
    QByteArray m_folder;
    QString m_skip;
    bool m_mounted = false;
};
