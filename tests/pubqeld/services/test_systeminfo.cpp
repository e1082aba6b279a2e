// The file service: drives, volumes and system information.

#include "support/fixture.h"

#include "platform/os/drives.h"
#include "platform/registry/settings.h"
#include "platform/ui/messages.h"
#include "pubqeld/services/nvo_public_function.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

TEST(Drives, MountTableParsing)
{
    // The lines follow the mountinfo layout: ids, major:minor, root, mount point, options,
    // optional fields such as shared:5 up to "-", then file system type, source and super options.
    // The escaped \040 in the mount point becomes a space. "broken line" is dropped, which leaves
    // three mounts.
    const QByteArray text = "22 27 0:21 / /sys rw,relatime - sysfs sysfs rw\n"
                            "29 27 8:17 / /media/u/MY\\040STICK rw,nosuid shared:5 - vfat /dev/sdb1 rw,uid=1000\n"
                            "30 27 11:0 / /media/cd ro - iso9660 /dev/sr0 ro\n"
                            "broken line\n";
    const auto mounts = drives::parseMountInfo(text);
    ASSERT_EQ(mounts.size(), 3);
    EXPECT_EQ(mounts[1].point, QStringLiteral("/media/u/MY STICK"));
    EXPECT_EQ(mounts[1].fsType, QStringLiteral("vfat"));
    EXPECT_EQ(mounts[1].source, QStringLiteral("/dev/sdb1"));
    // The field 8:17 splits into major 8 and minor 17.
    EXPECT_EQ(mounts[1].major, 8u);
    EXPECT_EQ(mounts[1].minor, 17u);

    struct Case
    {
        const char *fs;
        drives::Type type;
    };
    // Optical file systems map to CdRom, tmpfs to RamDisk, and both network file systems and
    // fuse.sshfs to Remote.
    const Case cases[] = {{"iso9660", drives::Type::CdRom}, {"udf", drives::Type::CdRom},
                          {"tmpfs", drives::Type::RamDisk}, {"nfs4", drives::Type::Remote},
                          {"cifs", drives::Type::Remote},   {"fuse.sshfs", drives::Type::Remote}};
    for (const Case &c : cases) {
        drives::Mount m;
        m.fsType = QString::fromLatin1(c.fs);
        EXPECT_EQ(drives::typeOfMount(m), c.type) << c.fs;
    }
}

TEST_F(TessalyTest, DriveLettersComeFromTheSettings)
{
    // Drive A: comes from the RemovableMedia setting, which names a folder. While that folder is
    // missing, every query on A: answers as for no drive: a null text, false, or -1.
    const QString a = env->root() + QStringLiteral("/floppy");
    settings::setValue(settings::RemovableMedia, a);
    // A: names a folder that is not there (no medium): no such drive.
    EXPECT_TRUE(gnv_pubfunc.of_getdrivetype(QStringLiteral("A:")).isNull());
    EXPECT_FALSE(gnv_pubfunc.of_isdrive(QStringLiteral("A")));
    EXPECT_EQ(gnv_pubfunc.of_getdiskfreespace(QStringLiteral("A:")), -1.0f);
    EXPECT_TRUE(gnv_pubfunc.of_getvolumelabel(QStringLiteral("A:")).isNull());
    EXPECT_TRUE(gnv_pubfunc.of_getvolumeserial(QStringLiteral("A:")).isNull());

    // Creating the folder makes A: a drive. C: is mapped to the test root through a "drives/C"
    // setting.
    QDir().mkpath(a);
    settings::setValue("drives/C", env->root());
    // A letter is found bare, with a colon, or at the start of a full path. A's folder lies inside
    // C's root, so all three give the same type as A:.
    for (const char *arg : {"c", "C:", "C:\\DAT\\X.DB"})
        EXPECT_EQ(gnv_pubfunc.of_getdrivetype(QString::fromLatin1(arg)),
                  gnv_pubfunc.of_getdrivetype(QStringLiteral("A:")))
            << arg;
    const QString type = gnv_pubfunc.of_getdrivetype(QStringLiteral("C:"));
    // The type word depends on the host's file system, so only membership in the five known words
    // is checked.
    EXPECT_TRUE(QStringList({"REMOVABLE", "FIXED", "REMOTE", "CDROM", "RAMDISK"}).contains(type)) << type.toStdString();
    // Drive letters are matched without regard to case.
    EXPECT_TRUE(gnv_pubfunc.of_isdrive(QStringLiteral("a:")));

    // Letters without a folder are no drives; the list is in order A to Z.
    EXPECT_TRUE(gnv_pubfunc.of_getdrivetype(QStringLiteral("Q")).isNull());
    settings::setValue("drives/D", env->root() + QStringLiteral("/home"));
    // of_getdrives joins the letters of the present drives, from A to Z, with no separator.
    EXPECT_EQ(gnv_pubfunc.of_getdrives(), QStringLiteral("ACD"));
    // The answer is a text, not null, and C is not among its letters.
    EXPECT_FALSE(gnv_pubfunc.of_getcdromdrive().isNull());
    EXPECT_FALSE(gnv_pubfunc.of_getcdromdrive().contains(QLatin1Char('C')));

    // An absolute path stands for its own file system; other texts for nothing.
    EXPECT_EQ(gnv_pubfunc.of_getdrivetype(env->root()), type);
    // "1:" has no letter, and a null text names nothing; both give null.
    EXPECT_TRUE(gnv_pubfunc.of_getdrivetype(QStringLiteral("1:")).isNull());
    EXPECT_TRUE(gnv_pubfunc.of_getdrivetype(QString()).isNull());
}

TEST_F(TessalyTest, FreeSpaceAndVolume)
{
    settings::setValue("drives/C", env->root());
    // Free space of a mapped drive is positive. A letter with no folder gives -1, as A: did before
    // its folder existed.
    const float free = gnv_pubfunc.of_getdiskfreespace(QStringLiteral("C:"));
    EXPECT_GT(free, 0.0f);
    EXPECT_EQ(gnv_pubfunc.of_getdiskfreespace(QStringLiteral("Q:")), -1.0f);
    // A readable volume has a label (perhaps empty) and the serial, where
    // known, is an unsigned decimal.
    EXPECT_FALSE(gnv_pubfunc.of_getvolumelabel(QStringLiteral("C:")).isNull());
    // The serial may be null where the volume reports none; otherwise it must parse as an unsigned
    // integer.
    const QString serial = gnv_pubfunc.of_getvolumeserial(QStringLiteral("C:"));
    if (!serial.isNull()) {
        bool ok = false;
        serial.toUInt(&ok);
        EXPECT_TRUE(ok) << serial.toStdString();
    }
}

TEST_F(TessalyTest, SpecialFoldersUserAndProgram)
{
    // Both answers are folders under the test root: config for the Windows directory and data for
    // the system directory.
    EXPECT_EQ(gnv_pubfunc.of_getwindowsdirectory(), env->root() + QStringLiteral("/config"));
    EXPECT_EQ(gnv_pubfunc.of_getsystemdirectory(), env->root() + QStringLiteral("/data"));
    EXPECT_FALSE(gnv_pubfunc.of_getusername().isEmpty());

    const QString dir = gnv_pubfunc.of_getapppath();
    const QString name = gnv_pubfunc.of_getappfilename();
    // The folder keeps its trailing slash so that it joins directly with the file name to give the
    // running program's path.
    EXPECT_TRUE(dir.endsWith(QLatin1Char('/')));
    EXPECT_EQ(dir + name, QCoreApplication::applicationFilePath());
}

TEST_F(TessalyTest, AppRunningLock)
{
    // The first call takes the installation's lock; every later call, here or
    // in another copy, finds it taken.
    EXPECT_FALSE(gnv_pubfunc.of_isapprunning());
    // The lock file is made under DAT in the install folder, not in a runtime folder.
    EXPECT_TRUE(gnv_pubfunc.of_isapprunning());
    EXPECT_TRUE(QFileInfo::exists(env->installFolder() + QStringLiteral("/DAT/zorvan.lock")));
    EXPECT_FALSE(QFileInfo::exists(env->root() + QStringLiteral("/runtime/zorvan.lock")));

    // A folder without DAT has no lock to take: no copy is said to run there.
    const QString bare = env->root() + QStringLiteral("/bare");
    ASSERT_TRUE(QDir().mkpath(bare));
    // The lock is looked for from the current folder, so the test moves into a folder without DAT
    // and back again. Without the move back, later tests would run from the bare folder.
    ASSERT_TRUE(QDir::setCurrent(bare));
    EXPECT_FALSE(gnv_pubfunc.of_isapprunning());
    EXPECT_FALSE(gnv_pubfunc.of_isapprunning());
    ASSERT_TRUE(QDir::setCurrent(env->installFolder()));
}

TEST_F(TessalyTest, ThingsTheProgramNeverDoes)
{
    // These report failure whatever they are given; ping refuses even localhost and malformed
    // addresses.
    EXPECT_FALSE(gnv_pubfunc.of_setsystemdatetime(QDateTime::currentDateTime()));
    EXPECT_FALSE(gnv_pubfunc.of_setpapersize(1, 2, 3));
    for (const char *address : {"localhost", "255.255.255.255", "", "1.2.3.4.5"})
        EXPECT_FALSE(gnv_pubfunc.of_ping(QString::fromLatin1(address))) << address;
}

TEST_F(TessalyTest, FileDateTime)
{
    const QString f = env->root() + QStringLiteral("/t.txt");
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Kind 2 gives the file's write time cut to whole seconds, within 5 seconds of now. Kind 9 and
    // a missing file both give an invalid date-time.
    const QDateTime written = gnv_pubfunc.of_getfiledatetime(f, 2);
    ASSERT_TRUE(written.isValid());
    EXPECT_EQ(written.time().msec(), 0);
    EXPECT_LE(qAbs(written.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_FALSE(gnv_pubfunc.of_getfiledatetime(f, 9).isValid());
    EXPECT_FALSE(gnv_pubfunc.of_getfiledatetime(f + QStringLiteral(".none"), 2).isValid());
}

TEST_F(TessalyTest, CentreWindowAndAbout)
{
    QWidget w;
    w.resize(300, 200);
    gnv_pubfunc.of_centerwindow(&w);
    const QSize s = w.screen()->size();
    // Centring leaves equal margins on each side, within 2 pixels, measured against the whole
    // screen rather than the usable area.
    EXPECT_LE(qAbs(w.x() - (s.width() - w.width() - w.x())), 2);
    EXPECT_LE(qAbs(w.y() - (s.height() - w.height() - w.y())), 2);
    w.resize(s.width() + 100, s.height() + 100);
    gnv_pubfunc.of_centerwindow(&w);
    // A window larger than the screen goes to negative coordinates here, unlike
    // uf_movewndtocenter, which puts it at 1.
    EXPECT_LT(w.x(), 0);
    EXPECT_LT(w.y(), 0);
    // A null window must return without raising anything.
    gnv_pubfunc.of_centerwindow(nullptr);

    gnv_pubfunc.of_about();
    // ui::script::boxes records the message boxes shown during the test; of_about shows exactly
    // one.
    const auto boxes = ui::script::boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("About"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("系统扩充函数"));
    EXPECT_EQ(boxes[0].icon, ui::Icon::Information);
}
