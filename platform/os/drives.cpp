/*
 * Maps drive arguments to folders and describes the file system under a folder.
 * /proc/self/mountinfo is parsed into Mount records, mountOf picks the deepest mount above a path,
 * typeOfMount classifies it by file-system type and then the sysfs removable flag, and diskLink
 * finds the mount's device among the /dev/disk link folders to read a label or UUID. volumeLabel
 * and volumeSerial first pass through type(), so a missing folder stops them.
 */
#include "platform/os/drives.h"
#include "platform/registry/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace drives {

namespace {

// mountinfo escapes blanks, tabs, newlines and backslashes as \ooo.
QString unescapeOctal(const QByteArray &field)
{
    // A backslash with three octal digits becomes one byte, so "/media/my\040disk" reads as
    // "/media/my disk"; anything else is copied unchanged.
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int v = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(v);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QFile::decodeName(out);
}

// udev link names escape bytes as \xHH.
QString unescapeHex(const QString &name)
{
    // Decoding is done on bytes, so escaped parts of a multi-byte character join up again before
    // the UTF-8 conversion.
    QByteArray in = QFile::encodeName(name), out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
            bool ok = false;
            const int v = in.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out += char(v);
                i += 3;
                continue;
            }
        }
        out += in[i];
    }
    return QString::fromUtf8(out);
}

// The name under /dev/disk/<kind> that links to the mount's device.
QString diskLink(const Mount &m, const char *kind)
{
    if (!m.source.startsWith(QLatin1String("/dev/")))
        return {};
    const QString device = QFileInfo(m.source).canonicalFilePath();
    if (device.isEmpty())
        return {};
    const QDir dir(QStringLiteral("/dev/disk/") + QLatin1String(kind));
    for (const QFileInfo &fi : dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        if (fi.canonicalFilePath() == device)
            return unescapeHex(fi.fileName());
    }
    return {};
}

bool removableDevice(const Mount &m)
{
    if (m.major == 0)
        return false;
    // The sysfs entry is found by major:minor, e.g. /sys/dev/block/8:17; its own folder is tried
    // first, then its parent.
    const QString sys = QFileInfo(QStringLiteral("/sys/dev/block/%1:%2").arg(m.major).arg(m.minor)).canonicalFilePath();
    if (sys.isEmpty())
        return false;
    // A partition carries no flag of its own; its disk does.
    for (const QString &dir : {sys, QFileInfo(sys).path()}) {
        QFile f(dir + QStringLiteral("/removable"));
        if (f.open(QIODevice::ReadOnly))
            return f.readAll().trimmed() == "1";
    }
    return false;
}

} // namespace

QString folderOf(const QString &drive)
{
    if (drive.isEmpty())
        return {};
    // An absolute path is its own folder; one ASCII letter in either case names the setting
    // "drives/<upper-case letter>", so "c:" reads "drives/C"; anything else, or an empty setting,
    // gives a null string.
    const QChar c = drive.at(0);
    if (c == QLatin1Char('/'))
        return drive;
    if (c.unicode() >= 0x80 || !c.isLetter())
        return {};
    const QByteArray name = "drives/" + QByteArray(1, char(c.toUpper().unicode()));
    const QString folder = settings::value(name.constData());
    return folder.isEmpty() ? QString() : folder;
}

QList<Mount> parseMountInfo(const QByteArray &text)
{
    QList<Mount> out;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        const qsizetype dash = f.indexOf("-");
        // A line needs at least six fields before the "-" separator and a type and source after
        // it; blank or short lines are skipped. "25 1 8:1 / / rw shared:1 - ext4 /dev/sda1 rw" has
        // the separator at field 7 and gives ext4, /dev/sda1, device 8:1 and point "/".
        if (f.size() < 10 || dash < 6 || dash + 2 >= f.size())
            continue;
        Mount m;
        const QList<QByteArray> dev = f[2].split(':');
        if (dev.size() == 2) {
            m.major = dev[0].toUInt();
            m.minor = dev[1].toUInt();
        }
        m.point = unescapeOctal(f[4]);
        m.fsType = QString::fromLatin1(f[dash + 1]);
        m.source = unescapeOctal(f[dash + 2]);
        out.append(m);
    }
    return out;
}

std::optional<Mount> mountOf(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return std::nullopt;
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<Mount> best;
    // Later mounts cover earlier ones on the same point, hence ">=".
    for (const Mount &m : parseMountInfo(f.readAll())) {
        // A mount counts when it is "/", the path itself, or a prefix ending at a slash, so
        // "/media/usb" covers "/media/usb/x" but not "/media/usb2".
        const bool above =
            m.point == QLatin1String("/") || canonical == m.point || canonical.startsWith(m.point + QLatin1Char('/'));
        if (above && (!best || m.point.size() >= best->point.size()))
            best = m;
    }
    return best;
}

Type typeOfMount(const Mount &m)
{
    static const QStringList cd = {QStringLiteral("iso9660"), QStringLiteral("udf")};
    static const QStringList ram = {QStringLiteral("tmpfs"), QStringLiteral("ramfs")};
    static const QStringList remote = {
        QStringLiteral("nfs"),        QStringLiteral("nfs4"),        QStringLiteral("cifs"),
        QStringLiteral("smb3"),       QStringLiteral("smbfs"),       QStringLiteral("9p"),
        QStringLiteral("afs"),        QStringLiteral("ceph"),        QStringLiteral("davfs"),
        QStringLiteral("fuse.sshfs"), QStringLiteral("fuse.rclone"), QStringLiteral("glusterfs")};
    // The type lists are checked before the removable flag, so an iso9660 file system on a
    // removable disk is CdRom.
    if (cd.contains(m.fsType))
        return Type::CdRom;
    if (ram.contains(m.fsType))
        return Type::RamDisk;
    if (remote.contains(m.fsType))
        return Type::Remote;
    if (removableDevice(m))
        return Type::Removable;
    return Type::Fixed;
}

Type type(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return Type::None;
    const auto m = mountOf(folder);
    // A folder with no mount entry (no /proc) still is a local folder.
    return m ? typeOfMount(*m) : Type::Fixed;
}

std::optional<double> freeBytes(const QString &folder)
{
    if (folder.isEmpty())
        return std::nullopt;
    struct statvfs sv;
    if (::statvfs(QFile::encodeName(folder).constData(), &sv) != 0)
        return std::nullopt;
    // Blocks available to unprivileged users times the fragment size: 1000 blocks of 4096 give
    // 4096000 bytes.
    return double(sv.f_bavail) * double(sv.f_frsize);
}

QString volumeLabel(const QString &folder)
{
    if (type(folder) == Type::None)
        return {};
    const auto m = mountOf(folder);
    // An existing folder with no mount entry, or a volume with no by-label link, gets an empty,
    // not null, label.
    if (!m)
        return QString(QLatin1String(""));
    const QString label = diskLink(*m, "by-label");
    return label.isNull() ? QString(QLatin1String("")) : label;
}

std::optional<quint32> volumeSerial(const QString &folder)
{
    if (type(folder) == Type::None)
        return std::nullopt;
    if (const auto m = mountOf(folder)) {
        // The UUID without hyphens, read as hex from its first eight digits: "abcd-1234" gives
        // 0xABCD1234. With no link the text is empty, the conversion fails and the file-system id
        // is tried.
        QString uuid = diskLink(*m, "by-uuid");
        uuid.remove(QLatin1Char('-'));
        bool ok = false;
        const quint32 v = uuid.left(8).toUInt(&ok, 16);
        if (ok)
            return v;
    }
    struct statvfs sv;
    if (::statvfs(QFile::encodeName(folder).constData(), &sv) == 0 && sv.f_fsid != 0)
        return quint32(sv.f_fsid & 0xFFFFFFFFu);
    return std::nullopt;
}

} // namespace drives
