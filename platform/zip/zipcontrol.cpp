/*
 * Packs one file into a zip archive and unpacks named members through libzip, optionally splitting
 * an archive across removable media named by drive letter. add builds the archive whole in a
 * temporary file. It then renames that over the target, or hands it to writeSpanned, which copies
 * it piece by piece and asks for each medium through nextDisk. extract either opens the archive
 * directly or joins a set through readSpanned first. Both extract and extractFrom pass an open
 * archive to extractOpened, which vets every entry before writing anything. Failures pass through
 * fail, and abort is polled between steps.
 */
#include "platform/zip/zipcontrol.h"

#include "platform/core/logging.h"
#include "platform/core/paths.h"
#include "platform/os/drives.h"
#include "platform/os/files.h"
#include "platform/os/workfolder.h"
#include "platform/registry/settings.h"
#include "platform/zip/spanset.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace zipctl {

// Refuses empty names, names over 255 bytes, control bytes, separators, drive colons and ".."
// anywhere, even inside "a..b". An empty result means the name passes.
QString nameProblem(const QByteArray &raw)
{
    if (raw.isEmpty())
        return QStringLiteral("empty member name");
    if (raw.size() > 255)
        return QStringLiteral("member name too long");
    for (const char c : raw) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            return QStringLiteral("control character in a member name");
        if (c == '/' || c == '\\' || c == ':')
            return QStringLiteral("folder or drive in a member name");
    }
    if (raw.contains(".."))
        return QStringLiteral("\"..\" in a member name");
    return {};
}

} // namespace zipctl

namespace {

constexpr qint64 kChunk = 256 * 1024;

// "A:\JB.DAT" -> letter A and the tail "JB.DAT"; false for any other path.
bool splitDrivePath(const QString &path, QString &letter, QString &tail)
{
    // The letter is upper-cased, and any run of slashes or backslashes after the colon is skipped.
    // Example: "a:/JB.DAT" gives A and JB.DAT.
    static const QRegularExpression re(QStringLiteral("^([A-Za-z]):[\\\\/]+(.*)$"));
    const auto m = re.match(path);
    if (!m.hasMatch())
        return false;
    letter = m.captured(1).toUpper();
    tail = m.captured(2);
    return true;
}

bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // fsync puts the data on the medium before the rename publishes the name.
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A fresh empty file in folder with a name of our own, open for writing when
// fd is given (else closed); null when none can be made (errno tells why).
QString makeTempIn(const QString &folder, const QString &stem, int *fd = nullptr)
{
    // mkostemp fills in XXXXXX in place and creates the file exclusively. The leading dot hides it
    // from plain listings.
    QByteArray templ = QFile::encodeName(folder + QStringLiteral("/.") + stem + QStringLiteral(".XXXXXX"));
    const int f = ::mkostemp(templ.data(), O_CLOEXEC);
    if (f < 0)
        return {};
    if (fd)
        *fd = f;
    else
        ::close(f);
    return QFile::decodeName(templ);
}

bool renameOver(const QString &from, const QString &to)
{
    // Within one file system, rename replaces the target in a single step, so readers see the old
    // file or the whole new one.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A write that failed with the system's error sys: a full disk is told as full.
quint16 writeFailure(int sys)
{
    return osfiles::isNoRoom(sys) ? zipctl::DiskFull : zipctl::CannotWrite;
}

// The control's code of a libzip error ze whose system error (errno) is sys.
quint16 codeOfZipError(int ze, int sys)
{
    // A full disk is full whatever libzip was doing (a seek that flushes its
    // buffer says so as well as a write).
    if (osfiles::isNoRoom(sys))
        return zipctl::DiskFull;
    // Open errors mean no file could be made; write, close and rename errors come from writing the
    // result.
    switch (ze) {
    case ZIP_ER_NOENT:
        return zipctl::ArchiveNotFound;
    case ZIP_ER_MEMORY:
        return zipctl::NotEnoughMemory;
    case ZIP_ER_OPEN:
    case ZIP_ER_TMPOPEN:
        return zipctl::CannotCreate;
    case ZIP_ER_READ:
        return zipctl::CannotRead;
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_RENAME:
        return writeFailure(sys);
    default:
        return zipctl::ArchiveDamaged;
    }
}

// The code of a file from outside that was refused: anything other than a
// regular file there is the archive's fault, as a damaged one is.
quint16 openFailure(osfiles::Refusal refusal)
{
    switch (refusal) {
    case osfiles::Refusal::Missing:
        return zipctl::ArchiveNotFound;
    case osfiles::Refusal::NotAFile:
    case osfiles::Refusal::TooLarge:
        return zipctl::ArchiveDamaged;
    default:
        return zipctl::CannotRead;
    }
}

// A member being unpacked: written under a name of our own beside its
// target and renamed into place when whole. Not synced: extraction goes into
// private folders from which the callers move or copy files on. Written
// without a buffer of its own, so that a failure's errno is the write's.
class PartFile
{
public:
    explicit PartFile(const QString &target) : m_target(target) {}
    ~PartFile() { cancelWriting(); }
    bool open()
    {
        // The temporary file lies beside the target, so the final rename stays on one file system.
        const QFileInfo fi(m_target);
        m_temp = makeTempIn(fi.absolutePath(), fi.fileName(), &m_fd);
        return keep(!m_temp.isEmpty());
    }
    bool write(const char *data, qint64 n)
    {
        // Loops over short writes and retries after EINTR. A zero or negative result fails, with
        // errno kept for error().
        while (n > 0) {
            const ssize_t w = ::write(m_fd, data, size_t(n));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return keep(false);
            data += w;
            n -= w;
        }
        return true;
    }
    // Also runs from the destructor, so any return before commit removes the half-written file.
    void cancelWriting()
    {
        if (m_temp.isEmpty())
            return;
        closeFile();
        QFile::remove(m_temp);
        m_temp.clear();
    }
    bool commit()
    {
        // m_temp is cleared only after a successful close and rename; otherwise the destructor
        // removes the file.
        if (!keep(closeFile() && renameOver(m_temp, m_target)))
            return false;
        m_temp.clear();
        return true;
    }
    QString fileName() const { return m_target; }
    // The system's error of the failure.
    int error() const { return m_error; }

private:
    bool closeFile()
    {
        const bool closed = m_fd < 0 || ::close(m_fd) == 0;
        m_fd = -1;
        return closed;
    }
    bool keep(bool ok)
    {
        // errno is read at once, before later calls can change it.
        if (!ok)
            m_error = errno;
        return ok;
    }
    QString m_target, m_temp;
    int m_fd = -1;
    int m_error = 0;
};

// The last percent sent, so libzip's callback emits each percent once.
struct Callbacks
{
    ZipControl *control;
    int lastPercent = -1;
};

} // namespace

ZipControl::ZipControl(QObject *parent) : QObject(parent) {}
ZipControl::~ZipControl() = default;

// Returns code so callers can write return fail(...). The description always becomes lastError and
// is logged, but the error signal goes out only with raise.
int ZipControl::fail(quint16 code, const QString &description, bool raise)
{
    m_lastError = description;
    qCWarning(lcZip) << "zip" << code << description;
    if (raise)
        Q_EMIT error(code, description);
    return code;
}

// Example: a setting of 1000000 with 5000000 free bytes gives 1000000. With free space unknown the
// setting alone counts, and with neither the result is 0.
qint64 ZipControl::mediumCapacity(const QString &letter, const QString &folder)
{
    const QString name = QStringLiteral("drives/%1_capacity").arg(letter);
    const QByteArray key = name.toLatin1();
    bool ok = false;
    const qint64 set = settings::value(key.constData()).toLongLong(&ok);
    const auto free = drives::freeBytes(folder);
    qint64 cap = free ? qint64(*free) : 0;
    if (ok && set > 0)
        cap = free ? std::min(set, cap) : set;
    return cap;
}

// Returns 1 on success and 0 on any failure or stop; the failure code reaches only the error
// signal.
int ZipControl::add(int)
{
    abort = false;
    m_lastError.clear();
    const QString source = paths::native(filestoprocess);
    const QFileInfo si(source);
    if (!si.isFile()) {
        fail(zipctl::CannotRead, QStringLiteral("cannot read %1").arg(source));
        return 0;
    }
    QString letter, tail, targetFolder, targetName;
    const bool onDrive = splitDrivePath(zipfilename, letter, tail);
    // The tail's folders are kept under the drive's folder; only its last component names the
    // archive.
    if (onDrive) {
        targetFolder = drives::folderOf(letter);
        const QString sub = paths::native(QStringLiteral("/") + tail);
        targetName = QFileInfo(sub).fileName();
        if (targetFolder.isEmpty() || targetName.isEmpty()) {
            fail(zipctl::DiskError, QStringLiteral("no drive %1:").arg(letter));
            return 0;
        }
        targetFolder = QFileInfo(targetFolder + sub).absolutePath();
    } else {
        const QFileInfo ti(paths::native(zipfilename));
        targetFolder = ti.absolutePath();
        targetName = ti.fileName();
    }
    const bool spanned = onDrive && multidiskmode;

    // The archive is built whole in a file of our own first: beside the
    // target, or in a private folder when it is to be split over media (and
    // only then: a run killed meanwhile leaves the folder behind).
    std::optional<osfiles::WorkFolder> work;
    QString built;
    if (spanned) {
        work.emplace();
        if (!work->isValid()) {
            fail(zipctl::CannotCreate, QStringLiteral("no temporary folder"));
            return 0;
        }
        built = work->filePath(QStringLiteral("whole.zip"));
    } else {
        if (!QFileInfo(targetFolder).isDir()) {
            fail(zipctl::CannotCreate, QStringLiteral("no folder %1").arg(targetFolder));
            return 0;
        }
        // Building under a hidden name in the target folder lets the final rename replace the
        // target in one step.
        built = makeTempIn(targetFolder, targetName);
        if (built.isEmpty()) {
            fail(zipctl::CannotCreate, QStringLiteral("cannot create a file in %1").arg(targetFolder));
            return 0;
        }
    }
    // Only the file beside the target is removed; a spanned build lives in the work folder.
    auto discard = [&]() {
        if (!spanned)
            QFile::remove(built);
    };

    int zerr = 0;
    zip_t *za = zip_open(QFile::encodeName(built).constData(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!za) {
        discard();
        fail(codeOfZipError(zerr, errno), QStringLiteral("cannot create %1").arg(built));
        return 0;
    }
    // Offset 0 and length -1 take the whole file. The member is named after the source's file
    // name, stored as UTF-8.
    zip_source_t *src = zip_source_file(za, QFile::encodeName(source).constData(), 0, -1);
    const QByteArray member = si.fileName().toUtf8();
    const zip_int64_t idx = src ? zip_file_add(za, member.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
    if (idx < 0) {
        // A source that zip_file_add did not take must be freed here.
        if (src)
            zip_source_free(src);
        zip_discard(za);
        discard();
        fail(zipctl::CannotRead, QStringLiteral("cannot read %1").arg(source));
        return 0;
    }
    Callbacks cb{this};
    // libzip reports progress in steps of 1%; the percent is emitted only when it changes.
    zip_register_progress_callback_with_state(
        za, 0.01,
        [](zip_t *, double p, void *ud) {
            auto *c = static_cast<Callbacks *>(ud);
            const int pct = int(p * 100);
            if (pct != c->lastPercent) {
                c->lastPercent = pct;
                Q_EMIT c->control->progress(pct);
            }
        },
        nullptr, &cb);
    // libzip polls this while closing; a nonzero answer stops the write with ZIP_ER_CANCELLED.
    zip_register_cancel_callback_with_state(
        za, [](zip_t *, void *ud) { return static_cast<Callbacks *>(ud)->control->abort ? 1 : 0; }, nullptr, &cb);
    if (zip_close(za) != 0) {
        zip_error_t *e = zip_get_error(za);
        const int ze = zip_error_code_zip(e);
        // Only an errno is a system error here (zlib's codes are not).
        const int sys = zip_error_system_type(e) == ZIP_ET_SYS ? zip_error_code_system(e) : 0;
        const QString why = QString::fromLocal8Bit(zip_error_strerror(e));
        zip_discard(za);
        discard();
        // A stop is not an error: lastError says stopped, no signal is sent and 0 is returned.
        if (ze == ZIP_ER_CANCELLED) {
            m_lastError = QStringLiteral("stopped");
            return 0;
        }
        fail(codeOfZipError(ze, sys), why);
        return 0;
    }
    if (spanned) {
        if (!writeSpanned(built, letter, targetFolder, targetName))
            return 0;
        return 1;
    }
    const QString target = targetFolder + QLatin1Char('/') + targetName;
    if (!syncFile(built) || !renameOver(built, target)) {
        // errno is saved before QFile::remove can change it.
        const int sys = errno;
        QFile::remove(built);
        fail(writeFailure(sys), QStringLiteral("cannot write %1").arg(target));
        return 0;
    }
    // Syncing the folder makes the rename itself survive a crash.
    syncFolder(targetFolder);
    Q_EMIT progress(100);
    return 1;
}

int ZipControl::extract(int)
{
    abort = false;
    m_lastError.clear();
    QString letter, tail, archive;
    // Only a set spread over media needs a folder to join its pieces in.
    std::optional<osfiles::WorkFolder> joinDir;
    // A drive path always goes through readSpanned, which returns the piece's own path when no
    // description lies beside it.
    if (splitDrivePath(zipfilename, letter, tail)) {
        QString folder = drives::folderOf(letter);
        if (folder.isEmpty())
            return fail(zipctl::DiskError, QStringLiteral("no drive %1:").arg(letter));
        const QString sub = paths::native(QStringLiteral("/") + tail);
        folder = QFileInfo(folder + sub).absolutePath();
        joinDir.emplace();
        if (!joinDir->isValid())
            return fail(zipctl::CannotCreate, QStringLiteral("no temporary folder"));
        int code = 0;
        archive = readSpanned(folder, QFileInfo(sub).fileName(), joinDir->path(), &code);
        if (archive.isEmpty())
            return code;
    } else {
        archive = paths::native(zipfilename);
    }
    // libzip reads the very file that was checked: it gets the descriptor.
    osfiles::Refusal refusal = osfiles::Refusal::None;
    qint64 size = 0;
    const int fd = osfiles::openOutsideFile(archive, &refusal, &size);
    if (fd < 0)
        return fail(openFailure(refusal), QStringLiteral("cannot open the archive %1").arg(archive));
    int zerr = 0;
    // ZIP_CHECKCONS asks libzip for stricter consistency checks. On failure the descriptor is
    // closed here.
    zip_t *za = zip_fdopen(fd, ZIP_CHECKCONS, &zerr);
    if (!za) {
        ::close(fd);
        return fail(codeOfZipError(zerr, 0), QStringLiteral("cannot open the archive (libzip error %1)").arg(zerr));
    }
    return extractOpened(za, size);
}

int ZipControl::extractFrom(const QByteArray &archive)
{
    abort = false;
    m_lastError.clear();
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The source only points at the bytes: nothing is copied.
    zip_source_t *src = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &zerr);
    zip_t *za = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr) : nullptr;
    if (!za) {
        const int code = zip_error_code_zip(&zerr);
        zip_error_fini(&zerr);
        // A source that zip_open_from_source failed with stays the caller's to free.
        if (src)
            zip_source_free(src);
        return fail(codeOfZipError(code, 0), QStringLiteral("cannot open the archive (libzip error %1)").arg(code));
    }
    zip_error_fini(&zerr);
    return extractOpened(za, archive.size());
}

// Vets every entry before writing any file, then unpacks only the requested members. It returns 0
// on success, 1 when stopped, kMissingMember for an absent request, else a failure code. Members
// finished earlier stay in outDir.
int ZipControl::extractOpened(zip *za, qint64 archiveSize)
{
    // The archive is discarded on every return; nothing is written back into it.
    struct Closer
    {
        zip_t *z;
        ~Closer() { zip_discard(z); }
    } closer{za};

    const zip_int64_t count = zip_get_num_entries(za, 0);
    // A negative count means libzip could not count the entries.
    if (count < 0 || count > limits.maxEntries)
        return fail(zipctl::ArchiveDamaged, QStringLiteral("archive with %1 entries").arg(count));

    QSet<QByteArray> seen;
    QHash<QString, zip_uint64_t> byName;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *n = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!n)
            return fail(zipctl::ArchiveDamaged, QStringLiteral("unreadable member name"));
        const QByteArray raw(n);
        const QString problem = zipctl::nameProblem(raw);
        if (!problem.isEmpty())
            return fail(zipctl::ArchiveDamaged, problem);
        // Names compare upper-cased, so A.DAT and a.dat collide.
        if (seen.contains(raw.toUpper()))
            return fail(zipctl::ArchiveDamaged, QStringLiteral("member name twice in the archive"));
        seen.insert(raw.toUpper());
        zip_uint8_t opsys = 0;
        zip_uint32_t attr = 0;
        if (zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &opsys, &attr) == 0) {
            if (opsys == ZIP_OPSYS_UNIX) {
                // In Unix attributes the high 16 bits hold the mode. Type 0 (none recorded) and
                // regular files pass; other systems' entries are tested for the MS-DOS folder bit
                // 0x10.
                const quint32 type = (attr >> 16) & 0170000;
                if (type != 0 && type != 0100000)
                    return fail(zipctl::ArchiveDamaged, QStringLiteral("link, device or folder entry"));
            } else if (attr & 0x10) {
                return fail(zipctl::ArchiveDamaged, QStringLiteral("folder entry"));
            }
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0)
            return fail(zipctl::ArchiveDamaged, QStringLiteral("unreadable entry"));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return fail(zipctl::ArchiveDamaged, QStringLiteral("encrypted entry"));
        byName.insert(QString::fromLatin1(raw), zip_uint64_t(i));
    }

    // With exactmembers, an archive holding anything beyond the list is refused before any file is
    // written.
    if (exactmembers) {
        for (auto it = byName.cbegin(); it != byName.cend(); ++it)
            if (!extractmembers.contains(it.key()))
                return fail(zipctl::ArchiveDamaged, QStringLiteral("unexpected member %1").arg(it.key()));
    }

    const QString outDir = paths::native(extractdirectory);
    if (!QFileInfo(outDir).isDir())
        return fail(zipctl::CannotCreate, QStringLiteral("no folder %1").arg(outDir));

    qint64 inflated = 0;
    for (const QString &member : extractmembers) {
        // A request that is not a valid name, or is absent, sets lastError without a signal or a
        // log line.
        if (!zipctl::nameProblem(member.toUtf8()).isEmpty() || !byName.contains(member)) {
            m_lastError = QStringLiteral("the archive holds no %1").arg(member);
            return zipctl::kMissingMember;
        }
        const zip_uint64_t idx = byName.value(member);
        zip_stat_t st;
        zip_stat_init(&st);
        zip_stat_index(za, idx, 0, &st);
        // -1 when libzip knows no size; then neither the size cap nor the length check applies.
        const qint64 declared = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : -1;
        // The stored size, clamped to between 1 and the archive size, divides the ratio; the 1
        // keeps it from being zero.
        const qint64 stored = std::max<qint64>(
            1, std::min<qint64>((st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : archiveSize, archiveSize));
        zip_file_t *zf = zip_fopen_index(za, idx, 0);
        if (!zf)
            return fail(zipctl::ArchiveDamaged, QStringLiteral("cannot open member %1").arg(member));
        struct FileCloser
        {
            zip_file_t *f;
            ~FileCloser() { zip_fclose(f); }
        } fcloser{zf};
        PartFile out(outDir + QLatin1Char('/') + member);
        if (!out.open())
            return fail(osfiles::isNoRoom(out.error()) ? zipctl::DiskFull : zipctl::CannotCreate,
                        QStringLiteral("cannot create %1").arg(out.fileName()));
        QByteArray buf(int(kChunk), Qt::Uninitialized);
        qint64 got = 0;
        int lastPct = -1;
        for (;;) {
            // A stop discards only the member being written and returns 1.
            if (abort) {
                out.cancelWriting();
                m_lastError = QStringLiteral("stopped");
                return 1;
            }
            const zip_int64_t n = zip_fread(zf, buf.data(), zip_uint64_t(buf.size()));
            if (n < 0) {
                out.cancelWriting();
                const int ze = zip_error_code_zip(zip_file_get_error(zf));
                return fail(ze == ZIP_ER_READ ? zipctl::CannotRead : zipctl::ArchiveDamaged,
                            QStringLiteral("member %1 damaged").arg(member));
            }
            if (n == 0)
                break;
            got += n;
            inflated += n;
            // A member may not exceed its declared size, and all members together may not exceed
            // maxBytes. Past 1 MiB, a member may not outgrow its stored bytes by more than
            // maxRatio. Example: with a ratio of 100, a member stored in 4096 bytes fails on the
            // first read that passes 1 MiB.
            if ((declared >= 0 && got > declared) || inflated > limits.maxBytes
                || (got > (1 << 20) && double(got) / double(stored) > limits.maxRatio)) {
                out.cancelWriting();
                return fail(zipctl::ArchiveDamaged, QStringLiteral("member %1 larger than allowed").arg(member));
            }
            if (!out.write(buf.constData(), n)) {
                out.cancelWriting();
                return fail(writeFailure(out.error()), QStringLiteral("cannot write %1").arg(out.fileName()));
            }
            // A member declared empty sends no progress. Example: 262144 of 1000000 bytes gives
            // 26.
            if (declared > 0) {
                const int pct = int(got * 100 / declared);
                if (pct != lastPct) {
                    lastPct = pct;
                    Q_EMIT progress(pct);
                }
            }
        }
        // Together with the over-size check, this means a member of known size is kept only at
        // exactly that size.
        if (declared >= 0 && got != declared) {
            out.cancelWriting();
            return fail(zipctl::ArchiveDamaged, QStringLiteral("member %1 shorter than declared").arg(member));
        }
        if (!out.commit())
            return fail(writeFailure(out.error()), QStringLiteral("cannot write %1").arg(out.fileName()));
    }
    Q_EMIT progress(100);
    return 0;
}

// Splits whole into pieces, each with a description sharing a new set id, the total size and the
// hash. Returns false with lastError set on failure or stop.
bool ZipControl::writeSpanned(const QString &whole, const QString &letter, const QString &folder, const QString &name)
{
    QFile in(whole);
    if (!in.open(QIODevice::ReadOnly)) {
        fail(zipctl::CannotRead, QStringLiteral("cannot read %1").arg(whole));
        return false;
    }
    zipctl::span::Header head;
    head.id = zipctl::span::newSetId();
    head.size = in.size();
    head.sha256 = zipctl::span::sha256Of(in);
    // sha256Of left the file at its end, so copying restarts at the start.
    in.seek(0);
    qint64 written = 0;
    for (head.part = 1;; ++head.part) {
        // A medium that is missing, or still the one that took the last piece,
        // is asked for again until the user stops.
        for (;;) {
            // The drive is asked about each time, so a medium taken out reads as absent.
            const QString f = drives::folderOf(letter).isEmpty() ? QString() : folder;
            const bool present = !f.isEmpty() && QFileInfo(f).isDir();
            const auto there =
                present ? zipctl::span::readHeader(f + QLatin1Char('/') + name + zipctl::span::kSuffix) : std::nullopt;
            // This run's set id on the medium means it still holds the previous piece.
            const bool sameMedium = there && there->id == head.id;
            // The medium must also offer more than the reserve, or the piece would get no room.
            if (present && !sameMedium && mediumCapacity(letter, f) > zipctl::span::kReserve)
                break;
            Q_EMIT nextDisk(head.part);
            if (abort) {
                m_lastError = QStringLiteral("stopped");
                return false;
            }
        }
        // Example: 3000000 bytes on media reporting 1457664 free give pieces of 1453568, 1453568
        // and 92864 bytes, the last marked last=1.
        const qint64 room = mediumCapacity(letter, folder) - zipctl::span::kReserve;
        const qint64 piece = std::min(room, head.size - written);
        head.last = written + piece == head.size;
        QString problem;
        if (!zipctl::span::writePiece(in, piece, folder, name, head, &problem)) {
            fail(problem == QLatin1String("full") ? zipctl::DiskFull : zipctl::CannotWrite,
                 QStringLiteral("cannot write to drive %1:").arg(letter));
            return false;
        }
        written += piece;
        Q_EMIT progress(int(written * 100 / std::max<qint64>(1, head.size)));
        if (head.last)
            return true;
        // The next medium is requested right after each piece; the wait at the top still checks
        // it.
        Q_EMIT nextDisk(head.part + 1);
        if (abort) {
            m_lastError = QStringLiteral("stopped");
            return false;
        }
    }
}

// Returns the joined file in workDir, or the piece's own path when no description exists. An empty
// result means failure, with code set (1 when stopped).
QString ZipControl::readSpanned(const QString &folder, const QString &name, const QString &workDir, int *code)
{
    const QString piecePath = folder + QLatin1Char('/') + name;
    const QString headPath = piecePath + zipctl::span::kSuffix;
    auto first = zipctl::span::readHeader(headPath);
    // Presence decides, not parsing: a description that exists but fails to parse marks a damaged
    // set.
    if (!QFileInfo::exists(headPath))
        return piecePath; // an ordinary archive on one medium
    if (!first || first->part != 1 || first->size > limits.maxBytes) {
        *code = fail(zipctl::ArchiveDamaged, QStringLiteral("not the first medium of a set"));
        return {};
    }
    const zipctl::span::Header set = *first;
    const QString joined = workDir + QStringLiteral("/joined.zip");
    QFile out(joined);
    if (!out.open(QIODevice::WriteOnly)) {
        *code = fail(zipctl::CannotCreate, QStringLiteral("cannot create %1").arg(joined));
        return {};
    }
    for (int part = 1;; ++part) {
        if (part > 1) {
            // The same path is read again after each nextDisk until it shows this set's next part.
            for (;;) {
                Q_EMIT nextDisk(part);
                if (abort) {
                    m_lastError = QStringLiteral("stopped");
                    *code = 1;
                    return {};
                }
                const auto h = zipctl::span::readHeader(headPath);
                if (h && h->id == set.id && h->part == part)
                    break;
            }
        }
        const auto h = zipctl::span::readHeader(headPath);
        if (!h || h->id != set.id || h->part != part) {
            *code = fail(zipctl::ArchiveDamaged, QStringLiteral("medium out of order"));
            return {};
        }
        // A piece is copied only as far as the set's size leaves room for it,
        // also when it grows while read.
        osfiles::Refusal refusal = osfiles::Refusal::None;
        qint64 pieceSize = 0;
        const int fd = osfiles::openOutsideFile(piecePath, &refusal, &pieceSize);
        QFile in;
        if (fd < 0 || !in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0)
                ::close(fd);
            *code = fail(refusal == osfiles::Refusal::NotAFile ? zipctl::ArchiveDamaged : zipctl::CannotRead,
                         QStringLiteral("cannot read piece %1").arg(part));
            return {};
        }
        // room is what the set still lacks; a piece larger than that is refused before copying.
        qint64 room = set.size - out.size();
        if (pieceSize > room) {
            *code = fail(zipctl::CannotRead, QStringLiteral("cannot read piece %1").arg(part));
            return {};
        }
        for (;;) {
            // Reading one byte more than room exposes a piece that grew while read. Example: with
            // 500 bytes of room a read returns at most 501, and 501 fails.
            const QByteArray b = in.read(std::min(kChunk, room + 1));
            // An empty read with no error marks the end of the piece.
            if (b.isEmpty() && in.error() == QFileDevice::NoError)
                break;
            if (b.isEmpty() || b.size() > room || out.write(b) != b.size()) {
                *code = fail(zipctl::CannotRead, QStringLiteral("cannot read piece %1").arg(part));
                return {};
            }
            room -= b.size();
        }
        Q_EMIT progress(int(out.size() * 100 / std::max<qint64>(1, set.size)));
        if (h->last)
            break;
    }
    out.close();
    QFile check(joined);
    // The size and SHA-256 of the joined file catch pieces from mixed sets or altered pieces.
    if (!check.open(QIODevice::ReadOnly) || check.size() != set.size || zipctl::span::sha256Of(check) != set.sha256) {
        *code = fail(zipctl::ArchiveDamaged, QStringLiteral("the media do not make one archive"));
        return {};
    }
    return joined;
}
