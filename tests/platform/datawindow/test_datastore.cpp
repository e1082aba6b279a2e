// DataStore buffers, items, formats and validation without a database.

#include "support/fixture.h"

#include "platform/core/runtime.h"
#include "platform/datawindow/datastore.h"

#include <functional>

using dw::Buffer;
using dw::DataStore;
using dw::RowStatus;

namespace {

// The tests number these columns 1 to 4. id is the key with initial value 7. name's validation
// limits it to four GBK bytes, and its empty text is NULL. month is read and shown through
// yyyy.mm. amount's code table pairs display text and data value with a tab, and each pair ends in
// a slash.
const char *kDef = R"json({
  "name": "d_test",
  "select": "SELECT T.ID, T.NAME, T.MONTH, T.AMOUNT FROM T",
  "update": { "table": "T" },
  "columns": [
    { "name": "id", "dbname": "T.ID", "type": "long", "key": true, "initial": "7" },
    { "name": "name", "dbname": "T.NAME", "type": "char(10)", "initial": "无",
      "edit": { "nilisnull": true },
      "validation": "len(gettext()) <= 4", "validationmsg": "太长" },
    { "name": "month", "dbname": "T.MONTH", "type": "date",
      "format": "yyyy.mm", "editmask": { "mask": "yyyy.mm" } },
    { "name": "amount", "dbname": "T.AMOUNT", "type": "number", "format": "#,##0.00",
      "edit": { "style": "ddlb" }, "values": "一\t1/二\t2/" }
  ]
})json";

// Every test starts from a fresh store holding kDef; setDefinition returns 1 when the definition
// took.
class DataStoreTest : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        ASSERT_EQ(ds.setDefinition(dw::Definition::fromJson(kDef)), 1);
    }
    DataStore ds;
};

} // namespace

TEST_F(DataStoreTest, InsertRowSetsInitialValuesAndKeepsTheCurrentRow)
{
    QList<QPair<int, int>> inserted;
    QObject::connect(&ds, &DataStore::rowsInserted, [&](int r, int n) { inserted.append({r, n}); });
    // An empty store has no current row (0), and the first insert makes row 1 current. A row only
    // inserted is New, carries the initial values and is not counted by modifiedCount.
    EXPECT_EQ(ds.getRow(), 0);
    EXPECT_EQ(ds.insertRow(0), 1);
    EXPECT_EQ(ds.getRow(), 1);
    EXPECT_EQ(ds.getItemNumber(1, QStringLiteral("id")), 7.0);
    EXPECT_EQ(ds.getItemString(1, QStringLiteral("name")), QStringLiteral("无"));
    EXPECT_TRUE(ds.getItemDate(1, QStringLiteral("month")).isNull());
    EXPECT_EQ(ds.getRowStatus(1), RowStatus::New);
    EXPECT_EQ(ds.modifiedCount(), 0);
    EXPECT_EQ(ds.insertRow(1), 1); // before row 1: the current row moves along
    EXPECT_EQ(ds.getRow(), 2);
    // With two rows, row 5 is past the end, so the insert is refused. rowsInserted heard only the
    // two good inserts, each reported as row 1 with a count of 1.
    EXPECT_EQ(ds.insertRow(5), -1);
    EXPECT_EQ(inserted, (QList<QPair<int, int>>{{1, 1}, {1, 1}}));
}

TEST_F(DataStoreTest, SetItemConvertsTypesAndRefusesWhatItCannot)
{
    ds.insertRow(0);
    // setItem converts text to the column's type: 12 becomes a number, and abc is refused with -1.
    EXPECT_EQ(ds.setItem(1, QStringLiteral("id"), QStringLiteral("12")), 1);
    EXPECT_EQ(ds.getItemNumber(1, 1), 12.0);
    EXPECT_EQ(ds.setItem(1, QStringLiteral("id"), QStringLiteral("abc")), -1);
    EXPECT_EQ(ds.setItem(1, QStringLiteral("month"), QStringLiteral("2004-03-01")), 1);
    EXPECT_EQ(ds.getItemDate(1, 3), QDate(2004, 3, 1));
    // An invalid QVariant stores NULL, which reads back as a null string.
    EXPECT_EQ(ds.setItem(1, QStringLiteral("name"), QVariant()), 1);
    EXPECT_TRUE(ds.getItemString(1, 2).isNull());
    // setItem answers a missing row or an unknown column with -1, where the getters below throw.
    EXPECT_EQ(ds.setItem(2, 1, 1), -1);
    EXPECT_EQ(ds.setItem(1, QStringLiteral("nosuch"), 1), -1);
    // Items set on a New row make it NewModified.
    EXPECT_EQ(ds.getRowStatus(1), RowStatus::NewModified);
}

TEST_F(DataStoreTest, GetItemOnAMissingRowOrColumnIsARuntimeError)
{
    ds.insertRow(0);
    try {
        // A getter on a row or column that does not exist throws RuntimeError. Row 2 of a one-row
        // store, an unknown name and column 0 all do.
        ds.getItemString(2, 1);
        FAIL() << "no runtime error";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), int(RuntimeErrorCode::InvalidDataWindowRowColumn));
    }
    EXPECT_THROW(ds.getItemNumber(1, QStringLiteral("nosuch")), RuntimeError);
    EXPECT_THROW(ds.getItemDate(1, 0), RuntimeError);
}

TEST_F(DataStoreTest, EditMaskYearMonthGivesADateAndFormatsShowIt)
{
    ds.insertRow(0);
    bool ok = false;
    // The edit mask reads yyyy.mm as the first day of that month, so 2004.03 gives 1 March 2004.
    // Month 13, or a letter in the year, sets ok to false.
    const QVariant v = ds.textToValue(3, QStringLiteral("2004.03"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(v.toDate(), QDate(2004, 3, 1));
    ds.textToValue(3, QStringLiteral("2004.13"), &ok);
    EXPECT_FALSE(ok);
    ds.textToValue(3, QStringLiteral("20x4.03"), &ok);
    EXPECT_FALSE(ok);
    ds.setItem(1, 3, v);
    EXPECT_EQ(ds.displayText(1, 3), QStringLiteral("2004.03"));
    EXPECT_EQ(ds.editText(1, 3), QStringLiteral("2004.03"));
    // The #,##0.00 format groups thousands and keeps two decimals, so 1234.5 shows 1,234.50. A
    // value found in the code table shows its display text instead, so 2 shows 二.
    ds.setItem(1, 4, 1234.5);
    EXPECT_EQ(ds.displayText(1, 4), QStringLiteral("1,234.50"));
    ds.setItem(1, 4, 2);
    EXPECT_EQ(ds.displayText(1, 4), QStringLiteral("二"));
    // NilIsNull: an empty text is NULL; without it an empty text stays text.
    // Empty is blanks only: tabs and full-width blanks were typed.
    EXPECT_TRUE(dw::isNull(ds.textToValue(2, QString(QLatin1String("")), &ok)));
    // Two ASCII blanks count as empty, so under NilIsNull they give NULL.
    EXPECT_TRUE(dw::isNull(ds.textToValue(2, QStringLiteral("  "), &ok)));
    for (const QString &typed : {QStringLiteral("\u3000\u3000"), QStringLiteral("\t")})
        EXPECT_EQ(ds.textToValue(2, typed, &ok), QVariant(typed));
    // modify returns an empty string when the change took. With NilIsNull off, empty text is kept
    // as an empty string.
    EXPECT_EQ(ds.modify(QStringLiteral("name.Edit.NilIsNull=No")), QString());
    EXPECT_EQ(ds.textToValue(2, QString(QLatin1String("")), &ok), QVariant(QString(QLatin1String(""))));
}

TEST_F(DataStoreTest, ValidationRuleSeesTheTypedTextInGbkBytes)
{
    ds.insertRow(0);
    // The rule measures GBK bytes. abcd and 中文 are 4 bytes each and pass; 中文a is 5 and fails with
    // the column's message.
    EXPECT_TRUE(ds.validate(1, 2, QStringLiteral("abcd")).ok);
    EXPECT_TRUE(ds.validate(1, 2, QStringLiteral("中文")).ok);
    const dw::Validation v = ds.validate(1, 2, QStringLiteral("中文a"));
    EXPECT_FALSE(v.ok);
    EXPECT_EQ(v.message, QStringLiteral("太长"));
    EXPECT_TRUE(ds.validate(1, 1, QStringLiteral("anything")).ok); // no rule
}

TEST_F(DataStoreTest, RowsCopyMakesNewRowsAndRowsMoveKeepsStatusInsideOneStore)
{
    for (int i = 1; i <= 3; ++i) {
        ds.insertRow(0);
        ds.setItem(i, 1, i);
    }
    ds.resetUpdate();
    DataStore target;
    target.setDefinition(dw::Definition::fromJson(kDef));
    // resetUpdate made the three source rows NotModified, yet the copies in the target are
    // NewModified. The source keeps its three rows, and row i still holds id i.
    ASSERT_EQ(ds.rowsCopy(1, 3, Buffer::Primary, &target, 1, Buffer::Primary), 1);
    EXPECT_EQ(ds.rowCount(), 3);
    ASSERT_EQ(target.rowCount(), 3);
    EXPECT_EQ(target.getRowStatus(2), RowStatus::NewModified);
    EXPECT_EQ(target.getItemNumber(3, 1), 3.0);
    // A copy is independent of its source.
    target.setItem(1, 1, 100);
    EXPECT_EQ(ds.getItemNumber(1, 1), 1.0);

    // Moving row 1 into the store's own delete buffer keeps its NotModified status. A range past
    // the last row, or a null target, returns -1.
    ASSERT_EQ(ds.rowsMove(1, 1, Buffer::Primary, &ds, 1, Buffer::Delete), 1);
    EXPECT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(ds.deletedCount(), 1);
    EXPECT_EQ(ds.getRowStatus(1, Buffer::Delete), RowStatus::NotModified);
    EXPECT_EQ(ds.rowsMove(1, 5, Buffer::Primary, &target, 1, Buffer::Primary), -1);
    EXPECT_EQ(ds.rowsCopy(1, 1, Buffer::Primary, nullptr, 1, Buffer::Primary), -1);
}

TEST_F(DataStoreTest, SortIsStableWithNullsFirstAndNamesInPinyinOrder)
{
    // Ids follow list positions: 1 赵, 2 NULL, 3 安, 4 李, 5 安. Ascending by name puts the NULL
    // first, then the an, li, zhao readings. The two 安 rows fall back on id descending, 5 before
    // 3, which gives 2, 5, 3, 4, 1.
    const QStringList names = {QStringLiteral("赵"), QString(), QStringLiteral("安"), QStringLiteral("李"),
                               QStringLiteral("安")};
    for (int i = 0; i < names.size(); ++i) {
        ds.insertRow(0);
        ds.setItem(i + 1, 1, i + 1);
        ds.setItem(i + 1, 2, names[i].isNull() ? QVariant() : QVariant(names[i]));
    }
    ASSERT_EQ(ds.setSort(QStringLiteral("name A, id D")), 1);
    ASSERT_EQ(ds.sort(), 1);
    QList<int> ids;
    for (int r = 1; r <= ds.rowCount(); ++r)
        ids.append(int(*ds.getItemNumber(r, 1)));
    EXPECT_EQ(ids, (QList<int>{2, 5, 3, 4, 1}));
    // A sort item with more than a name and a direction is refused.
    EXPECT_EQ(ds.setSort(QStringLiteral("name X Y")), -1);
}

TEST_F(DataStoreTest, DeleteRowZeroDeletesTheCurrentRowAndResetClearsEverything)
{
    ds.insertRow(0);
    ds.insertRow(0);
    ds.resetUpdate();
    ds.setRow(2);
    // deleteRow(0) deletes the current row 2, and the current row then lands on row 1, the only
    // row left.
    EXPECT_EQ(ds.deleteRow(0), 1);
    EXPECT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.getRow(), 1);
    EXPECT_EQ(ds.deleteRow(3), -1);
    EXPECT_EQ(ds.setRow(2), -1);
    ds.reset();
    // reset empties the primary, delete and filter buffers and leaves no current row.
    EXPECT_EQ(ds.rowCount() + ds.deletedCount() + ds.filteredCount(), 0);
    EXPECT_EQ(ds.getRow(), 0);
}

// Whoever hears of rows leaving (a data window placing its fields, a code
// field looking its code up as it loses the keys) reads the current row: it
// is a row that exists, or none (0) while the current one is gone. The row
// that takes its place is told after.
TEST_F(DataStoreTest, TheCurrentRowExistsWhileRowsLeave)
{
    struct Case
    {
        const char *what;
        int current;
        std::function<int(DataStore &)> change;
        QList<int> told; // currentRowChanged
        int after;
    };
    // Each case starts from five rows with ids 1 to 5. It lists the rows told through
    // currentRowChanged and where the current row ends. Moving row 5 first is told as 4 as the row
    // leaves; the insert before row 1 then shifts the current row to 5 with no signal. Moving rows
    // 4 and 5 to the delete buffer, or filtering out ids 4 and 5, leaves row 3 current.
    const QList<Case> cases = {
        {"the current last row deleted", 5, [](DataStore &d) { return d.deleteRow(5); }, {4}, 4},
        {"the current row deleted", 3, [](DataStore &d) { return d.deleteRow(0); }, {3}, 3},
        {"the current last row moved first",
         5,
         [](DataStore &d) { return d.rowsMove(5, 5, Buffer::Primary, &d, 1, Buffer::Primary); },
         {4},
         5},
        {"the current last row moved to the delete buffer",
         5,
         [](DataStore &d) { return d.rowsMove(4, 5, Buffer::Primary, &d, 1, Buffer::Delete); },
         {3},
         3},
        {"every row reset", 3, [](DataStore &d) { return d.reset(); }, {0}, 0},
        {"the current last row filtered out",
         5,
         [](DataStore &d) { return d.setFilter(QStringLiteral("id < 4")) == 1 ? d.filter() : -1; },
         {3},
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DataStore d;
        // Each case gets its own store with the fixture's definition, so no case sees another's
        // rows.
        ASSERT_EQ(d.setDefinition(ds.definition()), 1);
        for (int id = 1; id <= 5; ++id)
            d.setItem(d.insertRow(0), QStringLiteral("id"), id);
        d.resetUpdate();
        ASSERT_EQ(d.setRow(c.current), 1);

        QStringList stale;
        // look runs inside every signal. A current row outside 0 to rowCount is recorded. A
        // current row inside that range is read, so a row already gone would throw RuntimeError
        // and fail the case.
        const auto look = [&](const char *signal) {
            const int row = d.getRow();
            if (row < 0 || row > d.rowCount())
                stale << QStringLiteral("%1: row %2 of %3").arg(QLatin1String(signal)).arg(row).arg(d.rowCount());
            else if (row > 0)
                d.getItem(row, 1); // a row that is not there is a runtime error
        };
        QList<int> told;
        QObject::connect(&d, &DataStore::rowsDeleted, [&] { look("rowsDeleted"); });
        QObject::connect(&d, &DataStore::rowsInserted, [&] { look("rowsInserted"); });
        QObject::connect(&d, &DataStore::rowsReset, [&] { look("rowsReset"); });
        QObject::connect(&d, &DataStore::currentRowChanged, [&](int row) {
            look("currentRowChanged");
            told << row;
        });
        ASSERT_EQ(c.change(d), 1);
        EXPECT_TRUE(stale.isEmpty()) << stale.join(u'|').toStdString();
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(d.getRow(), c.after);
    }
}

TEST_F(DataStoreTest, ShareDataAmongThreeUsersWithAFilterAndDeletes)
{
    // b and c take the same definition; shareData then gives them ds's rows in place of their own.
    DataStore b, c;
    ASSERT_EQ(b.setDefinition(ds.definition()), 1);
    ASSERT_EQ(c.setDefinition(ds.definition()), 1);
    for (int id = 1; id <= 5; ++id) {
        const int r = ds.insertRow(0);
        ds.setItem(r, QStringLiteral("id"), id);
        ds.setItem(r, QStringLiteral("name"), QStringLiteral("n%1").arg(id));
    }
    ds.resetUpdate();
    ASSERT_EQ(ds.shareData(&b), 1);
    ASSERT_EQ(b.shareData(&c), 1); // through a secondary: still the primary's rows
    c.setRow(5);

    // One user's filter hides rows from all three; the others' current rows follow.
    ASSERT_EQ(b.setFilter(QStringLiteral("id > 2")), 1);
    ASSERT_EQ(b.filter(), 1);
    // The filter set through b counts for all three users. Ids 1 and 2 are filtered, three rows
    // show, and c's current row 5 falls to 3, the last visible row.
    for (const DataStore *u : {static_cast<const DataStore *>(&ds), static_cast<const DataStore *>(&b),
                               static_cast<const DataStore *>(&c)}) {
        EXPECT_EQ(u->rowCount(), 3);
        EXPECT_EQ(u->filteredCount(), 2);
    }
    EXPECT_EQ(c.getRow(), 3);
    // find searches only the visible rows, so the filtered id 1 is not found and 0 comes back.
    EXPECT_EQ(ds.find(QStringLiteral("id = 1"), 1, ds.rowCount()), 0);

    // A delete by one, a change by another, a change to a hidden row by the third.
    EXPECT_EQ(c.deleteRow(1), 1);                                              // id 3
    EXPECT_EQ(ds.setItem(1, QStringLiteral("name"), QStringLiteral("四")), 1); // id 4
    EXPECT_EQ(b.getItemString(1, QStringLiteral("name")), QStringLiteral("四"));
    // The delete buffer is shared, so the delete through c counts for ds and b too. c's current
    // row moves from 3 to 2 because the row above it left.
    EXPECT_EQ(ds.deletedCount(), 1);
    EXPECT_EQ(b.deletedCount(), 1);
    EXPECT_EQ(c.rowCount(), 2);
    EXPECT_EQ(c.getRow(), 2);

    // Another user's empty filter brings the hidden rows back for everyone.
    ASSERT_EQ(ds.setFilter(QString()), 1);
    ASSERT_EQ(ds.filter(), 1);
    // Five rows less the deleted id 3 leave four visible once the filter is cleared.
    EXPECT_EQ(b.rowCount(), 4);
    EXPECT_EQ(c.filteredCount(), 0);
    EXPECT_EQ(ds.setItem(ds.find(QStringLiteral("id = 1"), 1, 4), QStringLiteral("name"), QStringLiteral("一")), 1);

    // Whoever updates writes what all three did.
    QStringList texts;
    // Each statement is paired with its last parameter, the key. The expected order is the DELETE
    // of id 3, then the UPDATEs of ids 4 and 1.
    for (const dw::SqlStatement &st : c.updateStatements())
        texts.append(st.text + QStringLiteral(" ") + st.params.last().toString());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("DELETE FROM T WHERE ID = ? 3"),
                                  QStringLiteral("UPDATE T SET NAME = ? WHERE ID = ? 4"),
                                  QStringLiteral("UPDATE T SET NAME = ? WHERE ID = ? 1")}));
}

// A number typed without a picture around it: a stray character is refused,
// never dropped (the column would keep a value the user did not type).
TEST_F(DataStoreTest, ATypedNumberWithAStrayCharacterIsRefused)
{
    ds.insertRow(0);
    // Column 1 is the long id. Grouping commas and surrounding blanks are accepted, so 1,250 gives
    // 1250 and " 125 " gives 125. Any other stray character refuses the whole text.
    // 9007199254740992, which is 2 to the 53rd, is still accepted.
    const struct
    {
        const char *text;
        bool ok;
        double value;
    } cases[] = {{"1250a", false, 0},
                 {"a1250", false, 0},
                 {"12a5", false, 0},
                 {"1250万", false, 0},
                 {"1,250", true, 1250},
                 {" 125 ", true, 125},
                 {"-3", true, -3},
                 // A whole number past 64 bits is no value of the column.
                 {"1e20", false, 0},
                 {"-1e19", false, 0},
                 {"9007199254740992", true, 9007199254740992.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // ok starts at the opposite of the expected result, so the check proves textToValue wrote
        // it.
        bool ok = !c.ok;
        const QVariant v = ds.textToValue(1, QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(v.toDouble(), c.value);
        }
    }
}
