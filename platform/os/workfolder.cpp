#include "platform/os/workfolder.h"

#include "platform/core/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace osfiles {

namespace {

// Whether name is stem + six ASCII letters or digits, as mkdtemp makes it.
bool isWorkFolderName(const QString &name, const QString &stem)
{
    if (name.size() != stem.size() + 6 || !name.startsWith(stem))
        return false;
    for (qsizetype i = stem.size(); i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

// The folder itself, opened without following a link; -1 when it is none.
int openFolder(const QByteArray &path)
{
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

WorkFolder::WorkFolder(const QString &prefix)
{
    // A sweep of another run may take a folder between its making and its
    // lock: it is then gone, and another name is tried.
    for (int attempt = 0; attempt < 16; ++attempt) {
        QByteArray name = QFile::encodeName(prefix + QStringLiteral("XXXXXX"));
        if (!::mkdtemp(name.data())) {
            m_error = errno;
            break;
        }
        const int fd = openFolder(name);
        if (fd < 0) {
            m_error = errno;
            ::rmdir(name.constData());
            break;
        }
        struct stat st;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            m_fd = fd;
            m_path = QFile::decodeName(name);
            return;
        }
        ::close(fd);
        m_error = EEXIST;
    }
    errno = m_error;
}

WorkFolder::WorkFolder() : WorkFolder(temporaryPrefix()) {}

WorkFolder::~WorkFolder()
{
    if (m_fd < 0)
        return;
    QDir(m_path).removeRecursively();
    ::close(m_fd);
}

QString temporaryPrefix()
{
    return QDir::tempPath() + QLatin1Char('/') + QCoreApplication::applicationName() + QLatin1Char('-');
}

int removeAbandonedWorkFolders(const QString &prefix)
{
    const QFileInfo info(prefix);
    const QString folder = info.path();
    const QString stem = info.fileName();
    QStringList names;
    if (DIR *dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent *e = ::readdir(dir))
            if (e->d_type == DT_DIR || e->d_type == DT_UNKNOWN)
                if (const QString name = QFile::decodeName(e->d_name); isWorkFolderName(name, stem))
                    names << name;
        ::closedir(dir);
    }
    int removed = 0;
    for (const QString &name : std::as_const(names)) {
        const QString path = folder + QLatin1Char('/') + name;
        const int fd = openFolder(QFile::encodeName(path));
        if (fd < 0)
            continue; // a link, a file, gone
        struct stat st;
        // Held by its maker, or by another sweep that is removing it.
        if (::fstat(fd, &st) == 0 && st.st_uid == ::getuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && QDir(path).removeRecursively()) {
            qCInfo(lcCore) << "left over, removed:" << path;
            ++removed;
        }
        ::close(fd);
    }
    return removed;
}

} // namespace osfiles
