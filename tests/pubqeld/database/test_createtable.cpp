// Tables from column descriptions (the statement text, exactly, and the
// functions on a live connection) and the older project-table schema.

#include "support/dbfiles.h"
#include "support/fixture.h"
#include "support/seeded.h"

#include "platform/core/globals.h"
#include "platform/db/transaction.h"
#include "platform/ui/messages.h"
#include "pubqeld/database/createmov.h"
#include "pubqeld/database/createtable.h"
#include "pubqeld/database/schema.h"

namespace {

// Builds a ColumnDescription from seven C strings in this order: name, ora type word, adp type
// word, width, decimals, key flag, required flag. A null pointer gives a null QString. This lets a
// case leave a dictionary field empty, as the T_B case does with its null decimals.
ColumnDescription col(const char *name, const char *ora, const char *adp, const char *width, const char *dec,
                      const char *key, const char *required)
{
    // nullptr is mapped to QString() before it can reach fromUtf8. uf_createtabletext then sees a
    // null field exactly where a case passes nullptr.
    auto text = [](const char *s) { return s ? QString::fromUtf8(s) : QString(); };
    return {text(name), text(ora), text(adp), text(width), text(dec), text(key), text(required)};
}

// Each test runs against its own copy of seeded work database 4, stored as DAT/VNWRK4.DB under the
// install folder. It is reached through the QXWRK data source, and the connected transaction is
// published as gtr_work for functions that read that global.
class Tables : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        file = env->installFolder() + QStringLiteral("/DAT/VNWRK4.DB");
        // Working on a copy means tables created or dropped by one test do not reach the seeded
        // file or any later test.
        ASSERT_TRUE(seeded::copyTo(seeded::workDatabase(4), file));
        dbtest::registerDataSource(QStringLiteral("QXWRK"), file);
        // gtr_work points at this fixture's member. TearDown disconnects before nulling it, so no
        // later test is left holding a pointer to a destroyed Transaction.
        gtr_work = &work;
        // A nonzero connect result stops the test here, reporting the driver's SQLErrText.
        ASSERT_EQ(dbtest::connect(work, QStringLiteral("QXWRK")), 0) << work.SQLErrText.toStdString();
    }
    void TearDown() override
    {
        work.disconnect();
        gtr_work = nullptr;
        TessalyTest::TearDown();
    }
    QStringList columnsOf(const QString &table)
    {
        QStringList out;
        DynamicStagingArea c;
        c.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), &work);
        c.open({table});
        QVariantList row;
        // fetch returns 0 while a row was read; any other result ends the loop.
        while (c.fetch(row) == 0)
            out.append(row.value(0).toString());
        c.close();
        return out;
    }
    // Counts every table in sqlite_master, so a test can show that a refused or failed call
    // created or dropped nothing.
    int tableCount()
    {
        QVariantList row;
        work.selectInto(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), {}, row);
        return row.value(0).toInt();
    }
    // True only when exactly one box was shown and it matches the dictionary-error title, text and
    // Information icon. Any extra box of any kind makes it false.
    bool failureShown()
    {
        const auto boxes = ui::script::boxes();
        return boxes.size() == 1 && boxes.first().title == QStringLiteral("数据库创建错误")
               && boxes.first().text == QStringLiteral("数据字典有错误，请查错!")
               && boxes.first().icon == ui::Icon::Information;
    }

    QString file;
    Transaction work;
};

} // namespace

// Each column becomes its name, a type word, an optional parenthesised width (with decimals after
// a comma for numbers), then "not null" or "null". The columns are joined by commas and followed
// by primary key(...) over the key columns. For example, N number with width 15 and null decimals
// gives number(15,0).
TEST(CreateTableText, StatementsFromDictionaryRows)
{
    const QList<ColumnDescription> base = {
        col("XM_ID", "varchar", "varchar", "40", "0", "Y", "Y"),
        col("XM_FINISHDATE", "date", "date", "10", "0", "N", "N"),
    };
    struct Case
    {
        const char *name;
        const char *suffix;
        bool oracle;
        QList<ColumnDescription> columns;
        const char *text;
    };
    // Types printed without a width, such as date, long raw, BLOB and datetime, leave two spaces
    // before null. Key and required flags are matched without regard to case, as "y" in the T_A
    // case shows.
    const Case cases[] = {
        {"T_XM_BASEINFO", "2005", false, base,
         "create table T_XM_BASEINFO2005(XM_ID varchar(40) not null,XM_FINISHDATE date  null,primary key(XM_ID))"},
        // Widths and decimals trimmed, names and type words as stored, name and suffix trimmed.
        {" T_A ",
         " 2004 ",
         false,
         {col("a", "VARCHAR2", "VarChar", " 12 ", nullptr, "y", nullptr),
          col("N", "number", "NUMERIC", " 10", " 2 ", "n", "y")},
         "create table T_A2004(a VarChar(12) not null,N NUMERIC(10,2) not null,primary key(a))"},
        // Oracle forms; a null number of decimals is 0.
        {"T_B",
         "",
         true,
         {col("K", "char", "char", "2", "0", "Y", "Y"), col("N", "number", "numeric", "15", nullptr, "N", "N"),
          col("R", "long raw", "long binary", "0", "0", "N", "N")},
         "create table T_B(K char(2) not null,N number(15,0) null,R long raw  null,primary key(K))"},
        // The program's own database: binary columns are BLOB; a key column
        // is NOT NULL even when the dictionary leaves it optional; two keys.
        {"T_C",
         "",
         false,
         {col("K1", "varchar", "varchar", "40", "0", "Y", "N"), col("K2", "number", "numeric", "15", nullptr, "Y", "Y"),
          col("B", "long raw", "long binary", "0", "0", "N", "N"), col("T", "date", "datetime", "19", "0", "N", "N")},
         "create table T_C(K1 varchar(40) not null,K2 numeric(15,0) not null,B BLOB  null,T datetime  null,primary "
         "key(K1,K2))"},
        // Unknown type words add nothing; no key column leaves an empty key list.
        {"T_D", "", false, {col("X", "text", "text", "5", "0", "N", "N")}, "create table T_D(X  null,primary key())"},
        {"T_E", "", false, {}, "create table T_E(,primary key())"},
    };
    // Names and expected texts go through fromUtf8 so the comparison is with exact QStrings,
    // blanks included.
    for (const Case &c : cases)
        EXPECT_EQ(uf_createtabletext(QString::fromUtf8(c.name), QString::fromUtf8(c.suffix), c.oracle, c.columns),
                  QString::fromUtf8(c.text));
}

TEST_F(Tables, CreateTableBuildsATableFromTheDictionary)
{
    // Success shows no box at all; every failure path in these tests shows the single
    // dictionary-error box.
    uf_createtable(QStringLiteral("T_XM_BASEINFO"), QStringLiteral("2005"), &work);
    EXPECT_TRUE(ui::script::boxes().isEmpty());
    QStringList expected;
    // The expected columns come from the built-in schema in its declared order, so a column added
    // or reordered in the dictionary changes this list too.
    for (const schema::Column &c : schema::Schema::builtin().table(QStringLiteral("T_XM_BASEINFO"))->columns)
        expected.append(c.name);
    EXPECT_EQ(columnsOf(QStringLiteral("T_XM_BASEINFO2005")), expected);
    // The insert leaves XM_ID NULL, so a nonzero result shows the key column was created NOT NULL.
    EXPECT_NE(work.execute(QStringLiteral("INSERT INTO T_XM_BASEINFO2005 (XM_NAME) VALUES ('x')")), 0); // NULL key

    // A year copy of the dictionary itself is built like any other table.
    uf_createtable(QStringLiteral("tb_ll_collist"), QStringLiteral("2006"), &work);
    // SQLite looks up table names without regard to case, so the upper-case name finds the copy
    // made from the lower-case dictionary name.
    EXPECT_EQ(columnsOf(QStringLiteral("TB_LL_COLLIST2006")).size(), 24);
    EXPECT_TRUE(ui::script::boxes().isEmpty());
}

TEST_F(Tables, GuardsKeepTheBaseDictionaryTables)
{
    // Names are tried in mixed case and with surrounding blanks. Each call must return before
    // issuing SQL, so the table count cannot move.
    const int before = tableCount();
    for (const char *name : {"TB_LL_COLLIST", "tb_ll_collist", "Tb_Bl_TableList"})
        uf_createtable(QString::fromUtf8(name), QString(), &work);
    // The statement would use the trimmed name, so blanks around it change nothing.
    for (const char *name : {"TB_BL_TABLELIST", "tb_ll_collist", " tb_ll_collist", "TB_BL_TABLELIST "}) {
        uf_droptable(QString::fromUtf8(name), QString(), &work);
        uf_droptable(QString::fromUtf8(name), QStringLiteral("2005"), &work);
    }
    // An empty name with an empty suffix is refused like the guarded names, silently.
    uf_droptable(QString(), QString(), &work);
    EXPECT_EQ(tableCount(), before);
    EXPECT_TRUE(ui::script::boxes().isEmpty());
    // The guards need no transaction at all.
    uf_createtable(QStringLiteral("TB_LL_COLLIST"), QString(), nullptr);
    uf_droptable(QStringLiteral("TB_LL_COLLIST"), QStringLiteral("2005"), nullptr);
}

TEST_F(Tables, FailuresShowTheDictionaryMessage)
{
    struct Case
    {
        const char *name;
        const char *suffix;
    };
    const Case cases[] = {
        {"T_NOT_DESCRIBED", ""}, // no dictionary rows
        {"T_XB_SEXCODE", ""},    // exists already
        {"T_XB_SEXCODE", "1;DROP TABLE T_XB_SEXCODE"},
    };
    // Boxes are cleared before each case so failureShown sees only the box from that one call.
    for (const Case &c : cases) {
        ui::script::clear();
        uf_createtable(QString::fromUtf8(c.name), QString::fromUtf8(c.suffix), &work);
        EXPECT_TRUE(failureShown()) << c.name << c.suffix;
    }
    ui::script::clear();
    uf_droptable(QStringLiteral("T_NOT_THERE"), QString(), &work);
    EXPECT_TRUE(failureShown());
    ui::script::clear();
    // The suffix carrying a semicolon fails the drop. The column count afterwards shows
    // T_XB_SEXCODE is still intact.
    uf_droptable(QStringLiteral("T_XB_SEXCODE"), QStringLiteral(";x"), &work);
    EXPECT_TRUE(failureShown());
    EXPECT_EQ(columnsOf(QStringLiteral("T_XB_SEXCODE")).size(), 5);

    ui::script::clear();
    // A created year copy can be dropped by its lower-case name with no box, after which columnsOf
    // finds nothing.
    uf_createtable(QStringLiteral("T_ZL_PATENT"), QStringLiteral("2005"), &work);
    uf_droptable(QStringLiteral("t_zl_patent"), QStringLiteral("2005"), &work);
    EXPECT_TRUE(ui::script::boxes().isEmpty());
    EXPECT_TRUE(columnsOf(QStringLiteral("T_ZL_PATENT2005")).isEmpty());
}

TEST_F(Tables, OlderSchemaCreatesTenTablesAndIgnoresFailures)
{
    const int before = tableCount();
    // Called with no suffix the count stays the same; with suffix 2004 it grows by exactly ten,
    // the older schema's table count.
    uf_createmov();
    EXPECT_EQ(tableCount(), before);

    uf_createmov(QStringLiteral("2004"));
    EXPECT_EQ(tableCount(), before + 10);
    EXPECT_EQ(columnsOf(QStringLiteral("t_xm_baseinfo2004")).size(), 20);
    EXPECT_EQ(columnsOf(QStringLiteral("t_ry_finishman2004")).value(1), QStringLiteral("ry_no"));
    // zl_id is left NULL, so the insert's nonzero result shows the older schema declares it as a
    // key.
    EXPECT_NE(work.execute(QStringLiteral("INSERT INTO t_zl_patent2004 (xm_id) VALUES ('1234567')")),
              0); // zl_id is a key

    // Names taken: every creation fails, silently, and nothing changes.
    uf_createmov(QStringLiteral("2004"));
    EXPECT_EQ(tableCount(), before + 10);
    EXPECT_TRUE(ui::script::boxes().isEmpty());
    // A suffix that is no part of a name reaches no SQL.
    uf_createmov(QStringLiteral("x (a int); --"));
    EXPECT_EQ(tableCount(), before + 10);
}

TEST_F(Tables, OlderSchemaCannotTakeTheTransferDatabasesNames)
{
    // work is disconnected first so the same Transaction can connect to the transfer database;
    // TearDown disconnects it again.
    work.disconnect();
    const QString mov = env->installFolder() + QStringLiteral("/DAT/VNMOV.DB");
    ASSERT_TRUE(seeded::copyTo(seeded::transferDatabase(), mov));
    dbtest::registerDataSource(QStringLiteral("QXMOV"), mov);
    ASSERT_EQ(dbtest::connect(work, QStringLiteral("QXMOV")), 0);
    // On the transfer copy, 17 tables stay 17 and T_XM_BASEINFO keeps 84 columns, so none of the
    // older schema's creations replaced an existing table.
    uf_createmov(QString());
    EXPECT_EQ(tableCount(), 17);
    EXPECT_EQ(columnsOf(QStringLiteral("T_XM_BASEINFO")).size(), 84);
}
