// The DataStore against real SQLite files through the ODBC transaction.

#include "support/dbfiles.h"
#include "support/fixture.h"

#include "platform/datawindow/datastore.h"
#include "platform/datawindow/transactionguard.h"
#include "platform/ui/messages.h"

#include <QSqlQuery>

using dw::Buffer;
using dw::DataStore;
using dw::RowStatus;

namespace {

const char *kPersons = R"json({
  "name": "d_persons",
  "presentation": "grid",
  "select": "SELECT T_P.XM_ID, T_P.RY_NO, T_P.RY_NAME, T_P.RY_BIRTH, T_P.RY_FEE FROM T_P WHERE T_P.XM_ID = :as_xmid ORDER BY T_P.RY_NO",
  "arguments": [ { "name": "as_xmid", "type": "string" } ],
  "update": { "table": "T_P" },
  "columns": [
    { "name": "xm_id", "dbname": "T_P.XM_ID", "type": "char(40)", "key": true },
    { "name": "ry_no", "dbname": "T_P.RY_NO", "type": "long", "key": true },
    { "name": "ry_name", "dbname": "T_P.RY_NAME", "type": "char(20)" },
    { "name": "ry_birth", "dbname": "T_P.RY_BIRTH", "type": "date" },
    { "name": "ry_fee", "dbname": "T_P.RY_FEE", "type": "number" }
  ]
})json";

class DataStoreDb : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        ui::script::setEnabled(true);
        file = env->root() + QStringLiteral("/work.db");
        ASSERT_TRUE(dbtest::makeDatabase(
            file, "CREATE TABLE T_P (XM_ID VARCHAR(40) NOT NULL, RY_NO INTEGER NOT NULL, RY_NAME VARCHAR(20),"
                  " RY_BIRTH DATE, RY_FEE NUMERIC(10,2), PRIMARY KEY (XM_ID, RY_NO));"
                  "INSERT INTO T_P VALUES ('P1', 1, '张三', '1960-05-04', 10.5);"
                  "INSERT INTO T_P VALUES ('P1', 2, '李四', NULL, NULL);"
                  "INSERT INTO T_P VALUES ('P1', 3, 'O''Brien', '1971-12-31', 3);"
                  "INSERT INTO T_P VALUES ('P2', 1, '王五', NULL, 1);"));
        dbtest::registerDataSource(QStringLiteral("QXWRK"), file);
        ASSERT_EQ(dbtest::connect(trans, QStringLiteral("QXWRK")), 0) << trans.SQLErrText.toStdString();
    }
    void TearDown() override
    {
        trans.disconnect();
        TessalyTest::TearDown();
    }

    void open(DataStore &ds)
    {
        ASSERT_EQ(ds.setDefinition(dw::Definition::fromJson(kPersons)), 1);
        ds.setTransObject(&trans);
    }

    // The rows of the table as "xm_id/no/name" in key order, read back after a commit.
    QStringList tableRows()
    {
        QStringList out;
        QSqlQuery q(trans.database());
        q.exec(QStringLiteral("SELECT XM_ID, RY_NO, RY_NAME FROM T_P ORDER BY XM_ID, RY_NO"));
        while (q.next())
            out.append(q.value(0).toString() + u'/' + q.value(1).toString() + u'/' + q.value(2).toString());
        return out;
    }

    QString file;
    Transaction trans;
};

} // namespace

TEST_F(DataStoreDb, RetrieveReadsTypedRowsWithTheArgumentBound)
{
    DataStore ds;
    open(ds);
    int started = 0, ended = -1;
    QObject::connect(&ds, &DataStore::retrieveStart, [&](dw::RetrieveStartEvent &) { ++started; });
    QObject::connect(&ds, &DataStore::retrieveEnd, [&](int n) { ended = n; });
    EXPECT_EQ(ds.retrieve({QStringLiteral("P1")}), 3);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 3);
    EXPECT_EQ(ds.getRow(), 1);
    EXPECT_EQ(ds.getItemString(1, QStringLiteral("ry_name")), QStringLiteral("张三"));
    EXPECT_EQ(ds.getItemNumber(1, 2), 1.0);
    EXPECT_EQ(ds.getItemDate(1, QStringLiteral("ry_birth")), QDate(1960, 5, 4));
    EXPECT_EQ(ds.getItemNumber(1, QStringLiteral("ry_fee")), 10.5);
    EXPECT_TRUE(ds.getItemString(2, QStringLiteral("ry_birth")).isNull());
    EXPECT_FALSE(ds.getItemNumber(2, QStringLiteral("ry_fee")).has_value());
    EXPECT_EQ(ds.getItemString(3, 3), QStringLiteral("O'Brien"));
    EXPECT_EQ(ds.getRowStatus(1), RowStatus::NotModified);
    // An argument holding a quote is a value, not SQL.
    EXPECT_EQ(ds.retrieve({QStringLiteral("P1' OR '1'='1")}), 0);
    EXPECT_EQ(ds.getRow(), 0);
}

TEST_F(DataStoreDb, InsertModifyDeleteRoundTripWithStatusAfterEachStep)
{
    DataStore ds;
    open(ds);
    ASSERT_EQ(ds.retrieve({QStringLiteral("P1")}), 3);

    // Insert: New until an item is set, then NewModified.
    const int r = ds.insertRow(0);
    EXPECT_EQ(r, 4);
    EXPECT_EQ(ds.getRowStatus(r), RowStatus::New);
    ds.setItem(r, QStringLiteral("xm_id"), QStringLiteral("P1"));
    ds.setItem(r, QStringLiteral("ry_no"), 4);
    ds.setItem(r, QStringLiteral("ry_name"), QStringLiteral("赵六"));
    ds.setItem(r, QStringLiteral("ry_birth"), QDate(1980, 1, 2));
    EXPECT_EQ(ds.getRowStatus(r), RowStatus::NewModified);
    // Modify: DataModified, with the item status of the changed column only.
    ds.setItem(2, QStringLiteral("ry_name"), QVariant()); // NULL
    EXPECT_EQ(ds.getRowStatus(2), RowStatus::DataModified);
    EXPECT_EQ(ds.getItemStatus(2, 3), RowStatus::DataModified);
    EXPECT_EQ(ds.getItemStatus(2, 4), RowStatus::NotModified);
    // Delete: the row goes to the delete buffer.
    ds.deleteRow(1);
    EXPECT_EQ(ds.rowCount(), 3);
    EXPECT_EQ(ds.deletedCount(), 1);
    EXPECT_EQ(ds.modifiedCount(), 2);
    // A new row deleted again is forgotten, not written.
    ds.insertRow(0);
    ds.setItem(4, QStringLiteral("ry_no"), 99);
    ds.deleteRow(4);
    EXPECT_EQ(ds.deletedCount(), 1);

    EXPECT_EQ(ds.updateStatements().size(), 3);
    int ins = -1, upd = -1, del = -1;
    QObject::connect(&ds, &DataStore::updateEnd, [&](int i, int u, int d) {
        ins = i;
        upd = u;
        del = d;
    });
    ASSERT_EQ(ds.update(), 1);
    EXPECT_EQ((QList<int>{ins, upd, del}), (QList<int>{1, 1, 1}));
    ASSERT_EQ(trans.commit(), 0);
    EXPECT_EQ(ds.deletedCount(), 0);
    EXPECT_EQ(ds.modifiedCount(), 0);
    for (int i = 1; i <= ds.rowCount(); ++i)
        EXPECT_EQ(ds.getRowStatus(i), RowStatus::NotModified);
    EXPECT_EQ(tableRows(), (QStringList{QStringLiteral("P1/2/"), QStringLiteral("P1/3/O'Brien"),
                                        QStringLiteral("P1/4/赵六"), QStringLiteral("P2/1/王五")}));
    // Read back through a fresh retrieve: the NULL and the date survived.
    DataStore again;
    open(again);
    ASSERT_EQ(again.retrieve({QStringLiteral("P1")}), 3);
    EXPECT_TRUE(again.getItemString(1, QStringLiteral("ry_name")).isNull());
    EXPECT_EQ(again.getItemDate(3, QStringLiteral("ry_birth")), QDate(1980, 1, 2));
    // Nothing changed: an update writes nothing and succeeds.
    EXPECT_TRUE(again.updateStatements().isEmpty());
    EXPECT_EQ(again.update(), 1);
}

TEST_F(DataStoreDb, KeyChangeIsWrittenAsDeleteThenInsert)
{
    DataStore ds;
    open(ds);
    ASSERT_EQ(ds.retrieve({QStringLiteral("P1")}), 3);
    ds.setItem(3, QStringLiteral("ry_no"), 7);
    const QList<dw::SqlStatement> st = ds.updateStatements();
    ASSERT_EQ(st.size(), 2);
    EXPECT_EQ(st[0].text, QStringLiteral("DELETE FROM T_P WHERE XM_ID = ? AND RY_NO = ?"));
    EXPECT_EQ(st[0].params, (QVariantList{QStringLiteral("P1"), QVariant::fromValue<qint64>(3)}));
    EXPECT_EQ(st[1].text,
              QStringLiteral("INSERT INTO T_P (XM_ID, RY_NO, RY_NAME, RY_BIRTH, RY_FEE) VALUES (?, ?, ?, ?, ?)"));
    ASSERT_EQ(ds.update(), 1);
    ASSERT_EQ(trans.commit(), 0);
    EXPECT_EQ(tableRows(), (QStringList{QStringLiteral("P1/1/张三"), QStringLiteral("P1/2/李四"),
                                        QStringLiteral("P1/7/O'Brien"), QStringLiteral("P2/1/王五")}));
    // The original key is now the new one: a second change keys on 7.
    ds.setItem(3, QStringLiteral("ry_name"), QStringLiteral("X"));
    EXPECT_EQ(ds.updateStatements().at(0).params.last(), QVariant::fromValue<qint64>(7));
}

// Keys renumbered among the rows (a list relabelled one up, two numbers
// swapped, a row deleted while another takes its number) land on keys still
// stored unless every old key is freed before the first row is written.
TEST_F(DataStoreDb, RenumberedKeysNeverMeetAStoredKey)
{
    struct Case
    {
        const char *what;
        QList<int> numbers; // new RY_NO of rows 1..3 as retrieved (1, 2, 3)
        int deleteRow;      // deleted before the renumbering (0: none)
        QStringList expected;
    };
    const QList<Case> cases = {
        {"shifted up", {2, 3, 4}, 0, {"P1/2/张三", "P1/3/李四", "P1/4/O'Brien", "P2/1/王五"}},
        {"shifted down", {0, 1, 2}, 0, {"P1/0/张三", "P1/1/李四", "P1/2/O'Brien", "P2/1/王五"}},
        {"swapped", {2, 1, 3}, 0, {"P1/1/李四", "P1/2/张三", "P1/3/O'Brien", "P2/1/王五"}},
        {"deleted, next takes its key", {2, 3}, 1, {"P1/2/李四", "P1/3/O'Brien", "P2/1/王五"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DataStore ds;
        open(ds);
        ASSERT_EQ(ds.retrieve({QStringLiteral("P1")}), 3);
        if (c.deleteRow) {
            ASSERT_EQ(ds.deleteRow(c.deleteRow), 1);
        }
        for (int r = 1; r <= c.numbers.size(); ++r)
            ASSERT_EQ(ds.setItem(r, QStringLiteral("ry_no"), c.numbers.at(r - 1)), 1);
        // Every DELETE comes before the first INSERT.
        const QList<dw::SqlStatement> st = ds.updateStatements();
        bool inserting = false;
        for (const dw::SqlStatement &s : st) {
            const bool del = s.text.startsWith(QStringLiteral("DELETE"));
            EXPECT_FALSE(del && inserting) << qPrintable(s.text);
            inserting = inserting || !del;
        }
        ASSERT_EQ(ds.update(), 1) << c.what;
        ASSERT_EQ(trans.commit(), 0);
        EXPECT_EQ(tableRows(), c.expected);
        // Put the three rows back for the next case.
        ASSERT_EQ(trans.executeImmediate(QStringLiteral("DELETE FROM T_P WHERE XM_ID = 'P1'")), 0);
        ASSERT_EQ(trans.executeImmediate(QStringLiteral("INSERT INTO T_P (XM_ID, RY_NO, RY_NAME) VALUES ('P1', 1, "
                                                        "'张三'), ('P1', 2, '李四'), ('P1', 3, 'O''Brien')")),
                  0);
        ASSERT_EQ(trans.commit(), 0);
    }
}

TEST_F(DataStoreDb, DatabaseErrorReachesDbErrorWithItsCodeAndCanSuppressTheBox)
{
    DataStore ds;
    open(ds);
    ASSERT_EQ(ds.retrieve({QStringLiteral("P1")}), 3);
    const int r = ds.insertRow(0);
    ds.setItem(r, QStringLiteral("xm_id"), QStringLiteral("P1"));
    ds.setItem(r, QStringLiteral("ry_no"), 1); // the key of row 1: duplicate
    dw::DbErrorEvent seen;
    int raised = 0;
    QObject::connect(&ds, &DataStore::dbError, [&](dw::DbErrorEvent &e) {
        seen = e;
        ++raised;
        e.result = 1;
    });
    EXPECT_EQ(ds.update(), -1);
    EXPECT_EQ(raised, 1);
    EXPECT_NE(seen.code, 0);
    EXPECT_FALSE(seen.text.isEmpty());
    EXPECT_TRUE(seen.sql.startsWith(QStringLiteral("INSERT INTO T_P")));
    EXPECT_EQ(seen.row, r);
    EXPECT_EQ(seen.buffer, Buffer::Primary);
    EXPECT_TRUE(ui::script::boxes().isEmpty());
    // The status is kept for another try.
    EXPECT_EQ(ds.getRowStatus(r), RowStatus::NewModified);
    trans.rollback();

    // Without a handler the engine shows its own box.
    DataStore plain;
    open(plain);
    plain.setSelect(QStringLiteral("SELECT NOSUCHCOLUMN FROM T_P"));
    EXPECT_EQ(plain.retrieve({QStringLiteral("P1")}), -1);
    ASSERT_EQ(ui::script::boxes().size(), 1);
}

TEST_F(DataStoreDb, RowChangedSinceRetrieveIsAnErrorNotASilentSuccess)
{
    DataStore ds;
    open(ds);
    ASSERT_EQ(ds.retrieve({QStringLiteral("P1")}), 3);
    trans.executeImmediate(QStringLiteral("DELETE FROM T_P WHERE RY_NO = 2"));
    ds.setItem(2, QStringLiteral("ry_name"), QStringLiteral("changed"));
    qint64 code = 0;
    QObject::connect(&ds, &DataStore::dbError, [&](dw::DbErrorEvent &e) {
        code = e.code;
        e.result = 1;
    });
    EXPECT_EQ(ds.update(), -1);
    EXPECT_EQ(code, -3);
}

TEST_F(DataStoreDb, UpdateStartCanCancelAndAutoCommitUpdatesAreOneUnit)
{
    DataStore ds;
    open(ds);
    ASSERT_EQ(ds.retrieve({QStringLiteral("P1")}), 3);
    ds.setItem(1, QStringLiteral("ry_name"), QStringLiteral("A"));
    auto c = QObject::connect(&ds, &DataStore::updateStart, [](dw::UpdateStartEvent &e) { e.result = 1; });
    EXPECT_EQ(ds.update(), 0);
    EXPECT_EQ(ds.getRowStatus(1), RowStatus::DataModified);
    QObject::disconnect(c);

    // In AutoCommit mode a failing row takes the rows before it back with it.
    trans.rollback();
    trans.AutoCommit = true;
    const int r = ds.insertRow(0);
    ds.setItem(r, QStringLiteral("xm_id"), QStringLiteral("P2"));
    ds.setItem(r, QStringLiteral("ry_no"), 1); // duplicate of P2/1
    QObject::connect(&ds, &DataStore::dbError, [](dw::DbErrorEvent &e) { e.result = 1; });
    EXPECT_EQ(ds.update(), -1);
    EXPECT_EQ(tableRows().at(0), QStringLiteral("P1/1/张三"));
}

TEST_F(DataStoreDb, TransactionGuardRollsBackUnlessCommitted)
{
    {
        dw::TransactionGuard guard(&trans);
        trans.executeImmediate(QStringLiteral("DELETE FROM T_P"));
    }
    EXPECT_EQ(tableRows().size(), 4);
    {
        dw::TransactionGuard guard(&trans);
        trans.executeImmediate(QStringLiteral("DELETE FROM T_P WHERE XM_ID = 'P2'"));
        EXPECT_EQ(guard.commit(), 0);
    }
    EXPECT_EQ(tableRows().size(), 3);
}

// A savepoint undoes only its own statements: work sent before it stays
// pending and reaches the database with the next COMMIT.
TEST_F(DataStoreDb, SavepointGuardUndoesOnlyItsOwnStatements)
{
    ASSERT_EQ(trans.execute(QStringLiteral("DELETE FROM T_P WHERE XM_ID = ?"), {QStringLiteral("P2")}), 0);
    {
        dw::SavepointGuard guard(&trans);
        ASSERT_TRUE(guard.isActive());
        trans.executeImmediate(QStringLiteral("DELETE FROM T_P"));
    }
    EXPECT_EQ(tableRows().size(), 3); // P1's three rows back; P2's delete still pending
    {
        dw::SavepointGuard guard(&trans);
        trans.execute(QStringLiteral("UPDATE T_P SET RY_NAME = ? WHERE RY_NO = 2"), {QStringLiteral("改")});
        EXPECT_EQ(guard.commit(), 0);
    }
    ASSERT_EQ(trans.rollback(), 0); // nothing left to undo: both reached the file
    EXPECT_EQ(tableRows(),
              (QStringList{QStringLiteral("P1/1/张三"), QStringLiteral("P1/2/改"), QStringLiteral("P1/3/O'Brien")}));
    // Nested guards: the inner one's rollback keeps the outer one's work.
    {
        dw::SavepointGuard outer(&trans);
        trans.execute(QStringLiteral("DELETE FROM T_P WHERE RY_NO = 1"));
        {
            dw::SavepointGuard inner(&trans);
            trans.execute(QStringLiteral("DELETE FROM T_P"));
            EXPECT_EQ(inner.rollback(), 0);
        }
        EXPECT_EQ(outer.commit(), 0);
    }
    EXPECT_EQ(tableRows().size(), 2);
}

TEST_F(DataStoreDb, ShareDataAmongThreeUsersOfOneBuffer)
{
    DataStore a, b, c;
    open(a);
    open(b);
    open(c);
    ASSERT_EQ(a.retrieve({QStringLiteral("P1")}), 3);
    ASSERT_EQ(a.shareData(&b), 1);
    ASSERT_EQ(a.shareData(&c), 1);
    EXPECT_EQ(b.rowCount(), 3);
    EXPECT_EQ(c.getItemString(1, QStringLiteral("ry_name")), QStringLiteral("张三"));

    // A change through any user is seen by all and notified to all.
    QList<int> changedInA;
    QObject::connect(&a, &DataStore::itemChanged, [&](int row, int) { changedInA.append(row); });
    b.setItem(2, QStringLiteral("ry_name"), QStringLiteral("改"));
    EXPECT_EQ(a.getItemString(2, QStringLiteral("ry_name")), QStringLiteral("改"));
    EXPECT_EQ(changedInA, QList<int>{2});
    c.deleteRow(1);
    EXPECT_EQ(a.rowCount(), 2);
    EXPECT_EQ(b.deletedCount(), 1);
    // Each user keeps its own current row.
    a.setRow(2);
    EXPECT_EQ(b.getRow(), 1);

    // Updating through a secondary writes the shared buffers.
    ASSERT_EQ(c.update(), 1);
    ASSERT_EQ(trans.commit(), 0);
    EXPECT_EQ(a.modifiedCount(), 0);
    EXPECT_EQ(tableRows().size(), 3);

    // Retrieve through the secondary fills every user.
    ASSERT_EQ(b.retrieve({QStringLiteral("P2")}), 1);
    EXPECT_EQ(a.getItemString(1, QStringLiteral("ry_name")), QStringLiteral("王五"));

    // A secondary leaving keeps the others sharing; the primary ending it
    // empties the rest.
    EXPECT_EQ(b.shareDataOff(), 1);
    EXPECT_EQ(b.rowCount(), 0);
    EXPECT_EQ(c.rowCount(), 1);
    EXPECT_EQ(a.shareDataOff(), 1);
    EXPECT_EQ(c.rowCount(), 0);
    EXPECT_EQ(a.rowCount(), 1);
    EXPECT_FALSE(a.isSharing());
}

TEST_F(DataStoreDb, FindAndFilterWithTheSystemsOwnExpressions)
{
    dw::registerGlobalFunction(QStringLiteral("uf_removespace"), [](const QVariantList &a) -> QVariant {
        if (dw::isNull(a.value(0)))
            return QVariant();
        QString s = a.value(0).toString();
        s.remove(u' ');
        s.remove(QChar(0x3000));
        return s;
    });
    DataStore ds;
    open(ds);
    ds.setSelect(QStringLiteral(
        "SELECT T_P.XM_ID, T_P.RY_NO, T_P.RY_NAME, T_P.RY_BIRTH, T_P.RY_FEE FROM T_P ORDER BY T_P.XM_ID, T_P.RY_NO"));
    ASSERT_EQ(ds.retrieve(), 4);
    ds.setItem(1, QStringLiteral("ry_name"), QStringLiteral("张 三"));
    const int n = ds.rowCount();
    EXPECT_EQ(ds.find(QStringLiteral("xm_id = 'P2'"), 1, n), 4);
    EXPECT_EQ(ds.find(QStringLiteral("ry_no=2"), 1, n), 2);
    EXPECT_EQ(ds.find(QStringLiteral("ry_no=9"), 1, n), 0);
    EXPECT_EQ(ds.find(QStringLiteral("(pos(uf_removespace(ry_name),'张三')>0)"), 1, n), 1);
    EXPECT_EQ(ds.find(QStringLiteral("Trim(Upper(ry_name))='O''BRIEN'"), 1, n), -1); // a quote breaks the text
    EXPECT_EQ(ds.find(QStringLiteral("Trim(Upper(ry_name))='O~'BRIEN'"), 1, n), 3);
    EXPECT_EQ(ds.find(QStringLiteral("xm_id = 'P1'"), n, 1), 3); // backwards
    EXPECT_EQ(ds.find(QStringLiteral("ry_no=1"), 2, n), 4);

    ASSERT_EQ(ds.setFilter(QStringLiteral("xm_id = 'P1' and not isnull(ry_birth)")), 1);
    ASSERT_EQ(ds.filter(), 1);
    EXPECT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(ds.filteredCount(), 2);
    // Changed rows in the filter buffer still count and are still written.
    EXPECT_EQ(ds.modifiedCount(), 1);
    ASSERT_EQ(ds.setSort(QStringLiteral("ry_no D")), 1);
    ASSERT_EQ(ds.sort(), 1);
    EXPECT_EQ(ds.getItemNumber(1, QStringLiteral("ry_no")), 3.0);
    EXPECT_EQ(ds.setFilter(QStringLiteral("xm_id = ")), -1);
    ASSERT_EQ(ds.setFilter(QString()), 1);
    ASSERT_EQ(ds.filter(), 1);
    EXPECT_EQ(ds.rowCount(), 4);
    dw::unregisterGlobalFunction(QStringLiteral("uf_removespace"));
}

TEST_F(DataStoreDb, RetrieveWithoutAConnectionFails)
{
    DataStore ds;
    open(ds);
    Transaction idle;
    ds.setTransObject(&idle);
    QObject::connect(&ds, &DataStore::dbError, [](dw::DbErrorEvent &e) { e.result = 1; });
    EXPECT_EQ(ds.retrieve({QStringLiteral("P1")}), -1);
    EXPECT_EQ(ds.update(), -1);
}

TEST_F(DataStoreDb, TextLongerThanItsColumnIsRefusedBeforeAnythingIsWritten)
{
    DataStore ds;
    open(ds);
    ASSERT_EQ(ds.retrieve({QStringLiteral("P1")}), 3);
    dw::DbErrorEvent seen;
    QObject::connect(&ds, &DataStore::dbError, [&](dw::DbErrorEvent &e) {
        seen = e;
        e.result = 1;
    });
    ds.deleteRow(3);
    // Twenty GBK bytes fit the column, twenty-one do not; an unchanged item
    // is not checked again.
    ds.setItem(1, QStringLiteral("ry_name"), QStringLiteral("一二三四五六七八九十"));
    ASSERT_EQ(ds.update(), 1);
    ds.setItem(2, QStringLiteral("ry_name"), QStringLiteral("一二三四五六七八九十a"));
    EXPECT_EQ(ds.update(), -1);
    EXPECT_EQ(seen.code, -638);
    EXPECT_EQ(seen.row, 2);
    EXPECT_EQ(ds.getItemStatus(2, 0), RowStatus::DataModified);
    ASSERT_EQ(trans.commit(), 0);
    EXPECT_EQ(tableRows(), (QStringList{QStringLiteral("P1/1/一二三四五六七八九十"), QStringLiteral("P1/2/李四"),
                                        QStringLiteral("P2/1/王五")}));
}

// ReselectRow gives the row what a full retrieve gives it (values changed
// in the database since, read with the last retrieve's argument), leaves it
// unmodified and tells the views which items changed; a row no longer stored,
// or an object without key, is refused and the row left as it was.
TEST_F(DataStoreDb, ReselectRowReadsTheRowAsAFullRetrieveWould)
{
    DataStore ds;
    open(ds);
    ASSERT_EQ(ds.retrieve({QStringLiteral("P1")}), 3);
    ds.setItem(2, QStringLiteral("ry_name"), QStringLiteral("未存"));
    ASSERT_EQ(trans.execute(
                  QStringLiteral("UPDATE T_P SET RY_NAME = '李四改', RY_FEE = 7.25 WHERE XM_ID = 'P1' AND RY_NO = 2")),
              0);
    QList<int> changed;
    QObject::connect(&ds, &DataStore::itemChanged, [&](int row, int column) { changed << row * 10 + column; });

    EXPECT_EQ(ds.reselectRow(2), 1);
    DataStore full;
    open(full);
    ASSERT_EQ(full.retrieve({QStringLiteral("P1")}), 3);
    for (int row = 1; row <= 3; ++row)
        for (int c = 1; c <= ds.columnCount(); ++c)
            EXPECT_EQ(ds.getItem(row, c), full.getItem(row, c)) << row << "/" << c;
    EXPECT_EQ(ds.getRowStatus(2), RowStatus::NotModified);
    EXPECT_EQ(ds.modifiedCount(), 0);
    EXPECT_EQ(ds.getItem(2, 3, Buffer::Primary, true), QVariant(QStringLiteral("李四改")));
    EXPECT_EQ(changed, (QList<int>{23, 25}));

    // Gone from the database: refused, the row kept.
    ASSERT_EQ(trans.execute(QStringLiteral("DELETE FROM T_P WHERE XM_ID = 'P1' AND RY_NO = 3")), 0);
    EXPECT_EQ(ds.reselectRow(3), -1);
    EXPECT_EQ(ds.getItemString(3, QStringLiteral("ry_name")), QStringLiteral("O'Brien"));
    EXPECT_EQ(ds.reselectRow(4), -1);

    // A new row, stored by other means, is found by its key as set; one not
    // stored is refused and stays new.
    const int added = ds.insertRow(0);
    ds.setItem(added, QStringLiteral("xm_id"), QStringLiteral("P1"));
    ds.setItem(added, QStringLiteral("ry_no"), 9);
    EXPECT_EQ(ds.reselectRow(added), -1);
    EXPECT_EQ(ds.getRowStatus(added), RowStatus::NewModified);
    ASSERT_EQ(trans.execute(QStringLiteral("INSERT INTO T_P (XM_ID, RY_NO, RY_NAME) VALUES ('P1', 9, '新人')")), 0);
    EXPECT_EQ(ds.reselectRow(added), 1);
    EXPECT_EQ(ds.getItemString(added, QStringLiteral("ry_name")), QStringLiteral("新人"));
    EXPECT_EQ(ds.getRowStatus(added), RowStatus::NotModified);
    ASSERT_EQ(trans.execute(QStringLiteral("DELETE FROM T_P WHERE RY_NO = 9")), 0);

    DataStore keyless;
    QByteArray json(kPersons);
    json.replace("\"key\": true", "\"key\": false");
    ASSERT_EQ(keyless.setDefinition(dw::Definition::fromJson(json)), 1);
    keyless.setTransObject(&trans);
    ASSERT_EQ(keyless.retrieve({QStringLiteral("P1")}), 2);
    EXPECT_EQ(keyless.reselectRow(1), -1);
    EXPECT_TRUE(ui::script::boxes().isEmpty());
}

// Retrieve keeps its prepared SELECT on the connection; a table made again
// with its columns in another order (CREATE and DROP through the transaction,
// or undone by a ROLLBACK) and a new connection are read as they now are.
TEST_F(DataStoreDb, KeptSelectFollowsTheTablesAsTheyNowAre)
{
    DataStore ds;
    open(ds);
    ASSERT_EQ(ds.retrieve({QStringLiteral("P2")}), 1);
    const auto remake = [&](const char *first, const char *rest) {
        ASSERT_EQ(trans.executeImmediate(QStringLiteral("DROP TABLE T_P")), 0);
        ASSERT_EQ(trans.executeImmediate(QString::fromUtf8(first)), 0) << trans.SQLErrText.toStdString();
        ASSERT_EQ(trans.executeImmediate(QString::fromUtf8(rest)), 0) << trans.SQLErrText.toStdString();
    };
    remake(
        "CREATE TABLE T_P (RY_FEE NUMERIC(10,2), RY_NAME VARCHAR(20), RY_BIRTH DATE, RY_NO INTEGER, XM_ID VARCHAR(40))",
        "INSERT INTO T_P VALUES (2.5, '赵六', NULL, 4, 'P2')");
    ASSERT_EQ(ds.retrieve({QStringLiteral("P2")}), 1);
    EXPECT_EQ(ds.getItemString(1, QStringLiteral("ry_name")), QStringLiteral("赵六"));
    EXPECT_EQ(ds.getItemNumber(1, QStringLiteral("ry_no")), 4);
    ASSERT_EQ(trans.commit(), 0);

    // Made again inside a transaction that is rolled back: the committed one.
    remake(
        "CREATE TABLE T_P (XM_ID VARCHAR(40), RY_NO INTEGER, RY_NAME VARCHAR(20), RY_BIRTH DATE, RY_FEE NUMERIC(10,2))",
        "INSERT INTO T_P VALUES ('P2', 9, '钱七', NULL, 1)");
    ASSERT_EQ(ds.retrieve({QStringLiteral("P2")}), 1);
    EXPECT_EQ(ds.getItemString(1, QStringLiteral("ry_name")), QStringLiteral("钱七"));
    ASSERT_EQ(trans.rollback(), 0);
    ASSERT_EQ(ds.retrieve({QStringLiteral("P2")}), 1);
    EXPECT_EQ(ds.getItemString(1, QStringLiteral("ry_name")), QStringLiteral("赵六"));

    ASSERT_EQ(trans.disconnect(), 0);
    ASSERT_EQ(dbtest::connect(trans, QStringLiteral("QXWRK")), 0);
    ASSERT_EQ(ds.retrieve({QStringLiteral("P2")}), 1);
    EXPECT_EQ(ds.getItemString(1, QStringLiteral("ry_name")), QStringLiteral("赵六"));
    EXPECT_TRUE(ui::script::boxes().isEmpty());
}
