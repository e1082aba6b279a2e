#pragma once
// Counts how often a file is replaced while a FileReplacements lives: whole-
// file writes rename a finished temporary file over it, one rename (and one
// sync) per write. Watches the file's folder through inotify; the temporary
// files' own names (moved from) keep the kernel from merging the renames
// onto the file into one event.

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

class FileReplacements
{
public:
    explicit FileReplacements(const QString &path)
        : m_name(QFileInfo(path).fileName().toLocal8Bit()),
          m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // The folder may not be there before the first write.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (m_fd >= 0
            && inotify_add_watch(m_fd, QFileInfo(path).absolutePath().toLocal8Bit().constData(),
                                 IN_MOVED_FROM | IN_MOVED_TO)
                   < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FileReplacements()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileReplacements(const FileReplacements &) = delete;
    FileReplacements &operator=(const FileReplacements &) = delete;

    // Replacements since the last call (-1 when the folder cannot be watched).
    int take()
    {
        if (m_fd < 0)
            return -1;
        int n = 0;
        alignas(inotify_event) char buf[8192];
        ssize_t got;
        while ((got = ::read(m_fd, buf, sizeof buf)) > 0) {
            for (char *p = buf; p < buf + got;) {
                const auto *e = reinterpret_cast<const inotify_event *>(p);
                if ((e->mask & IN_MOVED_TO) && e->len > 0 && m_name == e->name)
                    ++n;
                p += sizeof(inotify_event) + e->len;
            }
        }
        return n;
    }

private:
    QByteArray m_name;
    int m_fd;
};
