#pragma once
// The DataStore: the non-visual DataWindow. It holds a DataWindow object (its
// definition and property store), the rows in three buffers (primary, filter,
// delete) with row and item status, the current row, and the transaction it
// retrieves and updates through. The visual control owns one DataStore and
// shows its primary buffer.
//
// Rows and columns count from 1. Functions answer as the runtime's do: 1 (or a
// count, or a row number) for success, -1 for failure; GetItem... on a row or
// column that does not exist raises the runtime error 6 (RuntimeError).
//
// Events are Qt signals delivered synchronously (connect with the default or a
// direct connection). Events that may refuse carry a struct whose `result` the
// handler sets, as the runtime's return codes:
//   retrieveStart: 0 go on, 1 do not retrieve, 2 go on without Reset (append)
//   updateStart:   0 go on, 1 do not update
//   dbError:       0 the engine shows its own message box, 1 it does not
// Notifications (no answer) tell a view what changed: rowsInserted,
// rowsDeleted, itemChanged, rowsReset, currentRowChanged, propertyChanged.
// With ShareData every DataStore sharing the buffers receives them.

#include "platform/datawindow/definition.h"
#include "platform/datawindow/expression.h"
#include "platform/datawindow/properties.h"
#include "platform/datawindow/types.h"
#include "platform/datawindow/updatesql.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class Transaction;

namespace dw {

struct RowSet; // the buffers; shared between the users of ShareData
struct Row;

struct RetrieveStartEvent
{
    int result = 0;
};

struct UpdateStartEvent
{
    int result = 0;
};

struct DbErrorEvent
{
    qint64 code = 0; // the database's error code (SQLDBCode)
    QString text;    // the database's error text
    QString sql;     // the statement that failed
    Buffer buffer = Buffer::Primary;
    int row = 0; // the row being written (0 for Retrieve)
    int result = 0;
};

// The outcome of a column's validation rule for a text.
struct Validation
{
    bool ok = true;
    QString message; // ValidationMsg, or the engine's default text
};

// A read-only view of a column's presentation properties, read from the
// property store each time (so Modify takes effect at once).
class ColumnInfo
{
public:
    ColumnInfo(const PropertyStore *store, const ColumnDef *def) : m_store(store), m_def(def) {}

    QString name() const;
    QString dbName() const;
    ColumnType type() const;
    int width() const; // n of char(n)
    bool isKey() const;
    bool isUpdatable() const;

    QString editStyle() const;  // "edit", "editmask", "ddlb", "dddw", "checkbox", "radiobuttons"
    int tabSequence() const;    // 0: neither focused nor edited
    QString format() const;     // display format
    QString editFormat() const; // Edit.Format
    QString editMask() const;   // EditMask.Mask
    int limit() const;          // edit limit in GBK bytes, 0 = none
    bool nilIsNull() const;
    bool autoSelect() const;
    bool displayOnly() const; // Edit.DisplayOnly
    bool protect() const;     // Protect ("1")
    QString validation() const;
    QString validationMsg() const;
    // What the user is told when text is refused: ValidationMsg, or the
    // engine's default text naming the refused text.
    QString validationMessage(const QString &text) const;
    // Code values of ddlb and radio buttons: "display\tdata/display\tdata/".
    QList<QPair<QString, QString>> values() const;
    QString checkBoxOn() const;
    QString checkBoxOff() const;
    QString checkBoxText() const;
    QString dddwName() const;
    QString dddwDisplayColumn() const;
    QString dddwDataColumn() const;
    qint64 color() const; // text colour, runtime colour value
    qint64 backgroundColor() const;
    QString labelName() const; // the label's object name ("" when none)
    QString labelText() const;

private:
    QString prop(const char *name) const;
    const PropertyStore *m_store;
    const ColumnDef *m_def;
};

class DataStore : public QObject
{
    Q_OBJECT
public:
    explicit DataStore(QObject *parent = nullptr);
    ~DataStore() override;

    // --- The DataWindow object -------------------------------------------------
    // Assigns the object by name (loaded from the resources). Returns 1, or -1
    // when there is no such definition (the store is then empty). Rows, filter,
    // sort and sharing are dropped.
    int setDataObject(const QString &name);
    int setDefinition(const Definition &def);
    QString dataObject() const;
    const Definition &definition() const;
    // Changes with every definition assigned: what a view drew from the old
    // one (its layout) is stale when it differs.
    quint64 definitionRevision() const { return m_definitionRevision; }
    bool hasDataObject() const;

    int columnCount() const;
    int columnIndex(const QString &name) const; // 1-based, 0 when none
    QString columnName(int column) const;
    ColumnType columnType(int column) const;
    ColumnInfo column(int column) const;

    // Describe: space-separated attribute paths, answers joined by newlines.
    // Also Evaluate('expression', row).
    QString describe(const QString &paths) const;
    // Modify: one assignment, taken raw. "" on success, else the error text.
    QString modify(const QString &assignment);
    // Direct access without parsing (year binding sets the SELECT this way).
    QString property(const QString &object, const QString &property) const;
    bool setProperty(const QString &object, const QString &property, const QString &value);
    QString select() const; // DataWindow.Table.Select
    bool setSelect(const QString &select);
    QString updateTable() const; // DataWindow.Table.UpdateTable
    bool setUpdateTable(const QString &table);

    // --- Transaction, Retrieve, Update ------------------------------------------
    int setTransObject(Transaction *trans);
    Transaction *transObject() const;

    // Retrieves with the arguments; the number of rows, or -1. The filter is
    // applied and the sort is not (as the runtime does).
    int retrieve(const QVariantList &arguments = {});

    // Writes the deleted, new and changed rows (DELETE, INSERT, UPDATE keyed by
    // the key columns; a changed key as DELETE then INSERT). Every DELETE runs
    // first (the delete buffer's rows, then the old keys of rows whose key
    // changed), so that keys shifted or swapped among rows never meet a key
    // still stored. Neither commits nor
    // rolls back unless the transaction is in AutoCommit mode, where the whole
    // update is one unit. acceptText runs the acceptText hook first (the
    // control's AcceptText); resetFlags clears the status on success.
    int update(bool acceptText = true, bool resetFlags = true);
    // ReselectRow: reads one row of the primary buffer again from the
    // database, found by its key columns as read (a new row's as set; the
    // last retrieve's SELECT and arguments, narrowed to the key); its values replace the
    // row's and it is not modified after. 1, or -1 when the object has no
    // key, the row is no longer stored or the read fails.
    int reselectRow(int row);
    int resetUpdate();

    // The statements update() would run now, in order (for tests and logs).
    QList<SqlStatement> updateStatements(QString *error = nullptr) const;

    // The control's AcceptText, run by update(acceptText = true); returns 1 or -1.
    void setAcceptTextHook(std::function<int()> hook);

    // --- Rows ------------------------------------------------------------------------
    int rowCount() const;
    int deletedCount() const;
    int filteredCount() const;
    int modifiedCount() const; // changed rows in primary and filter buffers

    // Inserts an empty row (initial values set, status New) before row, or at
    // the end when row is 0. The new row's number, or -1.
    int insertRow(int row);
    // Moves a row into the delete buffer (a New/NewModified row is discarded);
    // row 0 deletes the current row. 1 or -1.
    int deleteRow(int row);
    int reset();

    // Copies or moves rows first..last of a buffer into target's buffer before
    // beforeRow (rowCount()+1 or more: at the end). Copied rows are new rows
    // (NewModified) of the target. 1 or -1.
    int rowsCopy(int first, int last, Buffer from, DataStore *target, int beforeRow, Buffer to);
    int rowsMove(int first, int last, Buffer from, DataStore *target, int beforeRow, Buffer to);

    RowStatus getItemStatus(int row, int column, Buffer buffer = Buffer::Primary) const;
    RowStatus getRowStatus(int row, Buffer buffer = Buffer::Primary) const;

    // The current row: 0 when there are no rows.
    int getRow() const;
    int setRow(int row);

    // --- Items -----------------------------------------------------------------------
    QVariant getItem(int row, int column, Buffer buffer = Buffer::Primary, bool original = false) const;
    QVariant getItem(int row, const QString &column, Buffer buffer = Buffer::Primary, bool original = false) const;
    QString getItemString(int row, int column, Buffer buffer = Buffer::Primary, bool original = false) const;
    QString getItemString(int row, const QString &column, Buffer buffer = Buffer::Primary, bool original = false) const;
    std::optional<double> getItemNumber(int row, int column, Buffer buffer = Buffer::Primary,
                                        bool original = false) const;
    std::optional<double> getItemNumber(int row, const QString &column, Buffer buffer = Buffer::Primary,
                                        bool original = false) const;
    QDate getItemDate(int row, int column, Buffer buffer = Buffer::Primary, bool original = false) const;
    QDate getItemDate(int row, const QString &column, Buffer buffer = Buffer::Primary, bool original = false) const;

    // Sets an item (QVariant() for NULL), converting to the column type. 1, or -1
    // for a bad row or column or a value of the wrong type.
    int setItem(int row, int column, const QVariant &value);
    int setItem(int row, const QString &column, const QVariant &value);

    // Text of an item as shown (display format) and as edited (edit mask or edit
    // format); the control's GetText starts from editText.
    QString displayText(int row, int column) const;
    QString editText(int row, int column) const;
    // A typed text to a value of the column (edit mask, NilIsNull). ok is false
    // when the text cannot be read.
    QVariant textToValue(int column, const QString &text, bool *ok = nullptr) const;
    // The column's validation rule applied to a typed text (GetText() is text).
    Validation validate(int row, int column, const QString &text) const;

    // --- Find, Filter, Sort ------------------------------------------------------------
    // The first row from start to end (backwards when start > end) where the
    // expression is true; 0 when none, -1 when the expression is invalid.
    int find(const QString &expression, int start, int end) const;
    int setFilter(const QString &expression); // 1, or -1 when invalid
    int filter();                             // applies the filter; 1 or -1
    // "col A, col2 D" (or expressions with A/D); 1, or -1 when invalid.
    int setSort(const QString &criteria);
    QString sortCriteria() const;
    int sort();
    // An expression evaluated against a row (computed values, Evaluate()).
    QVariant evaluate(const QString &expression, int row, bool *ok = nullptr) const;

    // --- ShareData ---------------------------------------------------------------------
    // This store's buffers are shown by secondary too (same column layout
    // required). 1, or -1.
    int shareData(DataStore *secondary);
    // Ends sharing: a secondary gets empty buffers of its own; a primary ends
    // the sharing of all its secondaries.
    int shareDataOff();
    bool isSharing() const;

    // The child of a drop-down DataWindow column (created on first use from its
    // DDDW.Name); nullptr when the column is no dddw.
    DataStore *getChild(const QString &column);

signals:
    void retrieveStart(dw::RetrieveStartEvent &event);
    void retrieveEnd(int rowCount);
    void updateStart(dw::UpdateStartEvent &event);
    void updateEnd(int inserted, int updated, int deleted);
    void dbError(dw::DbErrorEvent &event);

    void rowsInserted(int row, int count); // primary buffer positions
    void rowsDeleted(int row, int count);  // rows that left the primary buffer
    void itemChanged(int row, int column); // after a value changed (any buffer row of primary)
    void rowsReset();                      // retrieve, reset, sort, filter, share
    void currentRowChanged(int row);
    void propertyChanged(const QString &object, const QString &property);

private:
    friend struct RowSet;
    Definition m_def;
    quint64 m_definitionRevision = 0;
    PropertyStore m_props;
    std::shared_ptr<RowSet> m_rows;
    QPointer<Transaction> m_trans;
    int m_currentRow = 0;
    QString m_filter;
    QString m_sort;
    std::function<int()> m_acceptText;
    QPointer<DataStore> m_sharePrimary;
    QList<QPointer<DataStore>> m_shareSecondaries;
    QHash<QString, DataStore *> m_children;
    QHash<QString, int> m_columnIndex;
    QVariantList m_retrieveArguments; // the last retrieve's, for reselectRow

    // Takes def with the properties and the column look-up made from it.
    int adopt(const Definition &def, const PropertyStore &props, const QHash<QString, int> &columnIndex);

    // Runs a SELECT of the object (a kept statement of the transaction) and
    // reads its rows; nullopt after the dberror event when it fails.
    std::optional<QList<Row>> fetch(const SqlStatement &st, DbErrorEvent &err);

    void forEachUser(const std::function<void(DataStore *)> &f);
    const Row *rowAt(int row, Buffer buffer) const;
    void fixCurrentRow();
    // After the users heard of rows that left. A current row that left is
    // none (0) while they hear of it, so that whatever reads the current row
    // then reads one that exists; after, `wanted` (within the rows) is made
    // current and told, unless a handler chose a row meanwhile.
    void settleCurrentRow(int wanted, bool gone);
    void raiseDbError(DbErrorEvent &event);
    // False, after the dberror event, when no connected transaction is set.
    bool checkConnected();
    int moveOrCopy(int first, int last, Buffer from, DataStore *target, int beforeRow, Buffer to, bool move);
    // The statements of an update in the order they run; nullopt (with the
    // reason) when the update table or columns cannot be written.
    std::optional<QList<PlannedStatement>> updatePlan(QString *error) const;
};

// The runtime's DataWindowChild: the DataStore behind a drop-down column.
using DataWindowChild = DataStore;

} // namespace dw
