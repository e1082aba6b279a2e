#pragma once
// The program's private working folders: named by a prefix of the program's
// own and six letters or digits (as mkdtemp makes them), removed with what
// they hold when their work is done. While a folder is in use its maker holds
// a lock on it (flock on the folder itself), which the kernel lets go when the
// process ends, however it ends: so a folder that a killed run left can be
// told from one that another running copy of the program is using right now.

#include <QString>

namespace osfiles {

class WorkFolder
{
public:
    // A new folder named prefix + six letters or digits; prefix holds the
    // folder it is made in ("/inst/IMP/.project-").
    explicit WorkFolder(const QString &prefix);
    // In TMPDIR, named as QTemporaryDir names its folders (temporaryPrefix()).
    WorkFolder();
    // Removes the folder with everything in it, then lets go of the lock.
    ~WorkFolder();
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;

    bool isValid() const { return m_fd >= 0; }
    // Null when it could not be made.
    QString path() const { return m_path; }
    QString filePath(const QString &name) const { return m_path + QLatin1Char('/') + name; }
    // Why it could not be made, as errno tells (also left in errno).
    int error() const { return m_error; }

private:
    QString m_path;
    int m_fd = -1;
    int m_error = 0;
};

// The program's folders in TMPDIR: the application's name and "-".
QString temporaryPrefix();

// Removes, with what they hold, the folders named prefix + six letters or
// digits that no process holds (a run killed while it used them): only this
// user's folders, no link. How many went.
int removeAbandonedWorkFolders(const QString &prefix);

} // namespace osfiles
