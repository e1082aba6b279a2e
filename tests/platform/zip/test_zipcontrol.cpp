// The zip control: packing replaces an archive only when complete, unpacking
// writes only the listed members and refuses archives that could write
// elsewhere or grow without bound, and a set split over small media is read
// back whole.

#include "support/fixture.h"
#include "support/rawzip.h"
#include "support/tmpfs.h"

#include "platform/registry/settings.h"
#include "platform/zip/zipcontrol.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <zip.h>

namespace {

// A fixed seed gives the same bytes on every run, so a failure can be reproduced. Random bytes
// barely compress, which keeps packed sizes close to the input size.
QByteArray randomBytes(int n, quint32 seed)
{
    QRandomGenerator g(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(g.bounded(256));
    return b;
}

// Returns true only when the file opened and every byte was written; a short write counts as
// failure.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// An unreadable file yields an empty array, so comparisons against expected data fail instead of
// crashing.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden and system files are included, and the list is sorted, so two listings taken before and
// after an operation compare equal only if no file appeared or vanished.
QStringList filesBelow(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

// An archive made by libzip from (name, data) pairs, deflated.
bool libzipArchive(const QString &path, const QList<QPair<QByteArray, QByteArray>> &members)
{
    // libzip reads sources only when zip_close runs. keep therefore holds each data array alive
    // until then, because zip_source_buffer with freep 0 takes no copy.
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return false;
    QList<QByteArray> keep;
    for (const auto &m : members) {
        keep << m.second;
        zip_source_t *s = zip_source_buffer(za, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        // ZIP_FL_ENC_RAW stores the name bytes exactly as given.
        if (zip_file_add(za, m.first.constData(), s, ZIP_FL_ENC_RAW) < 0) {
            // When zip_file_add fails, the source stays owned by the caller and must be freed
            // here. zip_discard then drops the archive without writing it.
            zip_source_free(s);
            zip_discard(za);
            return false;
        }
    }
    return zip_close(za) == 0;
}

// base is the folder for archives and inputs, and out is the extraction target, created empty in
// SetUp before each test.
class ZipControlTest : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        base = env->root() + QStringLiteral("/z");
        out = base + QStringLiteral("/out");
        QDir().mkpath(out);
        connect();
    }
    // Records every error signal as a (code, description) pair and every progress percentage, so
    // tests can count errors and inspect the last progress value.
    void connect()
    {
        QObject::connect(&zip, &ZipControl::error, [this](quint16 c, const QString &d) { errors << qMakePair(c, d); });
        QObject::connect(&zip, &ZipControl::progress, [this](int p) { progress << p; });
    }
    QString base, out;
    ZipControl zip;
    QList<QPair<quint16, QString>> errors;
    QList<int> progress;
};

TEST_F(ZipControlTest, PacksAndUnpacksOneFileUnderItsOwnName)
{
    // The first half is incompressible and the second half compresses almost to nothing, so both
    // kinds of data pass through one member.
    const QByteArray data = randomBytes(300000, 1) + QByteArray(300000, 'x');
    ASSERT_TRUE(writeFile(base + QStringLiteral("/VNMOV.DB"), data));
    zip.filestoprocess = base + QStringLiteral("/VNMOV.DB");
    zip.zipfilename = base + QStringLiteral("/JB.DAT");
    // Packed beside the archive: no folder of its own in TMPDIR, which a run
    // killed meanwhile would leave there.
    QStringList tmpFolders;
    // At each progress step this records the folders present in the temporary directory. Any
    // folder seen during packing makes the list non-empty.
    QObject::connect(&zip, &ZipControl::progress, [&tmpFolders](int) {
        tmpFolders << QDir(QDir::tempPath()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    });
    // add returns 1 on success, while extract below returns 0 on success.
    EXPECT_EQ(zip.add(0), 1);
    EXPECT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 100);
    EXPECT_TRUE(tmpFolders.isEmpty()) << tmpFolders.join(QLatin1Char(' ')).toStdString();
    // An ordinary zip: any library reads it.
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(zip.zipfilename).constData(), ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr);
    EXPECT_EQ(zip_get_num_entries(za, 0), 1);
    EXPECT_STREQ(zip_get_name(za, 0, 0), "VNMOV.DB");
    zip_discard(za);

    zip.extractdirectory = out;
    zip.extractmembers = {QStringLiteral("VNMOV.DB")};
    EXPECT_EQ(zip.extract(0), 0);
    EXPECT_EQ(readFile(out + QStringLiteral("/VNMOV.DB")), data);
    EXPECT_TRUE(errors.isEmpty());
    // No temporary file is left beside the archive.
    EXPECT_EQ(QDir(base).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(ZipControlTest, FailedPackingLeavesTheEarlierArchive)
{
    ASSERT_TRUE(writeFile(base + QStringLiteral("/JB.DAT"), "earlier package"));
    zip.filestoprocess = base + QStringLiteral("/missing.db");
    zip.zipfilename = base + QStringLiteral("/JB.DAT");
    // A missing input makes add return 0 with exactly one CannotRead error, and the existing
    // JB.DAT must be untouched.
    EXPECT_EQ(zip.add(0), 0);
    EXPECT_EQ(readFile(base + QStringLiteral("/JB.DAT")), QByteArray("earlier package"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].first, zipctl::CannotRead);

    // Stopped by a handler in the middle: the same.
    ASSERT_TRUE(writeFile(base + QStringLiteral("/big"), randomBytes(3 << 20, 2)));
    zip.filestoprocess = base + QStringLiteral("/big");
    QObject::connect(&zip, &ZipControl::progress, [this](int p) {
        if (p > 10)
            zip.abort = true;
    });
    EXPECT_EQ(zip.add(0), 0);
    EXPECT_EQ(readFile(base + QStringLiteral("/JB.DAT")), QByteArray("earlier package"));
    // Still two files: the aborted run left no partial archive beside the earlier one.
    EXPECT_EQ(QDir(base).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Packing on a disk that fills up (a real small tmpfs), the room running out
// at one point after another: a failure is always told as a full disk, and
// the earlier archive stays. libzip meets it in a write, or, for a file that
// fits its buffer, in the seek that flushes it (told as a damaged archive
// before).
TEST_F(ZipControlTest, PackingOnAFullDiskIsToldAsFull)
{
    const QString small = base + QStringLiteral("/small");
    QDir().mkpath(small);
    SmallTmpfs fs(small, 4 * 1024 * 1024);
    if (!fs.skipReason().isEmpty())
        GTEST_SKIP() << fs.skipReason().toStdString();
    zip.filestoprocess = base + QStringLiteral("/VNMOV.DB");
    zip.zipfilename = small + QStringLiteral("/JB.DAT");
    // 3000 bytes fits libzip's buffer, so the failure surfaces in the flushing seek. 400000 bytes
    // meets it in a write.
    for (const int size : {3000, 400000}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(writeFile(zip.filestoprocess, randomBytes(size, 9)));
        int failed = 0;
        // For 3000 bytes, free runs 0, 4096, … up to 65536, which is 17 steps, each starting again
        // from the earlier archive.
        for (qint64 free = 0; free < size + 64 * 1024; free += 4096) {
            SCOPED_TRACE(free);
            ASSERT_TRUE(writeFile(zip.zipfilename, "earlier package"));
            ASSERT_TRUE(fs.leaveFree(free));
            errors.clear();
            if (zip.add(0) == 1)
                continue;
            ++failed;
            ASSERT_EQ(errors.size(), 1);
            EXPECT_EQ(errors[0].first, zipctl::DiskFull) << errors[0].second.toStdString();
            EXPECT_EQ(readFile(zip.zipfilename), QByteArray("earlier package"));
        }
        fs.removeFiller();
        // Random data does not shrink, so every step with less free space than the file must fail.
        // For 400000 bytes that is the 98 steps from 0 to 397312, at least 400000 / 4096 = 97. For
        // 3000 bytes the bound is 0.
        EXPECT_GE(failed, size / 4096);
    }
}

// What is read from outside is judged by what was opened: a link to a
// regular file is read as that file, on a medium too.
TEST_F(ZipControlTest, ALinkToARegularFileIsRead)
{
    ASSERT_TRUE(libzipArchive(base + QStringLiteral("/real.zip"), {{"VNMOV.DB", "the database"}}));
    // JB.DAT is a symbolic link to real.zip, so the control opens the link and must extract the
    // member of the archive it points to.
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/real.zip"), base + QStringLiteral("/JB.DAT")));
    zip.zipfilename = base + QStringLiteral("/JB.DAT");
    zip.extractdirectory = out;
    zip.extractmembers = {QStringLiteral("VNMOV.DB")};
    EXPECT_EQ(zip.extract(0), 0) << zip.lastError().toStdString();
    EXPECT_EQ(readFile(out + QStringLiteral("/VNMOV.DB")), QByteArray("the database"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ZipControlTest, MissingArchiveAndMissingMember)
{
    zip.zipfilename = base + QStringLiteral("/none.DAT");
    zip.extractdirectory = out;
    zip.extractmembers = {QStringLiteral("VNMOV.DB")};
    // For a missing archive, extract returns the error code itself, and the error signal carries
    // the same code.
    EXPECT_EQ(zip.extract(0), int(zipctl::ArchiveNotFound));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].first, zipctl::ArchiveNotFound);

    errors.clear();
    ASSERT_TRUE(libzipArchive(base + QStringLiteral("/other.DAT"), {{"OTHER.DB", "x"}}));
    zip.zipfilename = base + QStringLiteral("/other.DAT");
    // The archive opens but lacks VNMOV.DB, so extraction fails and nothing is written to out.
    EXPECT_NE(zip.extract(0), 0);
    EXPECT_TRUE(filesBelow(out).isEmpty());
}

// what labels the case, and make writes the archive to the given path, returning false when it
// could not build it.
struct BadArchive
{
    const char *what;
    std::function<bool(const QString &path)> make;
};

TEST_F(ZipControlTest, RefusesArchivesThatCouldWriteElsewhereOrGrowWithoutBound)
{
    const QByteArray db = "SQLite format 3";
    const QList<BadArchive> cases{
        {"parent folder",
         [&](const QString &p) {
             return writeFile(p, rawzip::build({{"../VNMOV.DB", db}, {"VNMOV.DB", db}}));
         }},
        {"absolute name",
         [&](const QString &p) {
             return writeFile(p, rawzip::build({{"/tmp/VNMOV.DB", db}, {"VNMOV.DB", db}}));
         }},
        {"backslash",
         [&](const QString &p) {
             return writeFile(p, rawzip::build({{"..\\VNMOV.DB", db}, {"VNMOV.DB", db}}));
         }},
        {"drive letter",
         [&](const QString &p) {
             return writeFile(p, rawzip::build({{"C:VNMOV.DB", db}, {"VNMOV.DB", db}}));
         }},
        {"control character",
         [&](const QString &p) {
             return writeFile(p, rawzip::build({{"VNMOV.DB\x01", db}, {"VNMOV.DB", db}}));
         }},
        {"symbolic link",
         [&](const QString &p) {
             // 0120777 is a Unix symbolic-link mode and 020666 a character-device mode, with a
             // link target or no data as content.
             return writeFile(p, rawzip::build({{"VNMOV.DB", "/etc/passwd", 0120777}}));
         }},
        {"device",
         [&](const QString &p) {
             return writeFile(p, rawzip::build({{"VNMOV.DB", "", 020666}}));
         }},
        {"duplicate names",
         [&](const QString &p) {
             // The two names differ only in letter case.
             return writeFile(p, rawzip::build({{"VNMOV.DB", db}, {"vnmov.db", "second"}}));
         }},
        {"size larger than declared",
         [&](const QString &p) {
             // The member carries 5000 bytes but declares a size of 10.
             return writeFile(p, rawzip::build({{"VNMOV.DB", QByteArray(5000, 'a'), 0100644, 10}}));
         }},
        {"not a zip", [&](const QString &p) { return writeFile(p, "this is not an archive at all"); }},
        {"truncated",
         [&](const QString &p) {
             const QString whole = p + QStringLiteral(".whole");
             if (!libzipArchive(whole, {{"VNMOV.DB", randomBytes(100000, 3)}}))
                 return false;
             const QByteArray b = readFile(whole);
             QFile::remove(whole);
             // Keeps only the first half of a 100000-byte random archive.
             return writeFile(p, b.left(b.size() / 2));
         }},
        {"compression bomb",
         [&](const QString &p) {
             // 300 << 20 is 314572800 zero bytes, which deflate to a tiny archive.
             return libzipArchive(p, {{"VNMOV.DB", QByteArray(300 << 20, '\0')}});
         }},
        {"100k entries",
         [&](const QString &p) {
             int err = 0;
             zip_t *za = zip_open(QFile::encodeName(p).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
             // 100000 empty entries come before the one real member; the za check stops the loop
             // if zip_open failed.
             for (int i = 0; za && i < 100000; ++i) {
                 zip_source_t *s = zip_source_buffer(za, nullptr, 0, 0);
                 zip_file_add(za, QByteArray("E" + QByteArray::number(i)).constData(), s, 0);
             }
             zip_source_t *s = zip_source_buffer(za, db.constData(), zip_uint64_t(db.size()), 0);
             zip_file_add(za, "VNMOV.DB", s, 0);
             return za && zip_close(za) == 0;
         }},
        {"extra member",
         [&](const QString &p) {
             // With exactmembers set, any member beyond the requested one makes the archive
             // unacceptable.
             return writeFile(p, rawzip::build({{"VNMOV.DB", db}, {"VNWRK4.DB", "x"}}));
         }},
    };
    for (const BadArchive &c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = base + QStringLiteral("/bad.DAT");
        ASSERT_TRUE(c.make(archive));
        // A snapshot of the whole test folder, not only out, so a file written anywhere else is
        // caught as well.
        const QStringList before = filesBelow(env->root());
        // A fresh control per case keeps each case's signal count and last error separate.
        ZipControl z;
        int raised = 0;
        QObject::connect(&z, &ZipControl::error, [&](quint16, const QString &) { ++raised; });
        z.zipfilename = archive;
        z.extractdirectory = out;
        z.extractmembers = {QStringLiteral("VNMOV.DB")};
        z.exactmembers = true;
        EXPECT_NE(z.extract(0), 0);
        // Each refusal raises the error signal exactly once and leaves a non-empty message.
        EXPECT_EQ(raised, 1) << z.lastError().toStdString();
        EXPECT_FALSE(z.lastError().isEmpty());
        EXPECT_TRUE(filesBelow(out).isEmpty());
        EXPECT_EQ(filesBelow(env->root()), before);
        QFile::remove(archive);
    }
}

TEST_F(ZipControlTest, NameChecks)
{
    // An empty result means the name is acceptable.
    EXPECT_TRUE(zipctl::nameProblem("VNMOV.DB").isEmpty());
    EXPECT_TRUE(zipctl::nameProblem("NR.CPY").isEmpty());
    // Rejected names: empty, folder separators of either kind, ".." alone or inside a name, a
    // drive colon, tab and DEL control characters, and a 300-character name.
    for (const QByteArray &bad :
         {QByteArray(""), QByteArray("a/b"), QByteArray("a\\b"), QByteArray(".."), QByteArray("x..y"),
          QByteArray("C:x"), QByteArray("a\tb"), QByteArray("a\x7f"), QByteArray(300, 'a')})
        EXPECT_FALSE(zipctl::nameProblem(bad).isEmpty()) << bad.toStdString();
}

// Drive A: stands for a folder; swapping media moves that folder's files to
// and from one folder per disk.
class SpannedTest : public ZipControlTest
{
protected:
    void SetUp() override
    {
        ZipControlTest::SetUp();
        drive = base + QStringLiteral("/floppy");
        QDir().mkpath(drive);
        // Drive A is mapped to the drive folder, and each medium holds 102400 bytes.
        ASSERT_TRUE(settings::setValue(settings::RemovableMedia, drive));
        ASSERT_TRUE(settings::setValue("drives/A_capacity", QStringLiteral("102400")));
    }
    QString disk(int n) const { return base + QStringLiteral("/disk%1").arg(n); }
    // Takes the medium out (its files go to the folder of disk `n`).
    void eject(int n)
    {
        // Moving the files out empties the drive folder, just as taking out a disk would.
        QDir().mkpath(disk(n));
        for (const QString &f : QDir(drive).entryList(QDir::Files))
            QFile::rename(drive + QLatin1Char('/') + f, disk(n) + QLatin1Char('/') + f);
    }
    void insert(int n)
    {
        for (const QString &f : QDir(disk(n)).entryList(QDir::Files))
            QFile::rename(disk(n) + QLatin1Char('/') + f, drive + QLatin1Char('/') + f);
    }
    QString drive;
};

TEST_F(SpannedTest, SplitsOverMediaAndReadsThemBack)
{
    const QByteArray data = randomBytes(350000, 7);
    ASSERT_TRUE(writeFile(base + QStringLiteral("/VNMOV.DB"), data));
    int current = 1;
    QList<int> asked;
    QObject::connect(&zip, &ZipControl::nextDisk, [&](int n) {
        asked << n;
        eject(current);
        current = n;
        insert(n);
    });
    zip.filestoprocess = base + QStringLiteral("/VNMOV.DB");
    // The A: path resolves through the RemovableMedia setting to the drive folder.
    zip.zipfilename = QStringLiteral("A:\\JB.DAT");
    zip.multidiskmode = true;
    ASSERT_EQ(zip.add(0), 1) << zip.lastError().toStdString();
    eject(current);
    // 350000 bytes at 102400 per medium needs 4 pieces, since 350000 / 102400 ≈ 3.4. Disk 1 is
    // already inserted, so only disks 2, 3 and 4 are requested.
    EXPECT_EQ(asked, (QList<int>{2, 3, 4}));
    for (int n = 1; n <= 4; ++n) {
        const QFileInfo piece(disk(n) + QStringLiteral("/JB.DAT"));
        ASSERT_TRUE(piece.exists()) << n;
        // No piece may exceed the configured capacity.
        EXPECT_LE(piece.size(), 102400);
    }

    asked.clear();
    // Reading begins with disk 1 in the drive and requests the remaining disks in the same order
    // as writing.
    insert(1);
    current = 1;
    zip.extractdirectory = out;
    zip.extractmembers = {QStringLiteral("VNMOV.DB")};
    ASSERT_EQ(zip.extract(0), 0) << zip.lastError().toStdString();
    EXPECT_EQ(asked, (QList<int>{2, 3, 4}));
    EXPECT_EQ(readFile(out + QStringLiteral("/VNMOV.DB")), data);
}

// A piece and its description reached through links on the medium are read
// as the files they name.
TEST_F(SpannedTest, LinksToRegularFilesOnAMediumAreRead)
{
    const QByteArray data = randomBytes(50000, 11);
    ASSERT_TRUE(writeFile(base + QStringLiteral("/VNMOV.DB"), data));
    zip.filestoprocess = base + QStringLiteral("/VNMOV.DB");
    zip.zipfilename = QStringLiteral("A:\\JB.DAT");
    zip.multidiskmode = true;
    // 50000 bytes on 40960-byte media needs at least two disks, which is checked through current
    // below.
    ASSERT_TRUE(settings::setValue("drives/A_capacity", QStringLiteral("40960")));
    int current = 1;
    QObject::connect(&zip, &ZipControl::nextDisk, [&](int n) {
        eject(current);
        current = n;
        insert(n);
    });
    ASSERT_EQ(zip.add(0), 1) << zip.lastError().toStdString();
    ASSERT_GE(current, 2);
    eject(current);
    // Each medium holds links to its files kept elsewhere.
    for (int n = 1; n <= current; ++n) {
        const QString kept = base + QStringLiteral("/kept%1").arg(n);
        // Each disk's real files move to keptN, and the disk folder is filled with symbolic links
        // to them. insert then moves the links themselves into the drive.
        ASSERT_TRUE(QDir(disk(n)).rename(disk(n), kept));
        QDir().mkpath(disk(n));
        for (const QString &f : QDir(kept).entryList(QDir::Files))
            ASSERT_TRUE(QFile::link(kept + QLatin1Char('/') + f, disk(n) + QLatin1Char('/') + f));
    }
    insert(1);
    current = 1;
    zip.extractdirectory = out;
    zip.extractmembers = {QStringLiteral("VNMOV.DB")};
    ASSERT_EQ(zip.extract(0), 0) << zip.lastError().toStdString();
    EXPECT_EQ(readFile(out + QStringLiteral("/VNMOV.DB")), data);
}

TEST_F(SpannedTest, TheSameMediumIsAskedForAgainAndCancelStops)
{
    // 150000 bytes exceeds one 102400-byte medium, so a second disk is always requested.
    ASSERT_TRUE(writeFile(base + QStringLiteral("/VNMOV.DB"), randomBytes(150000, 8)));
    QList<int> asked;
    // The handler never swaps the medium, so the control finds the same disk again and asks for
    // disk 2 once more. Setting abort on the third request makes add return 0.
    QObject::connect(&zip, &ZipControl::nextDisk, [&](int n) {
        asked << n;
        if (asked.size() == 3)
            zip.abort = true; // the user gives up; the medium was never changed
    });
    zip.filestoprocess = base + QStringLiteral("/VNMOV.DB");
    zip.zipfilename = QStringLiteral("A:\\JB.DAT");
    zip.multidiskmode = true;
    EXPECT_EQ(zip.add(0), 0);
    EXPECT_EQ(asked, (QList<int>{2, 2, 2}));
}

} // namespace
