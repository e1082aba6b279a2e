// Year binding of DataWindows, DataStores and drop-down children, and the two
// project counts.

#include "support/dbfiles.h"
#include "support/fakecontrol.h"
#include "support/fixture.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/datawindow/datastore.h"
#include "platform/ui/messages.h"
#include "pubqeld/database/yearbinding.h"

namespace {

// The select uses lower-case names, a qualified column, a quoted literal and an :as_id argument.
// Binding must keep the argument intact while renaming the table.
const char *kBase = R"json({
  "name": "d_baseinfo",
  "select": "select t_xm_baseinfo.xm_id, t_xm_baseinfo.xm_name from t_xm_baseinfo where t_xm_baseinfo.xm_flag = 'y' and xm_id = :as_id",
  "arguments": [ { "name": "as_id" } ],
  "update": { "table": "t_xm_baseinfo" },
  "columns": [
    { "name": "xm_id", "dbname": "t_xm_baseinfo.xm_id", "type": "char(40)", "key": true },
    { "name": "xm_name", "dbname": "t_xm_baseinfo.xm_name", "type": "char(100)" }
  ]
})json";

// Each test gets a DataStore loaded with kBase and a Transaction to bind it to. Box recording is
// enabled, so refused bindings can be counted.
class YearBinding : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        ui::script::setEnabled(true);
        ASSERT_EQ(ds.setDefinition(dw::Definition::fromJson(kBase)), 1);
    }
    dw::DataStore ds;
    Transaction trans;
};

} // namespace

// rewriteSelect upper-cases the whole text and appends the year to each whole identifier equal to
// a listed name. Letters, digits and underscores count as part of an identifier, so
// T_XK_MAJORCODEX, T_P_1, XT_P and T_XM_BASEINFO2005 stay as they are. Quoted texts are
// upper-cased but never suffixed, and a doubled quote stays inside its text.
TEST(YearBindingRewrite, SuffixesWholeIdentifiersInTheUpperCasedSelect)
{
    struct
    {
        const char *select;
        QStringList tables;
        const char *year;
        const char *result;
    } cases[] = {
        // lower-case names are found in the upper-cased text, qualifiers too
        {"select t_xm_baseinfo.xm_id from t_xm_baseinfo where t_xm_baseinfo.a = 1",
         {"t_xm_baseinfo"},
         "2005",
         "SELECT T_XM_BASEINFO2005.XM_ID FROM T_XM_BASEINFO2005 WHERE T_XM_BASEINFO2005.A = 1"},
        // a longer name that contains a base name is another table
        {"select a from t_xk_majorcodex, t_xk_majorcode",
         {"T_XK_MAJORCODE"},
         "2005",
         "SELECT A FROM T_XK_MAJORCODEX, T_XK_MAJORCODE2005"},
        {"select a from xt_p,t_p_1,t_p", {"T_P"}, "2005", "SELECT A FROM XT_P,T_P_1,T_P2005"},
        // a name already bound is another name
        {"SELECT A FROM T_XM_BASEINFO2005", {"T_XM_BASEINFO"}, "2006", "SELECT A FROM T_XM_BASEINFO2005"},
        // an empty year leaves names as they are
        {"select a from t_p where b = 'x'", {"T_P"}, "", "SELECT A FROM T_P WHERE B = 'X'"},
        // names in quoted texts are data
        {"select a from t_p where b = 't_p' or c = 'it''s t_p'",
         {"T_P"},
         "9",
         "SELECT A FROM T_P9 WHERE B = 'T_P' OR C = 'IT''S T_P'"},
        // each listed name on its own
        {"select a from t_a, t_ab", {"T_A", "T_AB"}, "9", "SELECT A FROM T_A9, T_AB9"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(yearbinding::rewriteSelect(QString::fromUtf8(c.select), c.tables, QString::fromUtf8(c.year)),
                  QString::fromUtf8(c.result))
            << c.select;
}

// Each binding starts from the unbound select, not the current one. Binding 2005 twice yields the
// same text, with no 20052005, and 2006 replaces every 2005.
TEST_F(YearBinding, BindingAgainStartsFromTheUnboundSelect)
{
    ASSERT_TRUE(uf_binddstoyear(&ds, {QStringLiteral("T_XM_BASEINFO")}, QStringLiteral("2005"), &trans));
    const QString once = ds.select();
    ASSERT_TRUE(uf_binddstoyear(&ds, {QStringLiteral("T_XM_BASEINFO")}, QStringLiteral("2005"), &trans));
    EXPECT_EQ(ds.select(), once);
    ASSERT_TRUE(uf_binddstoyear(&ds, {QStringLiteral("T_XM_BASEINFO")}, QStringLiteral("2006"), &trans));
    EXPECT_EQ(ds.select(), QString(once).replace(QStringLiteral("2005"), QStringLiteral("2006")));
    EXPECT_FALSE(ds.select().contains(QStringLiteral("2005")));
    EXPECT_EQ(ds.updateTable(), QStringLiteral("T_XM_BASEINFO2006"));
    // A SELECT set after a binding is what the next binding starts from.
    ds.setSelect(QStringLiteral("select xm_id from t_xm_baseinfo"));
    ASSERT_TRUE(uf_binddstoyear(&ds, {QStringLiteral("T_XM_BASEINFO")}, QStringLiteral("2007"), &trans));
    EXPECT_EQ(ds.select(), QStringLiteral("SELECT XM_ID FROM T_XM_BASEINFO2007"));
}

// Table names and the year are trimmed before use. The select, the update table and the
// transaction change, while column dbNames keep the unbound lower-case table.
TEST_F(YearBinding, DataStoreGetsSelectUpdateTableAndTransactionWhileDbNamesStay)
{
    EXPECT_TRUE(uf_binddstoyear(&ds, {QStringLiteral(" t_xm_baseinfo ")}, QStringLiteral(" 2005 "), &trans));
    EXPECT_EQ(ds.describe(QStringLiteral("datawindow.Table.Select")),
              QStringLiteral("SELECT T_XM_BASEINFO2005.XM_ID, T_XM_BASEINFO2005.XM_NAME FROM T_XM_BASEINFO2005 "
                             "WHERE T_XM_BASEINFO2005.XM_FLAG = 'Y' AND XM_ID = :AS_ID"));
    EXPECT_EQ(ds.describe(QStringLiteral("datawindow.Table.UpdateTable")), QStringLiteral("T_XM_BASEINFO2005"));
    EXPECT_EQ(ds.describe(QStringLiteral("xm_id.dbName")), QStringLiteral("t_xm_baseinfo.xm_id"));
    EXPECT_EQ(ds.transObject(), &trans);
    // Updates go to the table that is read.
    ds.insertRow(0);
    ds.setItem(1, 1, QStringLiteral("X"));
    ASSERT_FALSE(ds.updateStatements().isEmpty());
    // The first generated statement inserts into the bound table, so writes and reads hit the same
    // year table.
    EXPECT_TRUE(ds.updateStatements().at(0).text.startsWith(QStringLiteral("INSERT INTO T_XM_BASEINFO2005 ")));
}

// The doubled single quote and the double-quoted name must not throw off the rewrite. Both the
// DataStore path and the DataWindow path through FakeControl must bind the select and the update
// table alike, with no box shown.
TEST_F(YearBinding, AQuoteInTheSelectCannotSplitReadAndWrite)
{
    ds.setSelect(
        QStringLiteral("select xm_id, xm_name from t_xm_baseinfo where xm_name <> 'it''s' and xm_note <> \"q\""));
    FakeControl control;
    control.store.setDefinition(ds.definition());
    control.store.setSelect(ds.select());
    for (dw::DataStore *target : {&ds, &control.store}) {
        const bool bound =
            target == &ds
                ? uf_binddstoyear(target, {QStringLiteral("T_XM_BASEINFO")}, QStringLiteral("2005"), &trans)
                : uf_binddwtoyear(&control, {QStringLiteral("T_XM_BASEINFO")}, QStringLiteral("2005"), &trans);
        EXPECT_TRUE(bound);
        EXPECT_TRUE(target->select().contains(QStringLiteral("FROM T_XM_BASEINFO2005 WHERE")));
        EXPECT_EQ(target->updateTable(), QStringLiteral("T_XM_BASEINFO2005"));
    }
    EXPECT_TRUE(ui::script::boxes().isEmpty());
}

// With no table names the select stays as it was, but the child still gets the transaction.
TEST_F(YearBinding, EmptyListSetsOnlyTheTransaction)
{
    const QString before = ds.select();
    dw::DataStore child;
    child.setDefinition(ds.definition());
    EXPECT_TRUE(uf_binddwctoyear(&child, {}, QStringLiteral("2005"), &trans));
    EXPECT_EQ(child.select(), before);
    EXPECT_EQ(child.transObject(), &trans);
}

// A year that is not four digits, or a table name holding other characters, is refused. The select
// stays as it was, one box is added and error.Number is set to 4002. A DataStore with no
// definition is refused too, with a box mentioning 年度表.
TEST_F(YearBinding, ARebindThatCannotBeMadeIsSignalledAndChangesNothing)
{
    const QString before = ds.select();
    struct
    {
        QStringList tables;
        const char *year;
    } cases[] = {
        {{QStringLiteral("T_XM_BASEINFO")}, "20x5"},
        {{QStringLiteral("T_XM_BASEINFO")}, "2005 or 1=1"},
        {{QStringLiteral("T_XM_BASEINFO; DROP")}, "2005"},
    };
    // Running count of boxes expected so far, one more per refused case.
    int n = 0;
    for (const auto &c : cases) {
        EXPECT_FALSE(uf_binddstoyear(&ds, c.tables, QString::fromUtf8(c.year), &trans)) << c.year;
        EXPECT_EQ(ds.select(), before);
        EXPECT_EQ(ui::script::boxes().size(), ++n);
        EXPECT_EQ(error.Number, 4002);
    }
    dw::DataStore none;
    EXPECT_FALSE(uf_binddstoyear(&none, {QStringLiteral("T_XM_BASEINFO")}, QStringLiteral("2005"), &trans));
    EXPECT_EQ(ui::script::boxes().size(), n + 1);
    EXPECT_TRUE(ui::script::boxes().last().text.contains(QStringLiteral("年度表")));
}

// Sets up a work database where 2005 holds three projects and 2006 holds none. It reaches it
// through the QXWRK data source.
TEST_F(YearBinding, CountsTheProjectsOfAYear)
{
    const QString file = env->root() + QStringLiteral("/work.db");
    ASSERT_TRUE(dbtest::makeDatabase(
        file, "CREATE TABLE T_XM_BASEINFO2005 (XM_ID VARCHAR(40) PRIMARY KEY, XM_NAME VARCHAR(100));"
              "INSERT INTO T_XM_BASEINFO2005 VALUES ('A', 'a'), ('B', 'b'), ('C', NULL);"
              "CREATE TABLE T_XM_BASEINFO2006 (XM_ID VARCHAR(40) PRIMARY KEY, XM_NAME VARCHAR(100));"));
    dbtest::registerDataSource(QStringLiteral("QXWRK"), file);
    ASSERT_EQ(dbtest::connect(trans, QStringLiteral("QXWRK")), 0);
    // System objects are created before counting and destroyed at the end.
    db::createSystemObjects();
    EXPECT_EQ(uf_getxmnum(QStringLiteral("2005"), &trans), 3);
    EXPECT_EQ(uf_getxmnum(QStringLiteral("2006"), &trans), 0);
    // A year table that is missing, a year with blanks, or extra SQL in the year text all give 0
    // rather than an error.
    EXPECT_EQ(uf_getxmnum(QStringLiteral("2007"), &trans), 0);  // no such table
    EXPECT_EQ(uf_getxmnum(QStringLiteral(" 2005"), &trans), 0); // untrimmed year
    EXPECT_EQ(uf_getxmnum(QStringLiteral("2005 where 1=0"), &trans), 0);

    // uf_getpnonum and uf_anypno read the work transaction and the year from these globals.
    // uf_anypno is true only when the count is above zero. The globals are reset at the end so
    // later tests do not see them.
    gtr_work = &trans;
    gs_year = QStringLiteral("2005");
    EXPECT_EQ(uf_getpnonum(), 3);
    EXPECT_TRUE(uf_anypno());
    gs_year = QStringLiteral("2006");
    EXPECT_EQ(uf_getpnonum(), 0);
    EXPECT_FALSE(uf_anypno());
    gs_year = QStringLiteral("2007"); // no such table
    EXPECT_FALSE(uf_anypno());
    gtr_work = nullptr;
    db::destroySystemObjects();
}
