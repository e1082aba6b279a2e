#pragma once
// A folder that cannot be written for the length of a test, as an
// installation folder the user has no write permission for. Root writes
// through permissions, so as root the folder is bound read-only over itself
// (every write there is refused with EROFS); any other user loses the
// folder's write permission (EACCES). Files opened for writing before stay
// writable: open the databases after. Where neither can be done,
// skipReason() says why and the test skips.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder) : m_folder(QFile::encodeName(folder))
    {
        const char *f = m_folder.constData();
        if (::geteuid() != 0) {
            struct stat st;
            if (::stat(f, &st) != 0 || ::chmod(f, st.st_mode & 0555) != 0) {
                m_skip = failure("take the write permission of the folder");
                return;
            }
            m_mode = st.st_mode & 07777;
            return;
        }
        if (::mount(f, f, nullptr, MS_BIND, nullptr) != 0) {
            m_skip = failure("bind the folder over itself");
            return;
        }
        m_mounted = true;
        if (::mount(nullptr, f, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            m_skip = failure("make the bound folder read-only");
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
        else if (m_mode)
            ::chmod(m_folder.constData(), m_mode);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    QString skipReason() const { return m_skip; }

private:
    static QString failure(const char *what)
    {
        return QStringLiteral("the system refused to %1 (%2)")
            .arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
    }

    QByteArray m_folder;
    QString m_skip;
    bool m_mounted = false;
    mode_t m_mode = 0;
};
