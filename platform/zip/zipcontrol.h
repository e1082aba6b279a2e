#pragma once
// The zip control of the exchange windows, over libzip. It packs one file into
// an archive (`add`) and unpacks named members of an archive into a folder
// (`extract`), raising its progress, error and next-disk events from within
// the call; a handler may set `abort` to stop the running call.
//
// Writing: the archive is built in a temporary file beside the target and
// renamed over it only when complete, so a failed or stopped `add` leaves an
// earlier archive of that name as it was. A target on a drive letter ("A:\...",
// the removable-media folders of the settings) in multi-disk mode is written
// whole first and then split over as many media as it needs: each medium gets
// one piece under the archive's name and a small description beside it
// (<name>.SPAN) telling the piece's number, whether it is the last, and the
// whole archive's size and checksum; the control asks for each further medium
// through the next-disk event. Only this control reads such a set.
//
// Reading: an archive comes from elsewhere and is untrusted. Every entry name
// is checked (no "..", "/", "\", drive letters, control characters; no
// symbolic links, devices or folders; no two names equal ignoring case), the
// number of entries and the bytes actually inflated are capped, as is the
// ratio of inflated to stored bytes. Only the members listed in
// `extractmembers` are written, under their own names, into
// `extractdirectory`; a listed member that the archive lacks is a failure.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

namespace zipctl {

// The control's error codes (the exchange names these eight).
enum ErrorCode : quint16 {
    ArchiveNotFound = 100,
    ArchiveDamaged = 110,
    NotEnoughMemory = 120,
    DiskFull = 150,
    CannotRead = 290,
    CannotWrite = 300,
    CannotCreate = 310,
    DiskError = 420,
};

// What extract answers, without an error event, when the archive lacks a
// listed member.
inline constexpr int kMissingMember = 140;

struct Limits
{
    int maxEntries = 64;
    qint64 maxBytes = qint64(1) << 30; // inflated bytes over all extracted members
    double maxRatio = 200.0;           // inflated / stored, checked past 1 MiB
};

// The checks on one entry name; an empty result means the name is acceptable.
QString nameProblem(const QByteArray &rawName);

} // namespace zipctl

struct zip;

class ZipControl : public QObject
{
    Q_OBJECT
public:
    explicit ZipControl(QObject *parent = nullptr);
    ~ZipControl() override;

    // Automation properties.
    QString zipfilename;      // archive written by add, read by extract
    QString filestoprocess;   // the one file add packs
    QString extractdirectory; // folder extract writes into
    bool multidiskmode = false;
    bool usetempfile = false;
    bool abort = false;
    QStringList extractmembers; // the exact member names extract writes
    bool exactmembers = false;  // true: an archive holding any other member is refused
    zipctl::Limits limits;

    // Packs filestoprocess into zipfilename under the file's own name. 1 when
    // the archive has been written, 0 when not.
    int add(int flags);
    // Unpacks the listed members. 0 when every one was written, else the
    // error code (or 1 for a stop by abort).
    int extract(int flags);
    // The same for an archive held in memory (one read from a database); the
    // bytes must stay unchanged until it returns.
    int extractFrom(const QByteArray &archive);

    // The reason of the last failure, for logs and tests.
    QString lastError() const { return m_lastError; }

    // Capacity of each medium of a multi-disk set, in bytes: the setting
    // "drives/<letter>_capacity" when it is above 0, else the medium's free space.
    static qint64 mediumCapacity(const QString &letter, const QString &folder);

Q_SIGNALS:
    void nextDisk(int disk);
    void progress(int percent);
    void error(quint16 code, const QString &description);

private:
    QString m_lastError;
    int fail(quint16 code, const QString &description, bool raise = true);
    // The checks and the unpacking of an opened archive, which it closes.
    int extractOpened(zip *za, qint64 archiveSize);
    bool writeSpanned(const QString &whole, const QString &letter, const QString &folder, const QString &name);
    QString readSpanned(const QString &folder, const QString &name, const QString &workDir, int *code);
};
