// Creating a year's tables through the real driver on a copy of a seeded work
// database: the 43 tables with copied rows and empty project tables, a re-run
// that keeps data, the year check, a failure that leaves the year unusable,
// and the key constraints of the year tables.

#include "support/dbfiles.h"
#include "support/fixture.h"
#include "support/seeded.h"

#include "platform/core/globals.h"
#include "platform/db/transaction.h"
#include "platform/ui/messages.h"
#include "pubqeld/database/schema.h"
#include "pubqeld/database/yeartables.h"

using namespace schema;

namespace {

// Fixture that gives each test its own copy of seeded work database 2 at the installed data path,
// registers it as the QXWRK data source and leaves the fixture's connection both in work and in
// the global gtr_work that the code under test reads.
class YearTables : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        file = env->installFolder() + QStringLiteral("/DAT/VNWRK2.DB");
        // If the copy fails, the ASSERT ends SetUp and gtest skips the test body; TearDown still
        // runs, and disconnectWork copes with work still being null.
        ASSERT_TRUE(seeded::copyTo(seeded::workDatabase(2), file));
        dbtest::registerDataSource(QStringLiteral("QXWRK"), file);
        connectWork();
    }
    void TearDown() override
    {
        disconnectWork();
        TessalyTest::TearDown();
    }
    // Each call makes a fresh Transaction, so tests can drop the connection and open a new one on
    // the same file. The ASSERT only returns from this helper, so a failed connect leaves work set
    // but unconnected.
    void connectWork()
    {
        work = new Transaction;
        // gtr_work is set before connecting so that uf_inityeartable and the other globals-driven
        // code always act on this fixture's transaction.
        gtr_work = work;
        ASSERT_EQ(dbtest::connect(*work, QStringLiteral("QXWRK")), 0) << work->SQLErrText.toStdString();
    }
    void disconnectWork()
    {
        // The null check lets this run twice, once in a test before reconnecting and again from
        // TearDown; both pointers are cleared so no dangling global is left.
        if (work)
            work->disconnect();
        delete work;
        work = nullptr;
        gtr_work = nullptr;
    }

    // Returns the first column of the first row. On a failed select the EXPECT records the SQL and
    // the driver's text, and value(0) of an empty row is an invalid QVariant, so toInt() gives 0
    // and the caller's own check fails too.
    QVariant one(const QString &sql, const QVariantList &params = {})
    {
        QVariantList row;
        EXPECT_EQ(work->selectInto(sql, params, row), 0) << sql.toStdString() << ": " << work->SQLErrText.toStdString();
        return row.value(0);
    }
    int tablesOfYear(const QString &year)
    {
        // Counts tables whose name ends in the year: for "2005" the pattern is %2005, which
        // matches T_XM_BASEINFO2005.
        return one(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name LIKE ?"),
                   {QStringLiteral("%") + year})
            .toInt();
    }
    // The new year as the award-and-year window makes it: the year recorded,
    // the tables created, one COMMIT.
    bool newYear(const QString &year)
    {
        gs_year = year;
        // The year row goes in the same transaction as the tables; AFailureIsReported... expects
        // no row after a failure, so a failed creation also undoes this insert.
        EXPECT_EQ(work->execute(QStringLiteral("INSERT INTO TB_ND_YEAR (ND_YEAR) VALUES (?)"), {year}), 0);
        const bool ok = uf_inityeartable();
        // Commits whether or not creation succeeded, as the window does.
        work->commit();
        return ok;
    }

    QString file;
    Transaction *work = nullptr;
};

} // namespace

TEST_F(YearTables, NewYearCreatesTheTablesWithCopiedRowsAndEmptyProjectTables)
{
    ASSERT_TRUE(newYear(QStringLiteral("2005")));
    EXPECT_TRUE(ui::script::boxes().isEmpty());
    EXPECT_EQ(tablesOfYear(QStringLiteral("2005")), 43);
    // For each copied table, the base must have rows so that an empty copy cannot pass. An equal
    // count plus an empty "year copy EXCEPT base" shows the copy holds the base's rows.
    for (const Table &t : Schema::builtin().copiedTables()) {
        const int base = one(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.name)).toInt();
        EXPECT_GT(base, 0) << t.name.toStdString();
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(t.name, QStringLiteral("2005"))).toInt(), base)
            << t.name.toStdString();
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM (SELECT * FROM %1%2 EXCEPT SELECT * FROM %1)")
                          .arg(t.name, QStringLiteral("2005")))
                      .toInt(),
                  0)
            << t.name.toStdString();
    }
    // Project tables get structure only, with no rows.
    for (const Table &t : Schema::builtin().tables(TableSet::Project))
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(t.name, QStringLiteral("2005"))).toInt(), 0)
            << t.name.toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM TB_ND_YEAR WHERE ND_YEAR = '2005'")).toInt(), 1);
    // Other parts name the tables in lower case.
    EXPECT_EQ(one(QStringLiteral("select count(xm_id)  from t_xm_baseinfo2005")).toInt(), 0);
    // The start-up's widening of SJ_NAME is no error: the width is already 256.
    EXPECT_EQ(work->executeImmediate(QStringLiteral("alter table t_sj_getaward2005 modify sj_name varchar(256)")), 0)
        << work->SQLErrText.toStdString();

    // What was created stays after the connection ends.
    disconnectWork();
    // The reconnect shows that the COMMIT in newYear made the tables durable.
    connectWork();
    EXPECT_EQ(tablesOfYear(QStringLiteral("2005")), 43);
}

// 2004's copy is changed and committed first. 2005 must still show the base value, so a new year
// is copied from the base tables, never from the latest year.
TEST_F(YearTables, ANewYearCopiesTheBaseTablesNotAnEarlierYear)
{
    ASSERT_TRUE(newYear(QStringLiteral("2004")));
    ASSERT_EQ(work->execute(QStringLiteral("UPDATE T_XB_SEXCODE2004 SET ST_CHDESCR = ? WHERE ST_CODE = '1'"),
                            {QStringLiteral("男性")}),
              0);
    ASSERT_EQ(work->commit(), 0);
    ASSERT_TRUE(newYear(QStringLiteral("2005")));
    EXPECT_EQ(one(QStringLiteral("SELECT ST_CHDESCR FROM T_XB_SEXCODE2005 WHERE ST_CODE = '1'")).toString(),
              QStringLiteral("男"));
    EXPECT_EQ(one(QStringLiteral("SELECT ST_CHDESCR FROM T_XB_SEXCODE WHERE ST_CODE = '1'")).toString(),
              QStringLiteral("男"));
}

TEST_F(YearTables, ARerunKeepsTheYearsDataAndSaysNothing)
{
    ASSERT_TRUE(newYear(QStringLiteral("2005")));
    ASSERT_EQ(work->execute(QStringLiteral("INSERT INTO T_XM_BASEINFO2005 (XM_ID, XM_NAME) VALUES (?, ?)"),
                            {QStringLiteral("p1"), QStringLiteral("项目")}),
              0);
    ASSERT_EQ(work->execute(QStringLiteral("UPDATE T_MJ_SECRCODE2005 SET ST_CHDESCR = '机要' WHERE ST_CODE = '1'")), 0);
    // The year's row is removed while its tables stay, which is what makes the second newYear a
    // re-run over existing tables.
    ASSERT_EQ(work->execute(QStringLiteral("DELETE FROM TB_ND_YEAR")), 0); // tables there, year missing
    ASSERT_EQ(work->commit(), 0);
    const int codes = one(QStringLiteral("SELECT COUNT(*) FROM T_MJ_SECRCODE2005")).toInt();

    // The re-run must neither recreate nor re-copy: the project row, the edited code text and the
    // code count all survive, no box is shown, and the year is recorded once.
    ASSERT_TRUE(newYear(QStringLiteral("2005")));
    EXPECT_TRUE(ui::script::boxes().isEmpty());
    EXPECT_EQ(one(QStringLiteral("SELECT XM_NAME FROM T_XM_BASEINFO2005 WHERE XM_ID = 'p1'")).toString(),
              QStringLiteral("项目"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM T_MJ_SECRCODE2005")).toInt(), codes);
    EXPECT_EQ(one(QStringLiteral("SELECT ST_CHDESCR FROM T_MJ_SECRCODE2005 WHERE ST_CODE = '1'")).toString(),
              QStringLiteral("机要"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM TB_ND_YEAR WHERE ND_YEAR = '2005'")).toInt(), 1);
}

TEST_F(YearTables, AYearThatIsNotFourDigitsReachesNoSql)
{
    const int before = one(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toInt();
    // Each case misses "exactly four ASCII digits": empty, three and five digits, a letter O, a
    // leading space, appended SQL, and full-width digits that a Unicode digit test would accept.
    for (const char *year : {"", "205", "20055", "20O5", " 2005", "2005; DROP TABLE TB_ND_YEAR", "２００５"}) {
        // Cleared per case so that size()==1 counts only this year's message box.
        ui::script::clear();
        gs_year = QString::fromUtf8(year);
        EXPECT_FALSE(uf_inityeartable()) << year;
        ASSERT_EQ(ui::script::boxes().size(), 1) << year;
        EXPECT_TRUE(ui::script::boxes().first().text.contains(QStringLiteral("不是四位数字"))) << year;
    }
    // An unchanged sqlite_master count shows that no statement ran for any rejected year.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toInt(), before);
}

TEST_F(YearTables, AFailureIsReportedRolledBackAndLeavesTheYearUnrecorded)
{
    // A base table that cannot be copied: the year cannot be complete.
    disconnectWork();
    // The table is dropped while disconnected, straight in the file, so its year copy cannot be
    // made.
    ASSERT_TRUE(dbtest::makeDatabase(file, "DROP TABLE T_YW_YESNOCODE;"));
    connectWork();

    EXPECT_FALSE(newYear(QStringLiteral("2005")));
    ASSERT_EQ(ui::script::boxes().size(), 1);
    // The table in the program's words, then the database's own text.
    const QString text = ui::script::boxes().first().text;
    // The message names the year and the year table, T_YW_YESNOCODE2005, before the driver's text.
    EXPECT_TRUE(text.startsWith(QStringLiteral("建立2005年度的数据表T_YW_YESNOCODE2005时出错：")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("no such table"), Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM TB_ND_YEAR")).toInt(), 0);
    // All or nothing: none of the tables made before the failure is left.
    EXPECT_EQ(tablesOfYear(QStringLiteral("2005")), 0);
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'T_YW_YESNOCODE2005'")).toInt(), 0);
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'T_XM_BASEINFO2005'")).toInt(), 0);

    // With the base table back, choosing the year again completes it.
    disconnectWork();
    // Recreated with one row so that the later copy has data to take.
    ASSERT_TRUE(dbtest::makeDatabase(
        file,
        "CREATE TABLE T_YW_YESNOCODE (ST_CODE VARCHAR(5) NOT NULL, ST_CHDESCR VARCHAR(20), ST_ENDESCR VARCHAR(100),"
        " ST_HPID VARCHAR(10), ST_MEMO VARCHAR(30), PRIMARY KEY (ST_CODE));"
        "INSERT INTO T_YW_YESNOCODE (ST_CODE, ST_CHDESCR) VALUES ('1', '有');"));
    connectWork();
    // Cleared so the box left by the failed attempt does not count against the retry.
    ui::script::clear();
    EXPECT_TRUE(newYear(QStringLiteral("2005")));
    EXPECT_TRUE(ui::script::boxes().isEmpty());
    EXPECT_EQ(tablesOfYear(QStringLiteral("2005")), 43);
}

TEST_F(YearTables, KeysRefuseNullAndDuplicates)
{
    ASSERT_TRUE(newYear(QStringLiteral("2005")));
    struct Case
    {
        const char *sql;
        QVariantList params;
        bool accepted;
    };
    // Rows depend on the ones before them. (XM_ID, RY_NO) rejects a repeat or a null in either
    // part, but takes the same RY_NO under another project. Copied keys such as the major code and
    // dictionary row already exist, so repeating them is refused.
    const Case cases[] = {
        {"INSERT INTO T_RY_FINISHMAN2005 (XM_ID, RY_NO) VALUES (?, ?)", {"p1", 1}, true},
        {"INSERT INTO T_RY_FINISHMAN2005 (XM_ID, RY_NO) VALUES (?, ?)", {"p1", 1}, false}, // same key
        {"INSERT INTO T_RY_FINISHMAN2005 (XM_ID, RY_NO) VALUES (?, ?)", {"p2", 1}, true},  // other project
        {"INSERT INTO T_RY_FINISHMAN2005 (XM_ID, RY_NO) VALUES (?, ?)", {"p1", QVariant()}, false},
        {"INSERT INTO T_RY_FINISHMAN2005 (XM_ID, RY_NO) VALUES (?, ?)", {QVariant(), 3}, false},
        {"INSERT INTO T_XM_BASEINFO2005 (XM_ID) VALUES (?)", {"p1"}, true}, // other columns all null
        {"INSERT INTO T_XM_BASEINFO2005 (XM_ID) VALUES (?)", {"p1"}, false},
        {"INSERT INTO T_XM_BASEINFO2005 (XM_NAME) VALUES (?)", {"x"}, false},
        {"INSERT INTO T_XY_MILEAGE2005 (XM_ID, XY_YEAR) VALUES (?, ?)", {"p1", "2002"}, true},
        {"INSERT INTO T_XY_MILEAGE2005 (XM_ID, XY_YEAR) VALUES (?, ?)", {"p1", "2002"}, false},
        {"INSERT INTO T_XK_MAJORCODE2005 (XK_GRPNO, XK_MAJORCODE1, XK_MAJORCODE2, XK_MAJORCODE3) VALUES (?, ?, ?, ?)",
         {"10100", "110", "17", "00"},
         false}, // a copied row
        {"INSERT INTO TB_LL_COLLIST2005 (BL_TNAME, LL_CNAME) VALUES (?, ?)", {"T_XM_BASEINFO", "XM_ID"}, false},
        {"INSERT INTO TB_BL_TABLELIST2005 (BL_TNO, BL_TNAME, BL_CTNAME) VALUES (?, ?, ?)",
         {"001", "T_NEW", "新表"},
         true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(work->execute(QString::fromUtf8(c.sql), c.params) == 0, c.accepted)
            << c.sql << " " << c.params.value(0).toString().toStdString();
}

TEST_F(YearTables, BinaryValuesComeBackWhole)
{
    ASSERT_TRUE(newYear(QStringLiteral("2005")));
    // Over 65535 bytes, so a 16-bit length could not hold it. Since 7 is odd, i*7 cycles through
    // all 256 byte values, zero included, so text handling or NUL termination would show up as a
    // mismatch.
    QByteArray doc(70000, '\0');
    for (int i = 0; i < doc.size(); ++i)
        doc[i] = char(i * 7);
    ASSERT_EQ(work->execute(QStringLiteral("INSERT INTO T_NR_STUDYCONT2005 (XM_ID, NR_CONT) VALUES (?, ?)"),
                            {QStringLiteral("p1"), doc}),
              0);
    EXPECT_EQ(one(QStringLiteral("SELECT NR_CONT FROM T_NR_STUDYCONT2005 WHERE XM_ID = 'p1'")).toByteArray(), doc);
}
