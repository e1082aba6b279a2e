// The registry stand-in and the settings file.

#include "support/filereplacements.h"
#include "support/filewrites.h"
#include "support/fixture.h"

#include "platform/registry/registry.h"
#include "platform/registry/settings.h"

#include <QDir>
#include <QFile>

using RegistryTest = TessalyTest;

TEST_F(RegistryTest, MissingIsToldApartFromEmpty)
{
    // get answers -1 for a value never set and leaves v as it was; once an empty value is set it
    // answers 1 and clears v, which is how a caller tells missing from empty.
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\QXSTA");
    QString v = QStringLiteral("untouched");
    EXPECT_EQ(registry::get(key, QStringLiteral("AWARD"), v), -1);
    EXPECT_EQ(v, QStringLiteral("untouched"));
    EXPECT_EQ(registry::set(key, QStringLiteral("AWARD"), QString(QLatin1String(""))), 1);
    EXPECT_EQ(registry::get(key, QStringLiteral("AWARD"), v), 1);
    EXPECT_TRUE(v.isEmpty());
    EXPECT_EQ(registry::set(key, QStringLiteral("QELD"), QStringLiteral("/home/用户/zorvan")), 1);
    // Names are case-insensitive, as on the original platform.
    EXPECT_EQ(registry::get(QStringLiteral("hkey_current_user\\software\\qxsta"), QStringLiteral("qeld"), v), 1);
    EXPECT_EQ(v, QStringLiteral("/home/用户/zorvan"));
    // The store sits under the fixture's config folder, so these tests work inside the fixture's
    // own folders.
    EXPECT_TRUE(registry::storePath().startsWith(env->configFolder()));
}

TEST_F(RegistryTest, DeleteValueAndKey)
{
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\QXWRK");
    registry::set(key, QStringLiteral("Driver"), QStringLiteral("x"));
    registry::set(key, QStringLiteral("DatabaseFile"), QStringLiteral("y"));
    // Deleting answers 1 only when something was removed; the second delete of Driver finds
    // nothing and answers -1.
    EXPECT_EQ(registry::deleteValue(key, QStringLiteral("Driver")), 1);
    EXPECT_EQ(registry::deleteValue(key, QStringLiteral("Driver")), -1);
    // Value names come back upper-cased: DatabaseFile is listed as DATABASEFILE.
    EXPECT_EQ(registry::valueNames(key), QStringList{QStringLiteral("DATABASEFILE")});
    EXPECT_EQ(registry::deleteValue(key, QString()), 1); // empty name: the key itself
    EXPECT_FALSE(registry::keyExists(key));
    // Removing a key leaves its parent in place, and deleteKey on the key already removed answers
    // -1.
    EXPECT_TRUE(registry::keyExists(QStringLiteral("HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI")));
    EXPECT_EQ(registry::deleteKey(key), -1);
}

TEST_F(RegistryTest, SettingsDefaultsAndPrivateFile)
{
    // No setting is written before these reads, so all of them come from defaults; the error log
    // folder defaults to the fixture's state folder.
    EXPECT_EQ(settings::value(settings::DbUser), QStringLiteral("dba"));
    EXPECT_EQ(settings::value(settings::DbPassword), QStringLiteral("kqz_2958"));
    EXPECT_EQ(settings::value(settings::TemplatePassword), QStringLiteral("qtv3827"));
    EXPECT_EQ(settings::value(settings::PrintCommand), QStringLiteral("lp"));
    EXPECT_EQ(settings::value(settings::ErrorLogFolder), env->stateFolder());
    settings::setValue(settings::DbPassword, QStringLiteral("secret"));
    EXPECT_EQ(settings::value(settings::DbPassword), QStringLiteral("secret"));
    // Once a value is stored, the settings file grants read to neither group nor others, as it
    // holds the database password.
    EXPECT_EQ(QFile::permissions(settings::filePath()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST_F(RegistryTest, FailedWriteIsReportedAndLeavesNoTrace)
{
    // A write that does not reach the disk answers -1 and is not seen by later
    // reads, nor stored by the next write that succeeds.
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\QXSTA");
    const QString dsn = QStringLiteral("HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\QXWRK");
    ASSERT_EQ(registry::set(key, QStringLiteral("AWARD"), QStringLiteral("2")), 1);
    ASSERT_EQ(registry::set(dsn, QStringLiteral("DatabaseFile"), QStringLiteral("/old.db")), 1);
    // Writing DbUser makes the settings file exist before the failures; the same write after them
    // is one that succeeds.
    ASSERT_TRUE(settings::setValue(settings::DbUser, QStringLiteral("dba")));
    {
        // While full lives, each kind of change must fail: a changed value, a new key, deleting a
        // value, deleting a key, and a settings value.
        FileWritesFail full;
        EXPECT_EQ(registry::set(key, QStringLiteral("AWARD"), QStringLiteral("3")), -1);
        EXPECT_EQ(
            registry::set(QStringLiteral("HKEY_CURRENT_USER\\Software\\NEW"), QStringLiteral("V"), QStringLiteral("x")),
            -1);
        EXPECT_EQ(registry::deleteValue(key, QStringLiteral("AWARD")), -1);
        EXPECT_EQ(registry::deleteKey(dsn), -1);
        EXPECT_FALSE(settings::setValue(settings::PrintCommand, QStringLiteral("lpr")));
    }
    // check runs twice, right after the failures and again after writes that succeed, since those
    // writes would carry along any failed change still held in memory.
    auto check = [&](const char *when) {
        QString v;
        EXPECT_EQ(registry::get(key, QStringLiteral("AWARD"), v), 1) << when;
        EXPECT_EQ(v, QStringLiteral("2")) << when;
        EXPECT_EQ(registry::get(dsn, QStringLiteral("DatabaseFile"), v), 1) << when;
        EXPECT_EQ(v, QStringLiteral("/old.db")) << when;
        EXPECT_FALSE(registry::keyExists(QStringLiteral("HKEY_CURRENT_USER\\Software\\NEW"))) << when;
        EXPECT_EQ(settings::value(settings::PrintCommand), QStringLiteral("lp")) << when;
    };
    check("after the failure");
    ASSERT_EQ(registry::set(key, QStringLiteral("QELD"), QStringLiteral("/inst")), 1);
    ASSERT_TRUE(settings::setValue(settings::DbUser, QStringLiteral("dba")));
    check("after a later write");
    const QString onDisk = TestEnvironment::readText(registry::storePath());
    // The file text is checked as well, so a failed new key stored but hidden from reads would
    // still be caught.
    EXPECT_FALSE(onDisk.contains(QLatin1String("NEW"))) << onDisk.toStdString();
    EXPECT_TRUE(onDisk.contains(QLatin1String("AWARD=2"))) << onDisk.toStdString();
}

// Inside a Batch, sets and deletes answer as usual and reads see them, but the store file is
// replaced once, when the outermost batch ends.
TEST_F(RegistryTest, ABatchWritesItsChangesOnceAndReadsSeeThem)
{
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\QXSTA");
    const QString dsn = QStringLiteral("HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\QXWRK");
    ASSERT_EQ(registry::set(key, QStringLiteral("AWARD"), QStringLiteral("2")), 1);
    ASSERT_EQ(registry::set(dsn, QStringLiteral("Driver"), QStringLiteral("old")), 1);
    // writes counts replacements of the store file; take gives the count since the last take and
    // starts again from zero.
    FileReplacements writes(registry::storePath());
    {
        registry::Batch batch;
        EXPECT_EQ(registry::set(key, QStringLiteral("AWARD"), QStringLiteral("3")), 1);
        EXPECT_EQ(registry::deleteKey(dsn), 1);
        EXPECT_EQ(registry::deleteKey(dsn), -1); // nothing left to delete: not a change
        {
            registry::Batch joined; // joins the outer batch, writes nothing itself
            EXPECT_EQ(registry::set(dsn, QStringLiteral("DatabaseFile"), QStringLiteral("/new.db")), 1);
            EXPECT_TRUE(joined.commit());
        }
        // Three changes wait: AWARD, the deleted key and DatabaseFile; the second delete that
        // found nothing adds none.
        EXPECT_EQ(batch.pending(), 3);
        QString v;
        EXPECT_EQ(registry::get(key, QStringLiteral("AWARD"), v), 1);
        EXPECT_EQ(v, QStringLiteral("3"));
        // The key was deleted and then DatabaseFile set in it, so reads show only that name and
        // Driver is gone.
        EXPECT_EQ(registry::valueNames(dsn), QStringList{QStringLiteral("DATABASEFILE")});
        EXPECT_EQ(writes.take(), 0);
        EXPECT_TRUE(TestEnvironment::readText(registry::storePath()).contains(QLatin1String("AWARD=2")));
    }
    EXPECT_EQ(writes.take(), 1);
    const QString onDisk = TestEnvironment::readText(registry::storePath());
    EXPECT_TRUE(onDisk.contains(QLatin1String("AWARD=3"))) << onDisk.toStdString();
    EXPECT_TRUE(onDisk.contains(QLatin1String("/new.db"))) << onDisk.toStdString();
    // old was Driver's value; deleting the key before setting DatabaseFile keeps it out of the
    // file.
    EXPECT_FALSE(onDisk.contains(QLatin1String("old"))) << onDisk.toStdString();

    // A batch without changes writes nothing.
    {
        registry::Batch idle;
    }
    EXPECT_EQ(writes.take(), 0);
}

TEST_F(RegistryTest, AFailedBatchStoresNothingAndIsForgotten)
{
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\QXSTA");
    ASSERT_EQ(registry::set(key, QStringLiteral("AWARD"), QStringLiteral("2")), 1);
    {
        registry::Batch batch;
        registry::set(key, QStringLiteral("AWARD"), QStringLiteral("3"));
        registry::set(key, QStringLiteral("QELD"), QStringLiteral("/inst"));
        FileWritesFail full;
        EXPECT_FALSE(batch.commit());
        // The failed commit drops its changes: pending is 0 and reads go back to what the file
        // holds.
        EXPECT_EQ(batch.pending(), 0);
        QString v;
        EXPECT_EQ(registry::get(key, QStringLiteral("AWARD"), v), 1);
        EXPECT_EQ(v, QStringLiteral("2"));
        EXPECT_EQ(registry::get(key, QStringLiteral("QELD"), v), -1);
    }
    // full was declared after batch, so it ends first; batch then ends with nothing pending and
    // writes nothing, and QELD never reaches the file.
    EXPECT_FALSE(TestEnvironment::readText(registry::storePath()).contains(QLatin1String("QELD")));
}

TEST_F(RegistryTest, AnUnreadableStoreFailsEveryChangeOfTheBatch)
{
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\QXSTA");
    ASSERT_EQ(registry::set(key, QStringLiteral("AWARD"), QStringLiteral("2")), 1);
    QFile::remove(registry::storePath());
    QDir().mkpath(registry::storePath()); // a folder where the file was: not readable as a file
    registry::Batch batch;
    // A set that cannot read the store answers -1 and is not queued, so the batch has nothing
    // pending and its commit succeeds.
    EXPECT_EQ(registry::set(key, QStringLiteral("AWARD"), QStringLiteral("3")), -1);
    EXPECT_EQ(batch.pending(), 0);
    EXPECT_TRUE(batch.commit());
}

TEST_F(RegistryTest, OnlyAChangeOfWhatIsStoredWrites)
{
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\QXSTA");
    ASSERT_EQ(registry::set(key, QStringLiteral("AWARD"), QStringLiteral("2")), 1);
    ASSERT_EQ(registry::set(key, QStringLiteral("NOTE"), QString(QLatin1String(""))), 1);
    FileReplacements writes(registry::storePath());
    struct Case
    {
        const char *name;
        QString value; // null: the value is deleted
        int writes;
    };
    // The rows run in order and depend on each other: the first QELD row creates the value, the
    // second repeats it. Every set answers 1; only the write count tells a change from none.
    const Case cases[] = {
        {"AWARD", QStringLiteral("2"), 0},       // as stored
        {"NOTE", QString(QLatin1String("")), 0}, // empty as stored
        {"NOTE", QString(), 0},                  // a null text is stored empty
        {"AWARD", QStringLiteral("3"), 1},       // another value
        {"QELD", QString(QLatin1String("")), 1}, // missing, then empty: a change
        {"QELD", QString(QLatin1String("")), 0}, // and empty again: none
    };
    for (const Case &c : cases) {
        EXPECT_EQ(registry::set(key, QString::fromLatin1(c.name), c.value), 1) << c.name;
        EXPECT_EQ(writes.take(), c.writes) << c.name << " " << c.value.toStdString();
    }
    QString v = QStringLiteral("untouched");
    // QELD holds the empty value set by the rows, and get clears v for it; MISSING was never set
    // and answers -1.
    EXPECT_EQ(registry::get(key, QStringLiteral("QELD"), v), 1);
    EXPECT_TRUE(v.isEmpty());
    EXPECT_EQ(registry::get(key, QStringLiteral("MISSING"), v), -1);
    EXPECT_TRUE(TestEnvironment::readText(registry::storePath()).contains(QLatin1String("AWARD=3")));

    // A key taken out and put back as it was, in one batch: no write.
    {
        // The key is deleted, then AWARD set back to 3 and NOTE and QELD to null text, which
        // stores empty, so the key ends as it was and the batch ends without a write.
        registry::Batch batch;
        EXPECT_EQ(registry::deleteKey(key), 1);
        EXPECT_FALSE(registry::keyExists(key));
        registry::set(key, QStringLiteral("AWARD"), QStringLiteral("3"));
        registry::set(key, QStringLiteral("NOTE"), QString());
        registry::set(key, QStringLiteral("QELD"), QString());
    }
    EXPECT_EQ(writes.take(), 0);
}

TEST_F(RegistryTest, ChangesKeptForTheNextWriteAreSeenAndWrittenWithIt)
{
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\QXSTA");
    const QString dsn = QStringLiteral("HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\QXWRK");
    ASSERT_EQ(registry::set(key, QStringLiteral("QELD"), QStringLiteral("/inst")), 1);
    ASSERT_EQ(registry::set(dsn, QStringLiteral("DatabaseFile"), QStringLiteral("/inst/a.db")), 1);
    const QString before = TestEnvironment::readText(registry::storePath());
    FileReplacements writes(registry::storePath());
    // keepCleanUp deletes QELD and the whole DSN key in a batch and calls keepForNextWrite, so the
    // batch ends without writing while its changes stay in memory for reads and for the next
    // write.
    auto keepCleanUp = [&] {
        registry::Batch batch;
        registry::deleteValue(key, QStringLiteral("QELD"));
        registry::deleteKey(dsn);
        batch.keepForNextWrite();
    };

    // Taken out and put back as it was by a later batch: nothing written.
    keepCleanUp();
    EXPECT_EQ(writes.take(), 0);
    QString v;
    // The kept deletions already show in reads though nothing was written.
    EXPECT_EQ(registry::get(key, QStringLiteral("QELD"), v), -1);
    EXPECT_FALSE(registry::keyExists(dsn));
    {
        // This batch puts both values back as they were, cancelling the kept changes, so nothing
        // is written and the file stays byte for byte as before.
        registry::Batch link;
        registry::set(key, QStringLiteral("QELD"), QStringLiteral("/inst"));
        registry::set(dsn, QStringLiteral("DatabaseFile"), QStringLiteral("/inst/a.db"));
    }
    EXPECT_EQ(writes.take(), 0);
    EXPECT_EQ(TestEnvironment::readText(registry::storePath()), before);

    // Kept, then a single change: both in its one write.
    keepCleanUp();
    // One set after kept changes makes one write, holding the kept deletion of a.db as well as
    // AWARD=1.
    ASSERT_EQ(registry::set(key, QStringLiteral("AWARD"), QStringLiteral("1")), 1);
    EXPECT_EQ(writes.take(), 1);
    QString onDisk = TestEnvironment::readText(registry::storePath());
    EXPECT_FALSE(onDisk.contains(QLatin1String("a.db"))) << onDisk.toStdString();
    EXPECT_TRUE(onDisk.contains(QLatin1String("AWARD=1"))) << onDisk.toStdString();

    // A later write that fails forgets its own change, not the kept ones.
    ASSERT_EQ(registry::set(dsn, QStringLiteral("DatabaseFile"), QStringLiteral("/inst/a.db")), 1);
    keepCleanUp();
    {
        FileWritesFail full;
        // The failing set loses only AWARD=2: AWARD reads 1 again while the kept key deletion
        // still shows, and the next good write stores that deletion with AWARD=4.
        EXPECT_EQ(registry::set(key, QStringLiteral("AWARD"), QStringLiteral("2")), -1);
    }
    EXPECT_EQ(registry::get(key, QStringLiteral("AWARD"), v), 1);
    EXPECT_EQ(v, QStringLiteral("1"));
    EXPECT_FALSE(registry::keyExists(dsn));
    ASSERT_EQ(registry::set(key, QStringLiteral("AWARD"), QStringLiteral("4")), 1);
    onDisk = TestEnvironment::readText(registry::storePath());
    EXPECT_FALSE(onDisk.contains(QLatin1String("a.db"))) << onDisk.toStdString();
    EXPECT_TRUE(onDisk.contains(QLatin1String("AWARD=4"))) << onDisk.toStdString();
}
