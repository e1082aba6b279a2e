// The file service: files, folders, attributes and the protect flag.

#include "support/filewrites.h"
#include "support/fixture.h"

#include "pubqeld/services/nvo_public_function.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Fixture giving each test a files folder with empty subfolders A and B under the environment
// root; its helpers take paths relative to that folder.
class FileService : public TessalyTest
{
protected:
    void SetUp() override
    {
        // The base fixture runs first so that env is ready before base is built from it.
        TessalyTest::SetUp();
        base = env->root() + QStringLiteral("/files");
        QDir().mkpath(base + QStringLiteral("/A"));
        QDir().mkpath(base + QStringLiteral("/B"));
    }
    QString path(const QString &tail) const { return base + QLatin1Char('/') + tail; }
    // Writes raw bytes and replaces any earlier contents. A failed open is a fatal failure of this
    // helper only, so the calling test carries on afterwards.
    void write(const QString &tail, const QByteArray &data) const
    {
        QFile f(path(tail));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QByteArray read(const QString &tail) const
    {
        QFile f(path(tail));
        // A file that cannot be opened reads as "<missing>", so tests can tell it from an empty
        // file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    bool exists(const QString &tail) const { return QFileInfo::exists(path(tail)); }
    // Makes the file read-only through the service under test itself, and fails the helper if the
    // service refuses.
    void makeReadOnly(const QString &tail) const
    {
        ASSERT_TRUE(gnv_pubfunc.of_setfileattrib(path(tail), QStringLiteral("R+")));
    }

    QString base;
};

} // namespace

// Positions are 1-based and 0 means not found: in C:\A\B.TXT the backslashes are at 3 and 5. A
// limit of 0 searches the whole text, a negative limit finds nothing, and a limit past the end
// also searches everything.
TEST(FileServiceText, LastPos)
{
    struct Case
    {
        const char *text;
        const char *find;
        qint32 limit;
        bool byBegin;
        qint32 expected;
    };
    // Without byBegin a match must end at or before the limit; with it, the match only has to
    // start there. In ABAB with limit 3 the match at 3 ends at 4, so it counts only when byBegin
    // is set. In the Chinese text each character takes two bytes, which puts the slashes at 5 and
    // 8 and makes limit 7 return 5.
    const Case cases[] = {
        {"C:\\A\\B.TXT", "\\", 0, false, 5},  {"C:\\A\\B.TXT", "\\", 4, false, 3},
        {"C:\\A\\B.TXT", "\\", -1, false, 0}, {"C:\\A\\B.TXT", "\\", 99, false, 5},
        {"ABAB", "AB", 3, false, 1},          {"ABAB", "AB", 3, true, 3},
        {"AAA", "AA", 0, false, 2}, // overlapping occurrences count
        {"AB", "ABC", 0, false, 0},           {"ABC", "", 0, false, 0},
        {"数据/表/x", "/", 0, false, 8}, // positions count GBK bytes
        {"数据/表/x", "/", 7, false, 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gnv_pubfunc.of_lastpos(QString::fromUtf8(c.text), QString::fromUtf8(c.find), c.limit, c.byBegin),
                  c.expected)
            << c.text << " " << c.find << " " << c.limit << " " << c.byBegin;
}

// Matches are replaced left to right without overlap, and the result is not searched again: aaaa
// with aa→a becomes a+a, not a single a.
TEST(FileServiceText, ReplaceAll)
{
    struct Case
    {
        const char *text, *from, *to, *expected;
    };
    const Case cases[] = {
        {"a-b-c", "-", "--", "a--b--c"}, // inserted text is not searched again
        {"aaa", "a", "b", "bbb"},
        {"abc", "x", "y", "abc"},
        {"aaaa", "aa", "a", "aa"},
        {"abc", "", "y", "abc"}, // an empty search text ends at once
        {"张三张三", "三", "四", "张四张四"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            gnv_pubfunc.of_replaceall(QString::fromUtf8(c.text), QString::fromUtf8(c.from), QString::fromUtf8(c.to)),
            QString::fromUtf8(c.expected))
            << c.text;
    // A null text stays null instead of becoming an empty string.
    EXPECT_TRUE(gnv_pubfunc.of_replaceall(QString(), QStringLiteral("a"), QStringLiteral("b")).isNull());
}

TEST_F(FileService, AttributeLettersAndChangeTokens)
{
    write(QStringLiteral("A/X.TXT"), "x");
    const QString f = path(QStringLiteral("A/X.TXT"));
    // A plain file has no letters but still gives an empty, non-null string. Only a missing path
    // gives null, and a folder gives D.
    EXPECT_EQ(gnv_pubfunc.of_getfileattrib(f), QString(QLatin1String("")));
    EXPECT_FALSE(gnv_pubfunc.of_getfileattrib(f).isNull());
    EXPECT_EQ(gnv_pubfunc.of_getfileattrib(path(QStringLiteral("A"))), QStringLiteral("D"));
    EXPECT_TRUE(gnv_pubfunc.of_getfileattrib(path(QStringLiteral("nothing"))).isNull());

    struct Step
    {
        const char *change;
        const char *expected;
    };
    const Step steps[] = {
        {"r+a+", "RA"}, {"h+ s+", "RHSA"}, {"R+R-", "HSA"}, // both tokens of one letter: cleared
        {"xyz", "HSA"},                                     // no token: unchanged, still stored
        {"a- H-", "S"}, {"s-r+", "R"},     {"r-", ""},
    };
    // Each step starts from the state the previous one left. Letters come out in the fixed order
    // R, H, S, A whatever the order of the tokens. Tokens ignore case and may be separated by
    // blanks, and the setter still returns true when no token matched.
    for (const Step &s : steps) {
        EXPECT_TRUE(gnv_pubfunc.of_setfileattrib(f, QString::fromLatin1(s.change))) << s.change;
        EXPECT_EQ(gnv_pubfunc.of_getfileattrib(f), QString::fromLatin1(s.expected)) << s.change;
    }
    // Read-only is the absence of write permission.
    gnv_pubfunc.of_setfileattrib(f, QStringLiteral("R+"));
    // R+ removes write permission for owner, group and others alike; R- is only shown to give the
    // owner write permission back.
    EXPECT_FALSE(QFileInfo(f).permissions()
                 & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
    gnv_pubfunc.of_setfileattrib(f, QStringLiteral("R-"));
    EXPECT_TRUE(QFileInfo(f).permissions() & QFileDevice::WriteOwner);

    // A missing path makes the setter fail.
    EXPECT_FALSE(gnv_pubfunc.of_setfileattrib(path(QStringLiteral("nothing")), QStringLiteral("R+")));
    // Folders keep their D and take the other letters.
    EXPECT_TRUE(gnv_pubfunc.of_setfileattrib(path(QStringLiteral("B")), QStringLiteral("H+")));
    // D follows the other letters, as in HD.
    EXPECT_EQ(gnv_pubfunc.of_getfileattrib(path(QStringLiteral("B"))), QStringLiteral("HD"));
    EXPECT_TRUE(gnv_pubfunc.of_isdirectory(path(QStringLiteral("B"))));
    EXPECT_FALSE(gnv_pubfunc.of_isdirectory(f));
    EXPECT_FALSE(gnv_pubfunc.of_isdirectory(path(QStringLiteral("nothing"))));
}

TEST_F(FileService, CanOpen)
{
    write(QStringLiteral("A/X.TXT"), "x");
    EXPECT_TRUE(gnv_pubfunc.of_canopen(path(QStringLiteral("A/X.TXT"))));
    // The same path written with backslashes is accepted too.
    EXPECT_TRUE(
        gnv_pubfunc.of_canopen(QString(path(QStringLiteral("A/X.TXT"))).replace(QLatin1Char('/'), QLatin1Char('\\'))));
    EXPECT_FALSE(gnv_pubfunc.of_canopen(path(QStringLiteral("A"))));
    EXPECT_FALSE(gnv_pubfunc.of_canopen(path(QStringLiteral("A/none.txt"))));
    // A bare name is refused even when it exists in the current folder.
    QDir::setCurrent(path(QStringLiteral("A")));
    // Only a full path is accepted: X.TXT lies in the current folder yet is refused, and so is a
    // null string.
    EXPECT_FALSE(gnv_pubfunc.of_canopen(QStringLiteral("X.TXT")));
    EXPECT_FALSE(gnv_pubfunc.of_canopen(QString()));
}

// The child takes a write lock on the whole file, since a zeroed flock covers it from offset zero
// onward, and holds it for up to five seconds. The parent waits on the pipe until the lock is in
// place, then checks that both opening and copying are refused. Killing and reaping the child ends
// the lock, after which the file opens again.
TEST_F(FileService, CanOpenRefusesAFileAnotherProgramWrites)
{
    write(QStringLiteral("A/X.TXT"), "x");
    const QByteArray file = QFile::encodeName(path(QStringLiteral("A/X.TXT")));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(file.constData(), O_RDWR);
        struct flock lk = {};
        lk.l_type = F_WRLCK;
        lk.l_whence = SEEK_SET;
        ::fcntl(fd, F_SETLK, &lk);
        (void)!::write(ready[1], "1", 1);
        ::sleep(5);
        ::_exit(0);
    }
    char c;
    // Blocks until the child has written its byte, which it does only after its lock call.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_FALSE(gnv_pubfunc.of_canopen(path(QStringLiteral("A/X.TXT"))));
    EXPECT_FALSE(gnv_pubfunc.of_copyfile(path(QStringLiteral("A/X.TXT")), path(QStringLiteral("B/X.TXT")), false));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // The child's exit released its lock, so the same check now succeeds.
    EXPECT_TRUE(gnv_pubfunc.of_canopen(path(QStringLiteral("A/X.TXT"))));
}

// With the flag true, a read-only target stops the copy, and of_copy behaves the same way; with
// false, the target is replaced regardless.
TEST_F(FileService, CopyAndTheProtectFlag)
{
    write(QStringLiteral("A/S.TXT"), "new");
    write(QStringLiteral("B/T.TXT"), "old");
    makeReadOnly(QStringLiteral("B/T.TXT"));
    const QString s = path(QStringLiteral("A/S.TXT")), t = path(QStringLiteral("B/T.TXT"));

    EXPECT_FALSE(gnv_pubfunc.of_copyfile(s, t, true));
    EXPECT_FALSE(gnv_pubfunc.of_copy(s, t));
    EXPECT_EQ(read(QStringLiteral("B/T.TXT")), "old");

    EXPECT_TRUE(gnv_pubfunc.of_copyfile(s, t, false)); // read-only or not, forced
    EXPECT_EQ(read(QStringLiteral("B/T.TXT")), "new");
    EXPECT_EQ(gnv_pubfunc.of_getfileattrib(t), QString(QLatin1String(""))); // the copy takes the source's attributes

    EXPECT_TRUE(gnv_pubfunc.of_copy(s, path(QStringLiteral("B/U.TXT")))); // a new target
    EXPECT_EQ(read(QStringLiteral("B/U.TXT")), "new");
    // The source must exist.
    EXPECT_FALSE(gnv_pubfunc.of_copyfile(path(QStringLiteral("A/none")), t, false));
    EXPECT_FALSE(gnv_pubfunc.of_copyfile(s, path(QStringLiteral("B")), false)); // a folder is no target
    EXPECT_FALSE(gnv_pubfunc.of_copyfile(s, path(QStringLiteral("none/T.TXT")), false));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(path(QStringLiteral("B"))).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // Attribute letters travel with the copy.
    gnv_pubfunc.of_setfileattrib(s, QStringLiteral("H+A+R+"));
    EXPECT_TRUE(gnv_pubfunc.of_copyfile(s, path(QStringLiteral("B/V.TXT")), false));
    // Letters arrive in the fixed order: H+A+R+ on the source reads back as RHA on the copy.
    EXPECT_EQ(gnv_pubfunc.of_getfileattrib(path(QStringLiteral("B/V.TXT"))), QStringLiteral("RHA"));
}

// of_delete respects read-only and leaves the file and its R intact; of_deletefile with false
// removes it anyway.
TEST_F(FileService, DeleteAndTheProtectFlag)
{
    write(QStringLiteral("A/X.TXT"), "x");
    makeReadOnly(QStringLiteral("A/X.TXT"));
    EXPECT_FALSE(gnv_pubfunc.of_delete(path(QStringLiteral("A/X.TXT"))));
    EXPECT_TRUE(exists(QStringLiteral("A/X.TXT")));
    EXPECT_EQ(gnv_pubfunc.of_getfileattrib(path(QStringLiteral("A/X.TXT"))), QStringLiteral("R"));
    EXPECT_TRUE(gnv_pubfunc.of_deletefile(path(QStringLiteral("A/X.TXT")), false));
    EXPECT_FALSE(exists(QStringLiteral("A/X.TXT")));

    write(QStringLiteral("A/Y.TXT"), "y");
    EXPECT_TRUE(gnv_pubfunc.of_delete(path(QStringLiteral("A/Y.TXT"))));
    // A second delete of the same file fails because the file is gone.
    EXPECT_FALSE(gnv_pubfunc.of_delete(path(QStringLiteral("A/Y.TXT"))));
    EXPECT_FALSE(gnv_pubfunc.of_deletefile(path(QStringLiteral("A")), false)); // folders are not files
    EXPECT_TRUE(exists(QStringLiteral("A")));
}

TEST_F(FileService, MoveCompletesTheTarget)
{
    struct Case
    {
        const char *target;
        const char *arrives;
    };
    const Case cases[] = {
        {"Y.TXT", "A/Y.TXT"},                                 // a bare name stays in the source's folder
        {"@/B/Y.TXT", "B/Y.TXT"},                             // a full path
        {"@/B", "B/X.TXT"},                                   // an existing folder gets the source's name
        {"@/B/", "B/X.TXT"},      {"@\\B\\Z.TXT", "B/Z.TXT"}, // written with backslashes
    };
    for (const Case &c : cases) {
        // Each round recreates the source, since the previous move took it away.
        write(QStringLiteral("A/X.TXT"), "x");
        QString target = QString::fromLatin1(c.target);
        // '@' is replaced by the files folder, which makes the listed targets absolute.
        target.replace(QLatin1Char('@'), base);
        EXPECT_TRUE(gnv_pubfunc.of_move(path(QStringLiteral("A/X.TXT")), target)) << c.target;
        EXPECT_FALSE(exists(QStringLiteral("A/X.TXT"))) << c.target;
        EXPECT_EQ(read(QString::fromLatin1(c.arrives)), "x") << c.target;
        // The arrival is removed so that no case finds a leftover target.
        QFile::remove(path(QString::fromLatin1(c.arrives)));
    }
}

TEST_F(FileService, MoveAndTheProtectFlag)
{
    write(QStringLiteral("A/X.TXT"), "new");
    write(QStringLiteral("B/X.TXT"), "old");
    makeReadOnly(QStringLiteral("B/X.TXT"));
    const QString s = path(QStringLiteral("A/X.TXT")), t = path(QStringLiteral("B/X.TXT"));

    // A move onto itself fails even when the target reaches the same file through A/../A.
    EXPECT_FALSE(gnv_pubfunc.of_movefile(s, s, false)); // never onto itself
    EXPECT_FALSE(gnv_pubfunc.of_movefile(s, base + QStringLiteral("/A/../A/X.TXT"), false));
    // of_move will not replace a read-only target, and a refused move leaves both files as they
    // were.
    EXPECT_FALSE(gnv_pubfunc.of_move(s, t));
    EXPECT_EQ(read(QStringLiteral("B/X.TXT")), "old");
    EXPECT_TRUE(exists(QStringLiteral("A/X.TXT")));

    // Protect mode keeps the moved file's attributes.
    makeReadOnly(QStringLiteral("A/X.TXT"));
    // In this mode the source's read-only letter comes along to the new name.
    EXPECT_TRUE(gnv_pubfunc.of_move(s, path(QStringLiteral("B/P.TXT"))));
    EXPECT_EQ(gnv_pubfunc.of_getfileattrib(path(QStringLiteral("B/P.TXT"))), QStringLiteral("R"));
    // Moved back, so that s is once more the read-only file for the forced step below.
    ASSERT_TRUE(gnv_pubfunc.of_move(path(QStringLiteral("B/P.TXT")), s));

    // Force replaces the read-only target; the moved file arrives writable.
    EXPECT_TRUE(gnv_pubfunc.of_movefile(s, t, false));
    EXPECT_EQ(read(QStringLiteral("B/X.TXT")), "new");
    EXPECT_FALSE(exists(QStringLiteral("A/X.TXT")));
    // Although the source was read-only, the file forced over the target arrives with no letters,
    // that is, writable.
    EXPECT_EQ(gnv_pubfunc.of_getfileattrib(t), QString(QLatin1String("")));
}

namespace {
// Sets or clears the immutable flag of a file or folder; false where the
// file system or the user's privileges do not allow it.
bool setImmutable(const QString &path, bool on)
{
    // Read-only access is enough for the flag ioctls, and O_CLOEXEC keeps the descriptor out of
    // any program executed later.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The current flags are read first so that only the immutable bit changes and every other flag
    // is written back as it was.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}
} // namespace

TEST_F(FileService, ForcedMoveThatFailsKeepsTheTarget)
{
    write(QStringLiteral("A/X.TXT"), "new");
    write(QStringLiteral("B/X.TXT"), "old");
    // A target in a folder that does not exist: nothing changes anywhere.
    EXPECT_FALSE(gnv_pubfunc.of_movefile(path(QStringLiteral("A/X.TXT")), path(QStringLiteral("none/X.TXT")), false));
    EXPECT_EQ(read(QStringLiteral("A/X.TXT")), "new");

    // The source cannot leave its folder: the move fails after every check
    // passed, and the old target must survive it.
    const QString a = path(QStringLiteral("A"));
    // Preferably the folder is made immutable, so the source cannot be unlinked from it. Failing
    // that, write permission is taken from the folder, which stops a normal user but not root. As
    // root without immutable support the move cannot be made to fail, so the test is skipped.
    const bool immutable = setImmutable(a, true);
    if (!immutable && ::geteuid() == 0)
        GTEST_SKIP() << "no immutable folders here";
    if (!immutable)
        QFile::setPermissions(a,
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner); // others than root are stopped by this
    const bool moved = gnv_pubfunc.of_movefile(path(QStringLiteral("A/X.TXT")), path(QStringLiteral("B/X.TXT")), false);
    // A is made writable again right after the call, before any check, so its state does not
    // depend on the outcome.
    if (immutable)
        setImmutable(a, false);
    else
        QFile::setPermissions(a, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The old target must still hold "old" and the source must be intact.
    EXPECT_FALSE(moved);
    EXPECT_EQ(read(QStringLiteral("B/X.TXT")), "old");
    EXPECT_EQ(read(QStringLiteral("A/X.TXT")), "new");
}

TEST_F(FileService, ForcedMoveAcrossFileSystems)
{
    // Across file systems a move is a copy and a removal; a copy that fails
    // (a full disk) must leave the old target and the source as they were.
    QTemporaryDir other(QStringLiteral("/dev/shm/tessaly-test-XXXXXX"));
    struct statvfs a, b;
    if (!other.isValid() || ::statvfs("/dev/shm", &a) != 0 || ::statvfs(QFile::encodeName(base).constData(), &b) != 0
        || a.f_fsid == b.f_fsid)
        GTEST_SKIP() << "no second file system here";
    const QString source = other.path() + QStringLiteral("/X.TXT");
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("new");
    }
    write(QStringLiteral("B/X.TXT"), "old");
    makeReadOnly(QStringLiteral("B/X.TXT"));
    bool moved;
    {
        // Active only within this block, so the checks below and the retry run without it.
        FileWritesFail full;
        moved = gnv_pubfunc.of_movefile(source, path(QStringLiteral("B/X.TXT")), false);
    }
    EXPECT_FALSE(moved);
    EXPECT_EQ(read(QStringLiteral("B/X.TXT")), "old");
    EXPECT_TRUE(QFile::exists(source));
    // X.TXT must be the only file in B: the failed copy leaves no partial or temporary file.
    EXPECT_EQ(QDir(path(QStringLiteral("B"))).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // Without the failure, the same forced move replaces the read-only target and removes the
    // source.
    EXPECT_TRUE(gnv_pubfunc.of_movefile(source, path(QStringLiteral("B/X.TXT")), false));
    EXPECT_EQ(read(QStringLiteral("B/X.TXT")), "new");
    EXPECT_FALSE(QFile::exists(source));
}

TEST_F(FileService, Rename)
{
    struct Case
    {
        const char *newName;
        bool ok;
        const char *arrives;
    };
    // '@' becomes the files folder. A new name is taken in the source's folder, and a path through
    // A/../A still counts as that folder.
    const Case cases[] = {
        {"Y.TXT", true, "A/Y.TXT"},          {"@/A/Z.TXT", true, "A/Z.TXT"},
        {"@/A/../A/W.TXT", true, "A/W.TXT"}, {"@/B/Y.TXT", false, nullptr}, // another folder is a move
        {"E.TXT", false, nullptr},                                          // an existing name
    };
    write(QStringLiteral("A/E.TXT"), "e");
    for (const Case &c : cases) {
        // The source is recreated each round; successful renames leave Y, Z and W behind, and no
        // later case uses those names.
        write(QStringLiteral("A/X.TXT"), "x");
        QString n = QString::fromLatin1(c.newName);
        n.replace(QLatin1Char('@'), base);
        EXPECT_EQ(gnv_pubfunc.of_renamefile(path(QStringLiteral("A/X.TXT")), n), c.ok) << c.newName;
        if (c.ok) {
            EXPECT_EQ(read(QString::fromLatin1(c.arrives)), "x") << c.newName;
            EXPECT_FALSE(exists(QStringLiteral("A/X.TXT")));
        } else {
            EXPECT_TRUE(exists(QStringLiteral("A/X.TXT")));
        }
    }
    // The refused rename onto E.TXT left that file untouched.
    EXPECT_EQ(read(QStringLiteral("A/E.TXT")), "e");
    // A missing source fails.
    EXPECT_FALSE(gnv_pubfunc.of_renamefile(path(QStringLiteral("A/none")), QStringLiteral("Q.TXT")));
}

TEST_F(FileService, FoldersAndSpecialFolders)
{
    const QString c = path(QStringLiteral("C"));
    // of_createdirectory returns true only for a folder it newly made.
    EXPECT_TRUE(gnv_pubfunc.of_createdirectory(c));
    EXPECT_FALSE(gnv_pubfunc.of_createdirectory(c));                              // exists
    EXPECT_FALSE(gnv_pubfunc.of_createdirectory(path(QStringLiteral("none/D")))); // one level only
    write(QStringLiteral("C/f"), "f");
    EXPECT_FALSE(gnv_pubfunc.of_removedirectory(c)); // not empty
    QFile::remove(path(QStringLiteral("C/f")));
    EXPECT_TRUE(gnv_pubfunc.of_removedirectory(c));
    // Removing a folder that is already gone fails.
    EXPECT_FALSE(gnv_pubfunc.of_removedirectory(c));

    QDir::setCurrent(path(QStringLiteral("A")));
    // The current folder is reported exactly as QDir::currentPath gives it after setCurrent.
    EXPECT_EQ(gnv_pubfunc.of_getcurrentdirectory(), QDir::currentPath());
    const QString tmp = gnv_pubfunc.of_gettemppath();
    // The temporary folder comes with a trailing slash and exists.
    EXPECT_TRUE(tmp.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(tmp).isDir());
}
