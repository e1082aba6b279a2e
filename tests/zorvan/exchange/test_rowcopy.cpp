// The row copy between the year tables and the transfer database: rows get
// the target id, nothing is committed by the copy, and a failed read or
// insert is a failure naming the table.

#include "exchangefixture.h"

#include "platform/datawindow/definition.h"
#include "pubqeld/database/datasources.h"
#include "pubqeld/database/schema.h"
#include "zorvan/exchange/rowcopy.h"

using namespace exchangetest;

namespace {

// Fixture with a second connection, mov, to a fresh copy of the transfer database in A's DAT
// folder, next to A's work connection, with project 2004001 seeded in A.
class RowCopyTest : public ExchangeTest
{
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        // The copy is made before connecting, so mov opens the seeded transfer database; if the
        // copy fails, the test stops.
        ASSERT_TRUE(seeded::copyTo(seeded::transferDatabase(), a.path(QStringLiteral("/DAT/VNMOV.DB"))));
        mov = new Transaction;
        // The tests expect 0 from dbtest::connect when it succeeds.
        ASSERT_EQ(dbtest::connect(*mov, QStringLiteral("QXMOV")), 0);
        seedProject(a, QStringLiteral("2004001"), QStringLiteral("项目"));
    }
    void TearDown() override
    {
        // mov is closed and freed before the base fixture's own teardown runs.
        mov->disconnect();
        delete mov;
        ExchangeTest::TearDown();
    }
    qint64 count(Transaction *t, const QString &sql, const QVariantList &params = {})
    {
        // Runs a one-value query and returns its first column as a number; an empty row gives 0,
        // because value(0) of an empty list is a default QVariant.
        QVariantList row;
        t->selectInto(sql, params, row);
        return row.value(0).toLongLong();
    }
    Transaction *mov = nullptr;
};

TEST_F(RowCopyTest, CopiesUnderTheTargetIdWithoutCommitting)
{
    // Copies project 2004001's T_RY_FINISHMAN rows from A's 2004 table into the transfer database
    // under the id X9; the source still keeps its three rows under the old id.
    ASSERT_TRUE(uf_transdata(QStringLiteral("2004001"), QStringLiteral("X9"), QStringLiteral("D_MOV_FINISHMAN"),
                             {QStringLiteral("T_RY_FINISHMAN")}, a.year, QString(), a.work.get(), mov));
    EXPECT_EQ(count(mov, QStringLiteral("SELECT COUNT(*) FROM T_RY_FINISHMAN WHERE XM_ID = 'X9'")), 3);
    EXPECT_EQ(count(a.work.get(), QStringLiteral("SELECT COUNT(*) FROM T_RY_FINISHMAN2004 WHERE XM_ID = '2004001'")),
              3);
    // A successful copy shows no box.
    EXPECT_TRUE(ui::script::boxes().isEmpty());
    // Not committed: a rollback takes the rows away again.
    ASSERT_EQ(mov->rollback(), 0);
    EXPECT_EQ(count(mov, QStringLiteral("SELECT COUNT(*) FROM T_RY_FINISHMAN")), 0);

    // A project without rows in the table copies nothing and succeeds.
    EXPECT_TRUE(uf_transxm(QStringLiteral("none"), QStringLiteral("none"), QStringLiteral("D_MOV_FINISHMAN"),
                           {QStringLiteral("T_RY_FINISHMAN")}, a.year, QString(), a.work.get(), mov));
}

TEST_F(RowCopyTest, FailuresNameTheTable)
{
    // Duplicate rows in the target.
    ASSERT_TRUE(uf_transdata(QStringLiteral("2004001"), QStringLiteral("2004001"), QStringLiteral("D_MOV_PATENT"),
                             {QStringLiteral("T_ZL_PATENT")}, a.year, QString(), a.work.get(), mov));
    // Copying the same rows under the same id a second time must fail on the duplicates and name
    // the table as an Update error.
    EXPECT_FALSE(uf_transdata(QStringLiteral("2004001"), QStringLiteral("2004001"), QStringLiteral("D_MOV_PATENT"),
                              {QStringLiteral("T_ZL_PATENT")}, a.year, QString(), a.work.get(), mov));
    // A source table that cannot be read is no empty success.
    EXPECT_FALSE(uf_transdata(QStringLiteral("2004001"), QStringLiteral("2004001"), QStringLiteral("D_MOV_PATENT"),
                              {QStringLiteral("T_ZL_PATENT")}, QStringLiteral("1999"), QString(), a.work.get(), mov));
    const QList<ui::ShownBox> boxes = ui::script::boxes();
    // Exactly two boxes appear, one for each failed call, in call order; the first successful copy
    // adds none.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].title, QStringLiteral("数据转储错误"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("'T_ZL_PATENT'Update错误！"));
    EXPECT_EQ(boxes[0].icon, ui::Icon::StopSign);
    EXPECT_EQ(boxes[1].text, QStringLiteral("'T_ZL_PATENT'读取错误！"));
}

TEST_F(RowCopyTest, EveryColumnOfEachTableTravels)
{
    // For each exported table, the data object's columns must match the built-in schema column for
    // column, with the same key flags, and it must update that same table.
    for (const exchange::MovTable &m : exchange::exportTables()) {
        const dw::Definition d = dw::Definition::load(m.dataObject);
        ASSERT_TRUE(d.isValid()) << m.dataObject.toStdString();
        const schema::Table *t = schema::Schema::builtin().table(m.table);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(d.columns.size(), t->columns.size()) << m.table.toStdString();
        for (const schema::Column &c : t->columns) {
            // columnIndex takes the lowercase name and counts from 1; 0 or less means the column
            // is missing, hence i - 1 below.
            const int i = d.columnIndex(c.name.toLower());
            ASSERT_GT(i, 0) << m.table.toStdString() << "." << c.name.toStdString();
            EXPECT_EQ(d.columns[i - 1].key, c.isKey()) << c.name.toStdString();
        }
        EXPECT_EQ(d.updateTable, m.table);
    }
}

} // namespace
