/*
 * Gives the program its shared helpers over the system: files, drives, folders, the running copy,
 * window placement, file times and ping. Every path is first turned native by paths::native. File
 * attributes are read and written as one osfiles word. Copy, move and rename each start with
 * of_canopen, so their source must be a full-path regular file with no conflicting lock. Drive
 * queries turn a letter into a folder through drives::folderOf and give back a word from
 * driveWord. Failure is mostly shown by false, 0, -1 or a null string rather than by an empty one.
 */
#include "pubqeld/services/nvo_public_function.h"

#include "platform/core/gbk.h"
#include "platform/core/logging.h"
#include "platform/core/paths.h"
#include "platform/core/runtime.h"
#include "platform/core/units.h"
#include "platform/os/drives.h"
#include "platform/os/files.h"
#include "platform/os/system.h"
#include "platform/ui/messages.h"
#include "pubqeld/database/installfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The one shared instance; each method below is const, so calls through it change no state of the
// object.
nvo_public_function gnv_pubfunc;

namespace {

QString native(const QString &path)
{
    return paths::native(path);
}

// The folder part of a native path: up to and including its last "/".
QString folderPart(const QString &path)
{
    // A path with no "/" gives an empty, non-null string, so folderPart(source) + name leaves a
    // bare name as it is.
    const qsizetype i = path.lastIndexOf(QLatin1Char('/'));
    return i < 0 ? QString(QLatin1String("")) : path.left(i + 1);
}

// lastIndexOf gives -1 when there is no "/", and -1 + 1 starts at 0, so a bare name comes back
// whole; "/a/b/c.txt" gives "c.txt".
QString namePart(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Relative names are made absolute against the current folder and "." and ".." are removed, so
// "./x" and "d/../x" compare equal; symbolic links are not followed here.
QString clean(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Same file: the same name, or two names of one inode.
bool sameFile(const QString &a, const QString &b)
{
    if (clean(a) == clean(b))
        return true;
    // stat follows links, so a link and its target, or two hard links, count as one file; both
    // names must exist for this test to pass.
    struct stat sa, sb;
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// None, and any type not listed, gives a null string, which of_isdrive reads as no drive.
QString driveWord(drives::Type t)
{
    switch (t) {
    case drives::Type::Removable:
        return QStringLiteral("REMOVABLE");
    case drives::Type::Fixed:
        return QStringLiteral("FIXED");
    case drives::Type::Remote:
        return QStringLiteral("REMOTE");
    case drives::Type::CdRom:
        return QStringLiteral("CDROM");
    case drives::Type::RamDisk:
        return QStringLiteral("RAMDISK");
    case drives::Type::None:
        break;
    }
    return {};
}

// QStandardPaths gives an empty string for a location it cannot tell; callers here read null as
// failure.
QString nonEmptyOrNull(const QString &s)
{
    return s.isEmpty() ? QString() : s;
}

} // namespace

// ---------------------------------------------------------------- files

qint32 nvo_public_function::of_lastpos(const QString &as_text, const QString &as_find, qint32 al_limit,
                                       bool ab_bybegin) const
{
    // Positions are 1-based and counted in gbk::length units; 0 means not found or bad input, and
    // a limit of 0 or past the end means the whole text.
    if (as_text.isEmpty() || as_find.isEmpty() || al_limit < 0)
        return 0;
    const int length = gbk::length(as_text);
    const int limit = (al_limit == 0 || al_limit > length) ? length : al_limit;
    const int findLength = gbk::length(as_find);
    // Occurrences are whole characters (a "\" is never found inside a
    // two-byte character) and may overlap.
    qint32 last = 0;
    // Searching on from i + 1 finds overlapping hits: "aa" in "aaa" gives starts 1 and 2, and 2 is
    // returned.
    for (qsizetype i = as_text.indexOf(as_find); i >= 0; i = as_text.indexOf(as_find, i + 1)) {
        const int start = gbk::length(as_text.left(i)) + 1;
        const int end = start + findLength - 1;
        // Example: in "a\b\c" with "\" the starts are 2 and 4; with limit 3 and ab_bybegin true,
        // start 4 passes the limit, so 2 is returned.
        if (ab_bybegin ? start > limit : end > limit)
            break;
        last = start;
    }
    return last;
}

bool nvo_public_function::of_setfileattrib(const QString &as_file, const QString &as_attribs) const
{
    const QString file = native(as_file);
    // An Invalid word (the attributes cannot be read) returns false before anything is changed.
    quint32 word = osfiles::attributes(file);
    if (word == osfiles::Invalid)
        return false;
    // Tokens are found as substrings of the upper-cased text, so "r+h-" works; when both "R+" and
    // "R-" appear, the table order applies "R-" last and it wins.
    const QString wanted = as_attribs.toUpper();
    struct Token
    {
        const char *text;
        quint32 bit;
        bool set;
    };
    static const Token tokens[] = {
        {"R+", osfiles::ReadOnly, true}, {"R-", osfiles::ReadOnly, false}, {"H+", osfiles::Hidden, true},
        {"H-", osfiles::Hidden, false},  {"S+", osfiles::System, true},    {"S-", osfiles::System, false},
        {"A+", osfiles::Archive, true},  {"A-", osfiles::Archive, false},
    };
    for (const Token &t : tokens) {
        if (!wanted.contains(QLatin1String(t.text)))
            continue;
        if (t.set)
            word |= t.bit;
        else
            word &= ~t.bit;
    }
    return osfiles::setAttributes(file, word);
}

QString nvo_public_function::of_getfileattrib(const QString &as_file) const
{
    const quint32 word = osfiles::attributes(native(as_file));
    if (word == osfiles::Invalid)
        return {};
    // The letters always come in the order R, H, S, D, A; an existing file with none of them gives
    // an empty, non-null string, while an unreadable one gives null, the difference of_isdirectory
    // relies on.
    QString letters(QLatin1String(""));
    if (word & osfiles::ReadOnly)
        letters += QLatin1Char('R');
    if (word & osfiles::Hidden)
        letters += QLatin1Char('H');
    if (word & osfiles::System)
        letters += QLatin1Char('S');
    if (word & osfiles::Directory)
        letters += QLatin1Char('D');
    if (word & osfiles::Archive)
        letters += QLatin1Char('A');
    return letters;
}

bool nvo_public_function::of_isdirectory(const QString &as_path) const
{
    const QString a = of_getfileattrib(as_path);
    return !a.isNull() && a.contains(QLatin1Char('D'));
}

bool nvo_public_function::of_canopen(const QString &as_file) const
{
    const QString file = native(as_file);
    // Relative paths are refused, so the result does not depend on the current folder.
    if (file.isEmpty() || !paths::isFullPath(file))
        return false;
    // O_NONBLOCK keeps a FIFO from blocking the open; only regular files pass.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    // Directories, devices and FIFOs fail here even though they could be opened.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        // Another program writing the file holds a write lock (LibreOffice
        // does, so does SQLite while it writes); reading it now would see a
        // half-written file. An open-file-description lock query conflicts
        // with both kinds of record locks and releases nothing of our own.
        struct flock lk = {};
        lk.l_type = F_RDLCK;
        lk.l_whence = SEEK_SET;
        // When the query itself fails, ok stays true and the file counts as openable; only a
        // reported conflicting lock refuses it.
        if (::fcntl(fd, F_OFD_GETLK, &lk) == 0)
            ok = lk.l_type == F_UNLCK;
    }
    ::close(fd);
    return ok;
}

bool nvo_public_function::of_copyfile(const QString &as_source, const QString &as_target, bool ab_protect) const
{
    // Only the source is checked beyond emptiness; ab_protect true maps to Replace::Never, so an
    // existing target makes the copy fail.
    if (!of_canopen(as_source) || as_target.isEmpty())
        return false;
    // Forced copies replace the target by a rename, which needs no write
    // permission on the old file: clearing its read-only attribute first is
    // not needed and would be lost anyway.
    return osfiles::copyFile(native(as_source), native(as_target),
                             ab_protect ? osfiles::Replace::Never : osfiles::Replace::Always);
}

bool nvo_public_function::of_copy(const QString &as_source, const QString &as_target) const
{
    return of_copyfile(as_source, as_target, true);
}

bool nvo_public_function::of_movefile(const QString &as_source, const QString &as_target, bool ab_protect) const
{
    if (!of_canopen(as_source) || as_target.isEmpty())
        return false;
    const QString source = native(as_source);
    QString target = native(as_target);
    // A relative target is placed in the source's folder: source "/d/x.txt" and target "y.txt"
    // give "/d/y.txt".
    if (!paths::isFullPath(target))
        target = folderPart(source) + target;
    // A folder as target keeps the file's name: target "/e" gives "/e/x.txt".
    if (of_isdirectory(target)) {
        if (!target.endsWith(QLatin1Char('/')))
            target += QLatin1Char('/');
        target += namePart(source);
    }
    // Moving a file onto itself, or onto another link of the same inode, is refused before any
    // rename.
    if (sameFile(source, target))
        return false;
    if (ab_protect)
        return !osfiles::exists(target) && osfiles::moveFile(source, target, osfiles::Replace::Never);
    // Force: the rename replaces an existing target in one step, so a failed
    // move never costs the old target. The moved file arrives writable.
    if (!osfiles::moveFile(source, target, osfiles::Replace::Always))
        return false;
    // The result is ignored: the move has already succeeded, and true is returned either way.
    of_setfileattrib(target, QStringLiteral("R-"));
    return true;
}

bool nvo_public_function::of_move(const QString &as_source, const QString &as_target) const
{
    return of_movefile(as_source, as_target, true);
}

bool nvo_public_function::of_renamefile(const QString &as_file, const QString &as_newname) const
{
    if (!of_canopen(as_file) || as_newname.isEmpty())
        return false;
    const QString file = native(as_file);
    QString newName = native(as_newname);
    // A new name without "/" stays in the file's folder; a name with a folder must name that same
    // folder after cleaning.
    if (!newName.contains(QLatin1Char('/')))
        newName = folderPart(file) + newName;
    else if (clean(folderPart(file)) != clean(folderPart(newName)))
        return false; // another folder: that is a move, not a rename
    if (osfiles::exists(newName))
        return false;
    return osfiles::moveFile(file, newName, osfiles::Replace::Never);
}

bool nvo_public_function::of_deletefile(const QString &as_file, bool ab_protect) const
{
    const QString file = native(as_file);
    if (file.isEmpty())
        return false;
    // A forced delete clears read-only first; if that cannot be done, the check below still
    // refuses the file.
    if (!ab_protect)
        of_setfileattrib(file, QStringLiteral("R-"));
    // Linux lets the owner unlink a file without write permission; a
    // read-only file is protected here as the program expects.
    const quint32 word = osfiles::attributes(file);
    // An unreadable attribute word does not block the unlink; only a set ReadOnly bit does.
    if (word != osfiles::Invalid && (word & osfiles::ReadOnly))
        return false;
    return ::unlink(QFile::encodeName(file).constData()) == 0;
}

bool nvo_public_function::of_delete(const QString &as_file) const
{
    return of_deletefile(as_file, true);
}

bool nvo_public_function::of_createdirectory(const QString &as_path) const
{
    const QString path = native(as_path);
    // Only one level is made; an existing folder or a missing parent fails, and the mode is
    // reduced by the umask.
    return !path.isEmpty() && ::mkdir(QFile::encodeName(path).constData(), 0777) == 0;
}

bool nvo_public_function::of_removedirectory(const QString &as_path) const
{
    const QString path = native(as_path);
    // rmdir removes only an empty folder.
    return !path.isEmpty() && ::rmdir(QFile::encodeName(path).constData()) == 0;
}

QString nvo_public_function::of_getcurrentdirectory() const
{
    char buf[4096];
    // A current folder longer than the buffer makes getcwd fail, and a null string is returned.
    if (!::getcwd(buf, sizeof buf))
        return {};
    return QString::fromLocal8Bit(buf);
}

QString nvo_public_function::of_gettemppath() const
{
    const QString t = QDir::tempPath();
    if (t.isEmpty() || !QFileInfo(t).isDir())
        return {};
    // The result always ends in "/", so a file name can be appended directly.
    return t.endsWith(QLatin1Char('/')) ? t : t + QLatin1Char('/');
}

QString nvo_public_function::of_replaceall(const QString &as_text, const QString &as_old, const QString &as_new) const
{
    // Any null argument gives null; an empty search text returns the text unchanged instead of
    // inserting between characters.
    if (as_text.isNull() || as_old.isNull() || as_new.isNull())
        return {};
    if (as_old.isEmpty())
        return as_text;
    // Replacing left to right and searching on behind the inserted text.
    return QString(as_text).replace(as_old, as_new, Qt::CaseSensitive);
}

// ---------------------------------------------------------------- drives

QString nvo_public_function::of_getdrivetype(const QString &as_drive) const
{
    return driveWord(drives::type(drives::folderOf(as_drive)));
}

bool nvo_public_function::of_isdrive(const QString &as_drive) const
{
    return !of_getdrivetype(as_drive).isNull();
}

QString nvo_public_function::of_getdrives() const
{
    QString out(QLatin1String(""));
    // Letters come out in alphabetical order, each one only when driveWord gives it a word.
    for (char c = 'A'; c <= 'Z'; ++c)
        if (of_isdrive(QString(QLatin1Char(c))))
            out += QLatin1Char(c);
    return out;
}

QString nvo_public_function::of_getcdromdrive() const
{
    QString out(QLatin1String(""));
    for (char c = 'A'; c <= 'Z'; ++c)
        if (of_getdrivetype(QString(QLatin1Char(c))) == QLatin1String("CDROM"))
            out += QLatin1Char(c);
    return out;
}

float nvo_public_function::of_getdiskfreespace(const QString &as_drive) const
{
    // -1 covers both a letter that is no drive and a free space that cannot be told.
    if (!of_isdrive(as_drive))
        return -1.0f;
    const auto free = drives::freeBytes(drives::folderOf(as_drive));
    return free ? static_cast<float>(*free) : -1.0f;
}

QString nvo_public_function::of_getvolumelabel(const QString &as_drive) const
{
    return drives::volumeLabel(drives::folderOf(as_drive));
}

QString nvo_public_function::of_getvolumeserial(const QString &as_drive) const
{
    const auto serial = drives::volumeSerial(drives::folderOf(as_drive));
    return serial ? QString::number(*serial) : QString();
}

QString nvo_public_function::of_getwindowsdirectory() const
{
    return nonEmptyOrNull(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString nvo_public_function::of_getsystemdirectory() const
{
    return nonEmptyOrNull(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString nvo_public_function::of_getusername() const
{
    return ossys::userName();
}

QString nvo_public_function::of_getapppath() const
{
    const QString exe = ossys::executablePath();
    return exe.isNull() ? QString() : folderPart(exe);
}

QString nvo_public_function::of_getappfilename() const
{
    const QString exe = ossys::executablePath();
    return exe.isNull() ? QString() : namePart(exe);
}

bool nvo_public_function::of_isapprunning() const
{
    QString name = runtime::app().AppName;
    // An empty application name falls back to a fixed name, so the lock file always has a name.
    if (name.isEmpty())
        name = QStringLiteral("zorvan");
    // The lock lies in the data folder of the installation: whatever the
    // runtime or temporary folder of a start, two copies on one installation
    // meet there (the second one's start-up sweep would take the first one's
    // unsaved project documents).
    const QString folder = installFolderHere();
    const QString file =
        folder.isNull() ? QString() : paths::join(folder, QStringLiteral("\\DAT\\") + name + QStringLiteral(".lock"));
    // With no installation folder there is no lock path, and that counts as a failed lock.
    const ossys::InstanceLock lock = file.isNull() ? ossys::InstanceLock::Failed : ossys::takeInstanceLock(file);
    if (lock == ossys::InstanceLock::Failed)
        qCWarning(lcCore) << "the installation's lock could not be taken:" << file << std::strerror(errno);
    // A lock that cannot be had is no copy running: told so, the user could
    // not start the program at all.
    return lock == ossys::InstanceLock::HeldElsewhere;
}

void nvo_public_function::of_centerwindow(QWidget *aw_window) const
{
    if (!aw_window)
        return;
    QScreen *screen = aw_window->screen() ? aw_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize s = screen->size();
    // The offsets are halved in layout units and converted back to pixels; a window larger than
    // its screen gets a negative coordinate.
    const int y = static_cast<int>((units::pixelsToY(s.height()) - units::pixelsToY(aw_window->height())) * 0.5);
    const int x = static_cast<int>((units::pixelsToX(s.width()) - units::pixelsToX(aw_window->width())) * 0.5);
    aw_window->move(units::xToPixels(x), units::yToPixels(y));
}

bool nvo_public_function::of_setsystemdatetime(const QDateTime &) const
{
    return false;
}

bool nvo_public_function::of_setpapersize(quint16, quint16, quint16) const
{
    return false;
}

QDateTime nvo_public_function::of_getfiledatetime(const QString &as_file, quint16 aui_which) const
{
    const QFileInfo fi(native(as_file));
    // An empty name or a missing file gives an invalid date and time.
    if (as_file.isEmpty() || !fi.exists())
        return {};
    QFileDevice::FileTime which;
    // 0 picks birth, 1 access and 2 modification time; any other value gives an invalid result.
    switch (aui_which) {
    case 0:
        which = QFileDevice::FileBirthTime;
        break;
    case 1:
        which = QFileDevice::FileAccessTime;
        break;
    case 2:
        which = QFileDevice::FileModificationTime;
        break;
    default:
        return {};
    }
    QDateTime t = fi.fileTime(which);
    // A file system that does not record the chosen time gives an invalid time, returned as an
    // invalid result.
    if (!t.isValid())
        return {};
    // Whole seconds, as the date and time texts carried them.
    return t.addMSecs(-t.time().msec());
}

bool nvo_public_function::of_ping(const QString &as_address) const
{
    if (as_address.isEmpty())
        return false;
    const in_addr_t a = ::inet_addr(as_address.toLatin1().constData());
    if (a == INADDR_NONE)
        return false;
    return ossys::ping(a, 200);
}

void nvo_public_function::of_about() const
{
    ui::messageBox(QStringLiteral("About"), QStringLiteral("系统扩充函数"), ui::Icon::Information, ui::Buttons::OK);
}
