// Retrieve and Update of the DataStore: the parts that talk to the database.

#include "platform/datawindow/datastore.h"

#include "platform/core/logging.h"
#include "platform/core/runtime.h"
#include "platform/datawindow/rowset.h"
#include "platform/datawindow/transactionguard.h"
#include "platform/db/dialect.h"
#include "platform/db/realvalues.h"
#include "platform/db/transaction.h"
#include "platform/ui/messages.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace dw {

namespace {

// The error of a failed statement; the transaction then sees to its unit of
// work (the database may have ended it by itself).
void fillError(DbErrorEvent &ev, const QSqlError &e, Transaction *trans)
{
    // The transaction is told first, before the error is read, so it can settle its unit of work,
    // which the database may already have ended.
    if (trans)
        trans->statementFailed();
    // A native code that is not a number, or is empty, becomes -1; the database's own text is
    // preferred and the driver's is used only when it is empty.
    bool ok = false;
    ev.code = e.nativeErrorCode().toLongLong(&ok);
    if (!ok)
        ev.code = -1;
    ev.text = e.databaseText().isEmpty() ? e.driverText() : e.databaseText();
}

// The column part of a database name "table.column".
QString columnPart(const QString &dbName)
{
    // Keeps what follows the last dot: "emp.id" gives "id", and a name with no dot is returned
    // whole.
    const qsizetype dot = dbName.lastIndexOf(u'.');
    return dot < 0 ? dbName : dbName.mid(dot + 1);
}

} // namespace

int DataStore::setTransObject(Transaction *trans)
{
    // The pointer is guarded, so a Transaction destroyed later reads as null and checkConnected
    // then refuses; passing nullptr clears the setting and answers -1.
    m_trans = trans;
    return trans ? 1 : -1;
}

Transaction *DataStore::transObject() const
{
    return m_trans.data();
}

void DataStore::raiseDbError(DbErrorEvent &event)
{
    // The handler answers through event.result: 0 lets the engine show its own stop box, any other
    // value suppresses it.
    qCWarning(lcDataWindow) << "database error in" << m_def.name << event.code << event.text;
    emit dbError(event);
    if (event.result == 0) {
        // Only a null title falls back to the default text, so a title set to an empty string is
        // kept; the message reads as text then code, e.g. "no such table (1)".
        QString title = runtime::app().DWMessageTitle;
        if (title.isNull())
            title = QStringLiteral("DataWindow Error");
        ui::messageBox(title, QStringLiteral("%1 (%2)").arg(event.text).arg(event.code), ui::Icon::StopSign);
    }
}

bool DataStore::checkConnected()
{
    // A missing or disconnected transaction is reported through dbError with code -1, so callers
    // only need to return -1.
    if (m_trans && m_trans->isConnected())
        return true;
    DbErrorEvent err;
    err.code = -1;
    err.text = QStringLiteral("Transaction not connected");
    raiseDbError(err);
    return false;
}

std::optional<QList<Row>> DataStore::fetch(const SqlStatement &st, DbErrorEvent &err)
{
    // The statement text goes into the event before running, so every failure path below reports
    // it.
    err.sql = st.text;
    // Kept by the transaction: a page retrieved at every project switch
    // prepares its SELECT once per connection.
    Transaction::Read read;
    QSqlError runError;
    // When the run itself fails no query exists to finish, so only the error is filled and raised.
    if (!m_trans->runRead(st.text, st.params, read, &runError)) {
        fillError(err, runError, m_trans.data());
        raiseDbError(err);
        return std::nullopt;
    }
    QSqlQuery *q = read.query.get();
    const QList<int> &reals = read.realColumns;
    // Used when stepping through rows fails: the query is finished and its kept prepared text is
    // dropped from the transaction, so the next read prepares afresh rather than reusing a
    // statement that failed.
    const auto failed = [&](const QSqlError &e) {
        fillError(err, e, m_trans.data());
        q->finish();
        if (!read.keptText.isEmpty())
            m_trans->forgetStatement(read.keptText);
        raiseDbError(err);
        return std::nullopt;
    };
    const int columns = columnCount();
    // Fewer columns than the object is an error (a SELECT of 3 for an object of 4 is refused);
    // extra columns are never read, because only the first columnCount() are copied.
    if (q->record().count() < columns) {
        q->finish();
        err.code = -1;
        err.text = QStringLiteral("The SELECT gives %1 columns, the DataWindow object has %2")
                       .arg(q->record().count())
                       .arg(columns);
        raiseDbError(err);
        return std::nullopt;
    }
    // Column types are read once, not per row, since columnType goes through the definition on
    // every call.
    QList<ColumnType> types;
    for (int c = 1; c <= columns; ++c)
        types.append(columnType(c));

    QList<Row> rows;
    while (q->next()) {
        Row r;
        r.values.resize(columns);
        for (int c = 0; c < columns; ++c)
            r.values[c] = coerce(db::readValue(*q, c, reals), types.at(c));
        r.original = r.values;
        r.modified.fill(false, columns);
        rows.append(std::move(r));
    }
    if (q->lastError().isValid())
        return failed(q->lastError());
    q->finish();
    return rows;
}

int DataStore::retrieve(const QVariantList &arguments)
{
    if (!hasDataObject())
        return -1;
    if (!checkConnected())
        return -1;
    DbErrorEvent err;
    RetrieveStartEvent start;
    // The handler's answer decides the path: 1 stops before any SQL with -1, 2 appends to the
    // primary buffer, anything else replaces all buffers.
    emit retrieveStart(start);
    if (start.result == 1)
        return -1;

    QStringList names;
    for (const ArgumentDef &a : m_def.arguments)
        names.append(a.name);
    QVariantList args;
    // Arguments beyond those the object declares are passed uncoerced; declared ones are converted
    // to their declared type.
    for (int i = 0; i < arguments.size(); ++i)
        args.append(i < m_def.arguments.size() ? coerce(arguments.at(i), m_def.arguments.at(i).type) : arguments.at(i));
    bool ok = true;
    QString why;
    const SqlStatement st = bindRetrieve(select(), names, args, &ok, &why);
    err.sql = st.text;
    if (!ok) {
        err.code = -1;
        err.text = why;
        raiseDbError(err);
        return -1;
    }
    std::optional<QList<Row>> rows = fetch(st, err);
    if (!rows)
        return -1;
    // The arguments are kept only after a successful fetch, so reselectRow narrows the last
    // retrieve that actually succeeded.
    m_retrieveArguments = args;

    if (start.result == 2) {
        m_rows->primary.append(*rows);
    } else {
        // A replacing retrieve empties the filter and delete buffers too, so deleted rows of the
        // old result are never written by a later update.
        m_rows->primary = std::move(*rows);
        m_rows->filtered.clear();
        m_rows->deleted.clear();
    }
    // The filter is reapplied to the new rows; the sort is not, as the header states.
    if (!m_filter.trimmed().isEmpty())
        filter();
    // Every store sharing the buffers hears of the reset with its current row first set to 0, so a
    // handler never reads a row number from the old result; fixCurrentRow then chooses a row that
    // exists.
    forEachUser([](DataStore *u) {
        u->m_currentRow = 0;
        emit u->rowsReset();
        u->fixCurrentRow();
    });
    emit retrieveEnd(rowCount());
    return rowCount();
}

int DataStore::reselectRow(int row)
{
    if (!hasDataObject() || row < 1 || row > rowCount() || !checkConnected())
        return -1;
    Row &r = m_rows->primary[row - 1];
    // The SELECT of the last retrieve, narrowed to the row's key as read
    // (a key changed since is the row's new key only after the update); a
    // new row, never read, by its key as set (stored by other means).
    const bool read = r.status != RowStatus::New && r.status != RowStatus::NewModified;
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QStringList where;
    QVariantList keys;
    for (int c = 1; c <= columnCount(); ++c) {
        const ColumnInfo info = column(c);
        if (!info.isKey())
            continue;
        const QString name = columnPart(info.dbName());
        const QVariant key = read ? r.original.value(c - 1) : r.values.value(c - 1);
        // A key column whose database name is not a plain identifier, or whose key value is NULL,
        // cannot be matched by "name = ?", so the whole reselect fails with -1.
        if (!plainName.match(name).hasMatch() || key.isNull())
            return -1;
        where << name + QStringLiteral(" = ?");
        keys << key;
    }
    if (where.isEmpty())
        return -1;
    QStringList names;
    for (const ArgumentDef &a : m_def.arguments)
        names.append(a.name);
    bool ok = true;
    SqlStatement st = bindRetrieve(select(), names, m_retrieveArguments, &ok);
    if (!ok)
        return -1;
    // Key parameters are appended after the retrieve arguments because their placeholders follow
    // the inner SELECT's; e.g. key "emp.id" gives "... WHERE id = ?".
    st.text = QStringLiteral("SELECT * FROM (%1) WHERE %2").arg(st.text, where.join(QStringLiteral(" AND ")));
    st.params += keys;
    DbErrorEvent err;
    err.row = row;
    std::optional<QList<Row>> rows = fetch(st, err);
    // Finding no row (deleted meanwhile) answers -1 and leaves the stored row as it was.
    if (!rows || rows->isEmpty())
        return -1;
    Row fresh = std::move(rows->first());
    QList<int> changed;
    for (int c = 0; c < columnCount(); ++c)
        if (fresh.values.at(c) != r.values.at(c) || fresh.values.at(c).isNull() != r.values.at(c).isNull())
            changed << c + 1;
    r = std::move(fresh);
    forEachUser([&](DataStore *u) {
        for (int c : changed)
            emit u->itemChanged(row, c);
    });
    return 1;
}

std::optional<QList<PlannedStatement>> DataStore::updatePlan(QString *error) const
{
    QList<UpdateColumn> cols;
    for (int c = 1; c <= columnCount(); ++c) {
        const ColumnInfo info = column(c);
        // Each column's database name is reduced to its column part, so the builder writes
        // unqualified names against the update table.
        cols.append({columnPart(info.dbName()), info.isKey(), info.isUpdatable()});
    }
    const UpdateSqlBuilder builder(updateTable(), cols);
    if (!builder.isValid(error))
        return std::nullopt;
    QList<PlannedStatement> deletes, writes;
    auto asUpdateRow = [](const Row &r) { return UpdateRow{r.values, r.original, r.modified}; };
    for (int i = 0; i < m_rows->deleted.size(); ++i) {
        const Row &r = m_rows->deleted.at(i);
        // Deleted rows that were never stored (New or NewModified) produce no DELETE.
        if (r.status != RowStatus::New && r.status != RowStatus::NewModified)
            deletes.append({builder.deleteRow(asUpdateRow(r)), UpdateKind::Delete, Buffer::Delete, i + 1});
    }
    // A changed key frees its old key before any row is written: rows whose
    // keys were shifted (2002..2004 relabelled 2003..2005) or swapped would
    // otherwise insert onto a key another row still holds.
    for (Buffer b : {Buffer::Primary, Buffer::Filter}) {
        const QList<Row> &rows = m_rows->buffer(b);
        for (int i = 0; i < rows.size(); ++i) {
            const Row &r = rows.at(i);
            const UpdateRow ur = asUpdateRow(r);
            if (r.status == RowStatus::NewModified) {
                writes.append({builder.insertRow(ur), UpdateKind::Insert, b, i + 1});
            } else if (r.status == RowStatus::DataModified) {
                // A changed key is written as DELETE of the old key plus INSERT of the new,
                // because an UPDATE keyed by the old key cannot also move the key.
                if (builder.keyChanged(ur)) {
                    deletes.append({builder.deleteRow(ur), UpdateKind::Delete, b, i + 1});
                    writes.append({builder.insertRow(ur), UpdateKind::Insert, b, i + 1});
                } else if (SqlStatement st = builder.updateRow(ur); !st.text.isEmpty()) {
                    writes.append({st, UpdateKind::Update, b, i + 1});
                }
            }
        }
    }
    // Deletes precede all writes, which is what lets shifted or swapped keys be inserted without
    // meeting a key still stored.
    return deletes + writes;
}

QList<SqlStatement> DataStore::updateStatements(QString *error) const
{
    QList<SqlStatement> out;
    // An invalid plan yields an empty list, with the reason in error when given.
    if (const auto plan = updatePlan(error))
        for (const PlannedStatement &p : *plan)
            out.append(p.st);
    return out;
}

int DataStore::update(bool acceptText, bool resetFlags)
{
    if (!hasDataObject())
        return -1;
    if (acceptText && m_acceptText && m_acceptText() < 0)
        return -1;
    if (!checkConnected())
        return -1;
    DbErrorEvent err;
    UpdateStartEvent start;
    emit updateStart(start);
    // Any nonzero answer stops the update, and it returns 0 rather than -1, since nothing failed.
    if (start.result != 0)
        return 0;

    QString why;
    const auto plan = updatePlan(&why);
    if (!plan) {
        err.code = -1;
        err.text = why;
        raiseDbError(err);
        return -1;
    }

    // SQLite keeps text of any length: a value longer than its column is
    // refused here, before anything is written, as the original engine
    // refused it.
    for (Buffer b : {Buffer::Primary, Buffer::Filter}) {
        const QList<Row> &rows = m_rows->buffer(b);
        for (int i = 0; i < rows.size(); ++i) {
            const Row &r = rows.at(i);
            if (r.status != RowStatus::NewModified && r.status != RowStatus::DataModified)
                continue;
            for (int c = 1; c <= columnCount(); ++c) {
                // A changed row is checked only in the items flagged modified; a new row is
                // checked in every column, since every column is inserted.
                if (r.status == RowStatus::DataModified && !r.modified.value(c - 1))
                    continue;
                const ColumnInfo info = column(c);
                const QVariant v = r.values.value(c - 1);
                if (info.type() != ColumnType::String || !info.isUpdatable() || v.isNull()
                    || !db::dialect::exceedsWidth(v.toString(), info.width()))
                    continue;
                // The row number reported is the row's position in its own buffer (primary or
                // filter), as err.buffer says.
                err.code = db::dialect::kRightTruncationCode;
                err.text = db::dialect::kRightTruncationText;
                err.buffer = b;
                err.row = i + 1;
                raiseDbError(err);
                return -1;
            }
        }
    }

    // In AutoCommit mode the update is one unit of its own; otherwise it runs
    // in the caller's unit of work, which the caller commits or rolls back.
    std::unique_ptr<TransactionGuard> guard;
    // Without AutoCommit no guard exists and nothing here commits; an early return below leaves
    // the guard uncommitted.
    if (m_trans->AutoCommit)
        guard = std::make_unique<TransactionGuard>(m_trans.data());

    QSqlDatabase db = m_trans->database();
    QHash<QString, QSqlQuery> prepared;
    int inserted = 0, updated = 0, deleted = 0;
    for (const PlannedStatement &p : *plan) {
        // Statements with the same text share one prepared query and are only rebound, so a
        // hundred identical UPDATEs prepare once.
        auto it = prepared.find(p.st.text);
        if (it == prepared.end()) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.prepare(p.st.text)) {
                err.sql = p.st.text;
                err.buffer = p.buffer;
                err.row = p.row;
                fillError(err, q.lastError(), m_trans.data());
                raiseDbError(err);
                return -1;
            }
            it = prepared.insert(p.st.text, q);
        }
        QSqlQuery &q = *it;
        for (int i = 0; i < p.st.params.size(); ++i)
            q.bindValue(i, db::bindable(p.st.params.at(i)));
        err.sql = p.st.text;
        err.buffer = p.buffer;
        err.row = p.row;
        if (!q.exec()) {
            fillError(err, q.lastError(), m_trans.data());
            raiseDbError(err);
            return -1;
        }
        // A row that is no longer there (changed or deleted by someone else
        // since it was read) must not pass as written.
        if (p.kind != UpdateKind::Insert && q.numRowsAffected() == 0) {
            // Code -3 marks an UPDATE or DELETE that matched no row; an INSERT is exempt since it
            // needs no existing row.
            err.code = -3;
            err.text = QStringLiteral("Row changed between retrieve and update.");
            raiseDbError(err);
            return -1;
        }
        if (p.kind == UpdateKind::Insert)
            ++inserted;
        else if (p.kind == UpdateKind::Update)
            ++updated;
        else
            ++deleted;
    }
    // All prepared queries are released before the commit, so no statement of this update is still
    // open when the guard commits.
    prepared.clear();
    if (guard && guard->commit() != 0) {
        // A failed commit is reported with the transaction's own code and text; sql is cleared
        // because no single statement failed.
        err.code = m_trans->SQLDBCode;
        err.text = m_trans->SQLErrText;
        err.sql.clear();
        raiseDbError(err);
        return -1;
    }
    // Flags are reset only after a successful commit, so a failed update leaves every status in
    // place for a retry.
    if (resetFlags)
        resetUpdate();
    emit updateEnd(inserted, updated, deleted);
    return 1;
}

int DataStore::resetUpdate()
{
    // The delete buffer is emptied and each remaining row becomes NotModified with its current
    // values as original, so the next update writes nothing until something changes; it always
    // answers 1.
    m_rows->deleted.clear();
    for (QList<Row> *b : {&m_rows->primary, &m_rows->filtered}) {
        for (Row &r : *b) {
            r.status = RowStatus::NotModified;
            r.original = r.values;
            r.modified.fill(false, columnCount());
        }
    }
    return 1;
}

} // namespace dw
