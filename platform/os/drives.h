#pragma once
// Drives. The program speaks of drive letters ("A:", a letter, a path on a
// drive); here a letter stands for the folder named by the setting
// "drives/<letter>" (drive A: is the removable-media folder and has a default,
// the other letters exist only when the settings name a folder for them). A
// drive argument that is an absolute path stands for the file system holding it.
// Types come from the mount table, free space from statvfs, label and serial
// from the udev links where the system has them.

#include <QString>
#include <optional>

namespace drives {

enum class Type { None, Removable, Fixed, Remote, CdRom, RamDisk };

// The folder a drive argument stands for; null when it names no drive.
QString folderOf(const QString &drive);

// The type of the file system holding an existing folder; None when the
// folder does not exist.
Type type(const QString &folder);

// Free bytes for an unprivileged user; nullopt when the folder cannot be read.
std::optional<double> freeBytes(const QString &folder);

// The volume label; empty when the volume has none, null when it cannot be read.
QString volumeLabel(const QString &folder);
// The volume serial: the file system's UUID (its first 32 bits) or, without
// one, the file-system id; nullopt when neither is known.
std::optional<quint32> volumeSerial(const QString &folder);

struct Mount
{
    QString point;  // mount point
    QString fsType; // e.g. ext4, vfat, iso9660, nfs4
    QString source; // e.g. /dev/sdb1
    quint32 major = 0, minor = 0;
};
// The mount that holds path (the longest mount point above it).
std::optional<Mount> mountOf(const QString &path);
// Parses mountinfo text (as in /proc/self/mountinfo).
QList<Mount> parseMountInfo(const QByteArray &text);
// The type word for a mount (none for an unknown device state).
Type typeOfMount(const Mount &m);

} // namespace drives
