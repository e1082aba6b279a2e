/*
 * These tests cover award-kind linking and the settings row read after it. uf_linkaward records
 * the kind and writes the QXWRK and QXMOV data-source entries, then connects gtr_work to that
 * kind's VNWRK file. SetUp builds work files for kinds 3 and 5 only, each with a one-row
 * TB_QX_GLOBAL, plus a transfer database, so kind 2 always takes the missing-file path. A failed
 * link sets the kind to "#" and shows one connection-error box, keeping the configured password
 * out of boxes, logs and registry values. uf_loadglobal then copies the settings row into globals,
 * using defaults and one notice when it cannot.
 */
#include "support/dbfiles.h"
#include "support/filereplacements.h"
#include "support/filewrites.h"
#include "support/fixture.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/db/transaction.h"
#include "platform/registry/registry.h"
#include "platform/registry/settings.h"
#include "platform/ui/messages.h"
#include "pubqeld/database/datasources.h"
#include "pubqeld/database/installfolder.h"
#include "pubqeld/services/systemerror.h"

#include <QDir>
#include <QFile>

using namespace dbtest;

namespace {

// The two data-source keys sit directly under the ODBC ini key, joined with a backslash.
const QString kWrk = kOdbcIniKey + QStringLiteral("\\QXWRK");
const QString kMov = kOdbcIniKey + QStringLiteral("\\QXMOV");

// Returns the stored value only when registry::get reports 1. Otherwise it returns a sentinel, so
// a missing value can never compare equal to a stored empty one.
QString reg(const QString &key, const QString &name)
{
    QString v;
    return registry::get(key, name, v) == 1 ? v : QStringLiteral("<missing>");
}

class DataSources : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        dat = env->installFolder() + QStringLiteral("/DAT/");
        // Each kind's row repeats the kind in QX_AWARDTYPE and in the two name columns. After
        // linking, a query shows which file is connected: kind 5 reads '5'.
        for (const char *kind : {"3", "5"}) {
            const QString file = dat + QStringLiteral("VNWRK%1.DB").arg(QLatin1String(kind));
            const QByteArray script = QByteArray(kGlobalTable) + "INSERT INTO TB_QX_GLOBAL VALUES ('QX', 7, 5, 0, '"
                                      + kind + "', '奖" + kind + "', '推荐书" + kind + "', 1);";
            ASSERT_TRUE(makeDatabase(file, script.constData()));
        }
        // The transfer database only needs to exist with one table for QXMOV to connect to it.
        ASSERT_TRUE(makeDatabase(dat + QStringLiteral("VNMOV.DB"),
                                 "CREATE TABLE T_XM_BASEINFO (XM_ID VARCHAR(40) NOT NULL PRIMARY KEY);"));
        // SetUp allocates the work transaction; TearDown hands it to uf_releasetrans, which also
        // nulls the global.
        gtr_work = new Transaction;
    }
    void TearDown() override
    {
        uf_releasetrans(gtr_work);
        TessalyTest::TearDown();
    }

    // Runs a query through gtr_work and returns the first column of its row. A nonzero result is
    // recorded with the driver text, but the function still returns, with an empty QVariant.
    QVariant one(const QString &sql)
    {
        QVariantList row;
        EXPECT_EQ(gtr_work->selectInto(sql, {}, row), 0) << gtr_work->SQLErrText.toStdString();
        return row.value(0);
    }

    // Each box whose text holds the connection-error phrase and shows the stop-sign icon adds 1,
    // since the bool converts to 0 or 1.
    int systemErrorBoxes() const
    {
        int n = 0;
        for (const ui::ShownBox &b : ui::script::boxes())
            n += b.text.contains(QStringLiteral("数据库连接错误")) && b.icon == ui::Icon::StopSign;
        return n;
    }

    QString dat;
};

} // namespace

TEST_F(DataSources, LinkingWritesTheDataSourcesAndConnects)
{
    // gs_sysdir is the folder that the Start and Driver values below are built from.
    gs_sysdir = QStringLiteral("C:\\WINDOWS\\SYSTEM32");
    ASSERT_EQ(uf_linkaward(QStringLiteral("3")), 1);
    EXPECT_EQ(gs_awardtype, QStringLiteral("3"));
    EXPECT_EQ(gs_workdb, QStringLiteral("VNWRK3.DB"));
    EXPECT_EQ(gs_movdb, QStringLiteral("VNMOV.DB"));
    EXPECT_EQ(reg(kQxstaKey, QStringLiteral("AWARD")), QStringLiteral("3"));

    struct Value
    {
        QString key, name, value;
    };
    // The QXMOV source is checked only for AutoStop and DatabaseFile.
    const Value values[] = {
        {kWrk, QString(), QString()},
        {kOdbcIniKey + QStringLiteral("\\ODBC Data Sources"), QStringLiteral("QXWRK"),
         QStringLiteral("Adaptive server AnyWhere 6.0")},
        {kOdbcIniKey + QStringLiteral("\\ODBC Data Sources"), QStringLiteral("QXMOV"),
         QStringLiteral("Adaptive server AnyWhere 6.0")},
        {kWrk, QStringLiteral("AutoStop"), QStringLiteral("yes")},
        {kWrk, QStringLiteral("Start"), QStringLiteral("C:\\WINDOWS\\SYSTEM32\\dbeng6.exe -Q")},
        {kWrk, QStringLiteral("Driver"), QStringLiteral("C:\\WINDOWS\\SYSTEM32\\dbodbc6.dll")},
        {kWrk, QStringLiteral("DatabaseFile"), dat + QStringLiteral("VNWRK3.DB")},
        {kMov, QStringLiteral("AutoStop"), QStringLiteral("yes")},
        {kMov, QStringLiteral("DatabaseFile"), dat + QStringLiteral("VNMOV.DB")},
    };
    for (const Value &v : values)
        EXPECT_EQ(reg(v.key, v.name), v.value) << v.key.toStdString() << " " << v.name.toStdString();
    // The credentials stay in the settings, never in the data-source entries.
    for (const QString &key : {kWrk, kMov})
        for (const QString &name : registry::valueNames(key))
            EXPECT_FALSE(reg(key, name).contains(QLatin1String("kqz_2958"))) << name.toStdString();
    // The registry's store file on disk must not hold the password either.
    EXPECT_FALSE(TestEnvironment::readText(registry::storePath()).contains(QLatin1String("kqz_2958")));

    EXPECT_GT(gtr_work->DBHandle(), 0);
    EXPECT_FALSE(gtr_work->AutoCommit);
    EXPECT_EQ(gtr_work->databaseFile(), dat + QStringLiteral("VNWRK3.DB"));
    EXPECT_EQ(one(QStringLiteral("SELECT QX_AWARDTYPE FROM TB_QX_GLOBAL")).toString(), QStringLiteral("3"));

    // Linking kind 5 while kind 3 is connected disconnects first and reaches the kind-5 file.
    ASSERT_EQ(uf_linkaward(QStringLiteral("5")), 1);
    // Relinking to kind 5 rewrites DatabaseFile and AWARD. The query confirms the connection now
    // reads the kind-5 file, not the one linked before.
    EXPECT_EQ(reg(kWrk, QStringLiteral("DatabaseFile")), dat + QStringLiteral("VNWRK5.DB"));
    EXPECT_EQ(reg(kQxstaKey, QStringLiteral("AWARD")), QStringLiteral("5"));
    EXPECT_EQ(one(QStringLiteral("SELECT QX_AWARDTYPE FROM TB_QX_GLOBAL")).toString(), QStringLiteral("5"));
    EXPECT_TRUE(ui::script::boxes().isEmpty());

    // The transfer transaction connects through QXMOV, registered by the link.
    Transaction *mov = new Transaction;
    gtr_mov = mov;
    // uf_connecttrans returns 0 on success; ConnectAndRelease shows 1 on failure.
    EXPECT_EQ(uf_connecttrans(gtr_mov, QStringLiteral("ODBC"), uf_dbparm(QStringLiteral("QXMOV"))), 0);
    EXPECT_EQ(gtr_mov->databaseFile(), dat + QStringLiteral("VNMOV.DB"));
    // uf_releasetrans takes the pointer by reference and leaves it null.
    uf_releasetrans(gtr_mov);
    EXPECT_EQ(gtr_mov, nullptr);
}

TEST_F(DataSources, MissingDatabaseFailsWith2001AndNoFileAppears)
{
    ASSERT_EQ(uf_linkaward(QStringLiteral("3")), 1);
    const QStringList before = QDir(dat).entryList(QDir::Files);

    // There is no VNWRK2.DB, so the link returns 0. The kind becomes "#" in both the global and
    // the registry, and gtr_work is left unconnected with handle 0.
    EXPECT_EQ(uf_linkaward(QStringLiteral("2")), 0);
    EXPECT_EQ(gs_awardtype, QStringLiteral("#"));
    EXPECT_EQ(reg(kQxstaKey, QStringLiteral("AWARD")), QStringLiteral("#"));
    EXPECT_EQ(gtr_work->DBHandle(), 0);
    // Error number 2001 is what the global error object holds after this failure.
    EXPECT_EQ(error.Number, 2001);
    EXPECT_EQ(systemErrorBoxes(), 1);
    EXPECT_EQ(ui::script::boxes().size(), 1);
    EXPECT_TRUE(
        TestEnvironment::readText(errorlog::logPath()).contains(QStringLiteral("发生错误原因：数据库连接错误")));
    EXPECT_FALSE(TestEnvironment::readText(errorlog::logPath()).contains(QLatin1String("kqz_2958")));
    // Connecting must not create the missing file: the name is absent and the folder listing
    // equals the one taken before.
    EXPECT_FALSE(QFile::exists(dat + QStringLiteral("VNWRK2.DB")));
    EXPECT_EQ(QDir(dat).entryList(QDir::Files), before);

    // A database that does not exist is never linked, whichever kind came before.
    EXPECT_EQ(uf_linkaward(QStringLiteral("5")), 1);
}

// A missing file, a missing data folder and a password the connection
// refuses each say why after the fixed text, and the password stays out.
TEST_F(DataSources, AFailedConnectionSaysWhy)
{
    // Each case names the kind, the password put into the settings, whether the whole DAT folder
    // is moved away, and a phrase the box must contain after the fixed prefix.
    struct Case
    {
        const char *name;
        const char *kind;
        const char *password;
        bool noFolder;
        const char *reason;
    };
    const Case cases[] = {
        {"missing file", "2", "kqz_2958", false, "VNWRK2.DB does not exist"},
        {"missing data folder", "3", "kqz_2958", true, "VNWRK3.DB does not exist"},
        {"password the driver cannot take", "3", " kqz_2958", false, "password holds characters"},
        {"password that cuts the connect string", "3", "kqz;2958", false, "malformed ConnectString"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui::script::clear();
        settings::setValue(settings::DbPassword, QString::fromUtf8(c.password));
        const QString moved = env->installFolder() + QStringLiteral("/DAT.moved");
        // The folder is moved back before the box checks. An ASSERT failing below then cannot
        // leave later cases without their DAT folder.
        if (c.noFolder) {
            ASSERT_TRUE(QDir().rename(dat, moved));
        }
        EXPECT_EQ(uf_linkaward(QString::fromLatin1(c.kind)), 0);
        if (c.noFolder) {
            ASSERT_TRUE(QDir().rename(moved, dat));
        }
        ASSERT_EQ(ui::script::boxes().size(), 1);
        const QString text = ui::script::boxes().constFirst().text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("发生错误原因：数据库连接错误："))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason))) << text.toStdString();
        // Checking only the digit fragment catches the password in all three forms used here,
        // including the one with a leading blank and the one with a semicolon.
        EXPECT_FALSE(text.contains(QLatin1String("2958"))) << text.toStdString();
        EXPECT_FALSE(TestEnvironment::readText(errorlog::logPath()).contains(QLatin1String("2958")));
    }
}

TEST_F(DataSources, FailedRegistrationIsAFailedLink)
{
    ASSERT_EQ(uf_linkaward(QStringLiteral("3")), 1);
    int result = -2;
    {
        // Writes fail only inside this block. The destructor restores them before the relink at
        // the end.
        FileWritesFail writesFail;
        result = uf_linkaward(QStringLiteral("5"));
    }
    // Never connected to the kind-3 file while reporting kind 5.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(gs_awardtype, QStringLiteral("#"));
    EXPECT_EQ(gtr_work->DBHandle(), 0);
    // One box per value that could not be written, six per data source.
    int registryBoxes = 0;
    for (const ui::ShownBox &b : ui::script::boxes())
        registryBoxes += b.title == QStringLiteral("错误信息") && b.text == QStringLiteral("数据库连接错误")
                         && b.icon == ui::Icon::Information;
    // Twelve is six unwritable values for each of the two data sources.
    EXPECT_EQ(registryBoxes, 12);

    // Writable again: the link works.
    EXPECT_EQ(uf_linkaward(QStringLiteral("5")), 1);
    EXPECT_EQ(gtr_work->databaseFile(), dat + QStringLiteral("VNWRK5.DB"));
}

TEST_F(DataSources, EachLinkWritesTheRegistryOnce)
{
    // Thirteen values per link (two data sources and the kind), one write:
    // every write is synced to the disk, which start-up waits for. The same
    // kind linked again changes nothing and writes nothing.
    struct Case
    {
        const char *kind;
        int linked;
        const char *award;
        int writes;
    };
    // Each case gives the kind, the expected link result, the expected AWARD value and the
    // expected store writes. Kind 2 fails yet still writes once, and its DatabaseFile still names
    // VNWRK2.DB. Relinking 5 writes nothing.
    const Case cases[] = {{"3", 1, "3", 1}, {"2", 0, "#", 1}, {"5", 1, "5", 1}, {"5", 1, "5", 0}};
    // Counts replacements of the registry store file. take is read once per case, and the per-case
    // expectations need each reading to cover only that case.
    FileReplacements writes(registry::storePath());
    for (const Case &c : cases) {
        EXPECT_EQ(uf_linkaward(QString::fromLatin1(c.kind)), c.linked) << c.kind;
        EXPECT_EQ(writes.take(), c.writes) << c.kind;
        EXPECT_EQ(reg(kQxstaKey, QStringLiteral("AWARD")), QString::fromLatin1(c.award)) << c.kind;
        EXPECT_EQ(reg(kWrk, QStringLiteral("DatabaseFile")),
                  dat + QStringLiteral("VNWRK%1.DB").arg(QLatin1String(c.kind)));
    }
}

TEST_F(DataSources, RegisterUpperCasesTheNameAndKeepsTheFile)
{
    // The name is upper-cased for both the key and the data-source list, while the file path keeps
    // its case. A result of 1 means it was registered.
    EXPECT_EQ(uf_registerdns(QStringLiteral("qxtest"), QStringLiteral("/Mixed/Case.db")), 1);
    EXPECT_TRUE(registry::keyExists(kOdbcIniKey + QStringLiteral("\\QXTEST")));
    EXPECT_EQ(reg(kOdbcIniKey + QStringLiteral("\\ODBC Data Sources"), QStringLiteral("QXTEST")),
              QStringLiteral("Adaptive server AnyWhere 6.0"));
    EXPECT_EQ(reg(kOdbcIniKey + QStringLiteral("\\QXTEST"), QStringLiteral("DatabaseFile")),
              QStringLiteral("/Mixed/Case.db"));
}

TEST_F(DataSources, ConnectAndRelease)
{
    // AutoCommit is off whether or not the connection succeeds.
    gtr_work->AutoCommit = true;
    // NOSUCH is not a registered data source, so the connect returns 1 and shows one system-error
    // box. AutoCommit is still switched off.
    EXPECT_EQ(uf_connecttrans(gtr_work, QStringLiteral("ODBC"), uf_dbparm(QStringLiteral("NOSUCH"))), 1);
    EXPECT_FALSE(gtr_work->AutoCommit);
    EXPECT_EQ(systemErrorBoxes(), 1);

    // The password comes from the settings.
    settings::setValue(settings::DbPassword, QStringLiteral("s3cret"));
    // The connect string has the form ConnectString='DSN=<name>;UID=dba;PWD=<password>', with the
    // password read from the settings at call time.
    EXPECT_EQ(uf_dbparm(QStringLiteral("QXWRK")), QStringLiteral("ConnectString='DSN=QXWRK;UID=dba;PWD=s3cret'"));

    Transaction *t = gtr_work;
    // Releasing through a copy of the pointer nulls both that copy and gtr_work, which held the
    // same object.
    uf_releasetrans(t);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(gtr_work, nullptr); // the global that held it no longer refers to it
    uf_releasetrans(gtr_work);    // releasing nothing is no error

    // Linking without a work transaction is the runtime's null-object error.
    EXPECT_THROW(uf_linkaward(QStringLiteral("3")), RuntimeError);
}

TEST_F(DataSources, LoadGlobalReadsTheSettingsRow)
{
    ASSERT_EQ(uf_linkaward(QStringLiteral("3")), 1);
    // The row keyed 'QX' supplies the two limits, the error mode, the kind, both names and the
    // database version.
    uf_loadglobal(QStringLiteral("QX"));
    EXPECT_EQ(gi_maxfinishman, 7);
    EXPECT_EQ(gi_maxfinishunit, 5);
    EXPECT_EQ(gi_errormode, 0);
    EXPECT_EQ(gs_dbawardtype, QStringLiteral("3"));
    EXPECT_EQ(gs_dbawardname, QStringLiteral("奖3"));
    EXPECT_EQ(gs_dbformname, QStringLiteral("推荐书3"));
    EXPECT_EQ(gi_dbversion, 1);
    EXPECT_TRUE(ui::script::boxes().isEmpty());
}

TEST_F(DataSources, LoadGlobalFallsBackToDefaultsAndSaysSo)
{
    struct Case
    {
        const char *name;
        const char *script;
        int man, unit, mode;
    };
    // When the row or table is missing, every value falls back to its default. When one field is
    // NULL, text, or too large for 16 bits (70000), only that field falls back and the others keep
    // the row's values.
    const Case cases[] = {
        {"no row", "DELETE FROM TB_QX_GLOBAL;", kDefaultMaxFinishMan, kDefaultMaxFinishUnit, kDefaultErrorMode},
        {"no table", "DROP TABLE TB_QX_GLOBAL;", kDefaultMaxFinishMan, kDefaultMaxFinishUnit, kDefaultErrorMode},
        {"null limit", "UPDATE TB_QX_GLOBAL SET QX_MAXFINISHUNIT = NULL;", 7, kDefaultMaxFinishUnit, 0},
        {"text limit", "UPDATE TB_QX_GLOBAL SET QX_MAXFINISHMAN = 'many', QX_ERRORMODE = 1;", kDefaultMaxFinishMan, 5,
         1},
        {"over 16 bits", "UPDATE TB_QX_GLOBAL SET QX_MAXFINISHMAN = 70000;", kDefaultMaxFinishMan, 5, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dat + QStringLiteral("VNWRK3.DB");
        // VNWRK3.DB is rebuilt before each case, so an earlier case's change to the row cannot
        // carry over.
        QFile::remove(file);
        const QByteArray script =
            QByteArray(kGlobalTable) + "INSERT INTO TB_QX_GLOBAL VALUES ('QX', 7, 5, 0, '3', 'n', 'f', 1);" + c.script;
        ASSERT_TRUE(makeDatabase(file, script.constData()));
        ASSERT_EQ(uf_linkaward(QStringLiteral("3")), 1);
        // The sentinel -99 shows any global that uf_loadglobal left unset, instead of a value left
        // over from an earlier case.
        gi_maxfinishman = gi_maxfinishunit = gi_errormode = -99;
        ui::script::clear();
        uf_loadglobal(QStringLiteral("QX"));
        EXPECT_EQ(gi_maxfinishman, c.man);
        EXPECT_EQ(gi_maxfinishunit, c.unit);
        EXPECT_EQ(gi_errormode, c.mode);
        // Each case must produce exactly one box, the fallback notice, whether one field or all of
        // them fell back.
        ASSERT_EQ(ui::script::boxes().size(), 1);
        EXPECT_EQ(ui::script::boxes().first().text, QStringLiteral("系统参数读取失败，将使用默认参数。"));
    }
}
