/*
 * Wraps one named QODBC connection and reports each call's outcome through SQLCode, SQLDBCode,
 * SQLErrText and SQLNRows: 0 is success, 100 is no row and -1 is failure. With AutoCommit off,
 * syncAutoCommit begins a transaction on connecting and after every COMMIT or ROLLBACK. Statements
 * prepared by text are kept per connection until a schema change, a rollback or a drop. Reads go
 * through the realvalues functions so REAL columns come back exact. DynamicStagingArea is a cursor
 * over a Transaction: prepare, then open, then fetch until 100, then close.
 */
#include "platform/db/transaction.h"

#include "platform/core/logging.h"
#include "platform/db/connection.h"
#include "platform/db/hardening.h"
#include "platform/db/realvalues.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

// The default pair, created by db::createSystemObjects and deleted by db::destroySystemObjects.
Transaction *sqlca = nullptr;
DynamicStagingArea *sqlsa = nullptr;

namespace {

// Empty until db::setReadWatcher is called; tellRead calls it only when one is set.
db::ReadWatcher &readWatcher()
{
    static db::ReadWatcher watcher;
    return watcher;
}

void tellRead(const QString &sql, const QVariantList &params)
{
    if (const db::ReadWatcher &w = readWatcher())
        w(sql, params);
}

// Shared by connection names and handles, so values start at 1 and a handle is never reused within
// a process.
qint64 nextSerial()
{
    static qint64 serial = 0;
    return ++serial;
}

// One value per column of the current row, with the REAL columns turned back into doubles.
QVariantList rowValues(const QSqlQuery &q, const QList<int> &realColumns)
{
    QVariantList row;
    const QSqlRecord rec = q.record();
    row.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i)
        row.append(db::readValue(q, i, realColumns));
    return row;
}

} // namespace

struct Transaction::Private
{
    QString connectionName;
    qint64 handle = 0; // > 0 while connected
    bool inTransaction = false;
    // Set by statementFailed and cleared by commit, rollback and disconnect.
    bool unitLost = false; // SQLite ended the unit of work by itself
    QString lostBecause;
    QString file;
    db::ConnectRequest request;                            // kept for the reconnect after a failed COMMIT
    // Set by run and read right after it by selectInto and selectRows.
    QList<int> realColumns;                                // of the last statement run()
    // Keyed by exact text; shared_ptr lets a Read or a cursor go on holding a query.
    QHash<QString, std::shared_ptr<QSqlQuery>> statements; // preparedStatement's
};

Transaction::Transaction(QObject *parent) : QObject(parent), d(std::make_unique<Private>())
{
    // The serial makes each object's connection name distinct, so two Transactions never share a
    // QSqlDatabase.
    d->connectionName = QStringLiteral("tessaly-transaction-%1").arg(nextSerial());
}

Transaction::~Transaction()
{
    // Uncommitted work is rolled back before the connection name is removed.
    disconnect();
    if (QSqlDatabase::contains(d->connectionName))
        QSqlDatabase::removeDatabase(d->connectionName);
}

qint64 Transaction::DBHandle() const
{
    return d->handle;
}

QString Transaction::databaseFile() const
{
    return d->handle > 0 ? d->file : QString();
}

QSqlDatabase Transaction::database() const
{
    if (d->handle <= 0)
        return QSqlDatabase();
    return QSqlDatabase::database(d->connectionName, false);
}

void Transaction::setSuccess(qint64 rows)
{
    SQLCode = 0;
    SQLDBCode = 0;
    SQLErrText.clear();
    SQLNRows = rows;
}

qint64 Transaction::setFailure(const QString &text, qint64 dbCode)
{
    SQLCode = -1;
    SQLDBCode = dbCode;
    SQLErrText = text;
    // The driver's messages could echo the connection string: keep the
    // password out of every text that may reach a log or a box.
    if (!d->request.password.isEmpty())
        SQLErrText.replace(d->request.password, QStringLiteral("***"));
    SQLNRows = 0;
    return SQLCode;
}

// A non-numeric native code is reported as -1; the database's text is preferred, and the driver's
// text is used only when it is empty.
qint64 Transaction::setFailure(const QSqlError &e)
{
    bool ok = false;
    const qint64 code = e.nativeErrorCode().toLongLong(&ok);
    QString text = e.databaseText();
    if (text.isEmpty())
        text = e.driverText();
    return setFailure(text, ok ? code : -1);
}

// Records the error first, and only then checks whether SQLite ended the transaction by itself.
qint64 Transaction::failStatement(const QSqlError &e)
{
    setFailure(e);
    statementFailed();
    return SQLCode;
}

qint64 Transaction::setNoRow()
{
    SQLCode = 100;
    SQLDBCode = 0;
    SQLErrText.clear();
    SQLNRows = 0;
    return SQLCode;
}

bool Transaction::unitLost() const
{
    return d->unitLost;
}

// Returns false when the check itself fails; holds is true only when the connection's function
// returns 1.
bool Transaction::askHoldsTransaction(bool &holds)
{
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1()").arg(QLatin1String(db::kInTransactionFunction))) || !q.next())
        return false;
    holds = q.value(0).toInt() == 1;
    return true;
}

// Acts only when AutoCommit is off and a transaction is believed open, and only when the database
// no longer holds one. The status is saved first because the recovery calls, and open above all,
// overwrite it. It is restored at the end, so the caller still sees the statement's error.
void Transaction::statementFailed()
{
    if (d->handle <= 0 || AutoCommit || !d->inTransaction)
        return;
    bool holds = false;
    if (askHoldsTransaction(holds) && holds)
        return;
    const qint64 code = SQLCode;
    const qint64 dbCode = SQLDBCode;
    const QString text = SQLErrText;
    qCWarning(lcDb) << "the database ended the transaction by itself after:" << text;
    QSqlDatabase db = database();
    // The driver ends only a transaction it can see: open one for its
    // ROLLBACK to end, then begin the next unit as after any ROLLBACK.
    {
        QSqlQuery begin(db);
        begin.exec(QStringLiteral("BEGIN"));
    }
    // Cleared before the rollback so that syncAutoCommit begins the next unit.
    d->inTransaction = false;
    const bool ended = db.rollback();
    if (!ended || !syncAutoCommit() || !askHoldsTransaction(holds) || !holds) {
        // The driver could not be brought back in step: connect again.
        const QString file = d->file;
        drop();
        open(file);
    }
    // Only the first cause is kept until the unit is ended.
    if (!d->unitLost)
        d->lostBecause = text;
    d->unitLost = true;
    SQLCode = code;
    SQLDBCode = dbCode;
    SQLErrText = text;
    SQLNRows = 0;
}

qint64 Transaction::notConnected()
{
    return setFailure(QStringLiteral("Transaction not connected"), -1);
}

qint64 Transaction::connect()
{
    SQLNRows = 0;
    if (d->handle > 0)
        return setFailure(QStringLiteral("Transaction already connected"), -1);
    // The DBMS name is compared ignoring case and surrounding spaces.
    if (DBMS.trimmed().compare(QLatin1String("ODBC"), Qt::CaseInsensitive) != 0)
        return setFailure(QStringLiteral("DBMS %1 is not supported").arg(DBMS), -1);

    db::ConnectRequest req;
    QString why;
    if (!db::parseDBParm(DBParm, req, why)) {
        // A request that fails to parse leaves no earlier request, and so no earlier password,
        // behind.
        d->request = {};
        return setFailure(why, -1);
    }
    d->request = req;
    const QString file = db::resolveDataSource(req.dsn);
    if (file.isNull())
        return setFailure(QStringLiteral("Data source %1 is not registered").arg(req.dsn.toUpper()), -1);
    return open(file);
}

// Path, file existence and credentials are all checked before any driver call. The registered
// connection name is reused on reconnects.
qint64 Transaction::open(const QString &file)
{
    if (!db::isSafeDatabasePath(file))
        return setFailure(QStringLiteral("Unsafe or relative database path refused: %1").arg(file), -1);
    // A missing database is a failed connection, never a new empty file.
    if (!QFileInfo(file).isFile())
        return setFailure(QStringLiteral("Database file %1 does not exist").arg(file), -1);
    if (!db::isSafeCredential(d->request.user) || !db::isSafeCredential(d->request.password))
        return setFailure(QStringLiteral("User id or password holds characters the driver cannot take"), -1);

    db::installHardening();
    QSqlDatabase db = QSqlDatabase::contains(d->connectionName)
                          ? QSqlDatabase::database(d->connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QODBC"), d->connectionName);
    if (!db.isValid())
        return setFailure(QStringLiteral("The ODBC driver of Qt SQL is not available"), -1);
    db.setDatabaseName(db::driverConnectString(file, lockTimeoutMs));
    db.setUserName(d->request.user);
    db.setPassword(d->request.password);
    if (!db.open()) {
        const QSqlError e = db.lastError();
        // The password is cleared from the QSqlDatabase whether or not the open succeeded.
        db.setPassword(QString());
        return setFailure(e);
    }
    db.setPassword(QString());

    // The connection is used only when the hardening reached it (the driver
    // must use the system SQLite library for that).
    {
        QSqlQuery q(db);
        // Any trusted_schema value other than 0, or a failed query, closes the connection and
        // refuses it.
        if (!q.exec(QStringLiteral("PRAGMA trusted_schema")) || !q.next() || q.value(0).toInt() != 0) {
            q.finish();
            db.close();
            return setFailure(QStringLiteral("The database connection could not be hardened"), -1);
        }
    }

    d->file = file;
    // A new serial on every open, so DBHandle changes after a reconnect.
    d->handle = nextSerial();
    d->inTransaction = false;
    qCDebug(lcDb) << "connected" << d->request.dsn.toUpper() << "to" << file;
    // With AutoCommit off, the first transaction begins here; if it cannot, the connection is
    // dropped again.
    if (!syncAutoCommit()) {
        const QSqlError e = db.lastError();
        drop();
        return setFailure(e);
    }
    setSuccess(0);
    return SQLCode;
}

// AutoCommit off: every statement runs inside a transaction that COMMIT or
// ROLLBACK ends; the next one begins at once. Switching AutoCommit on commits
// what is pending, as the runtime does.
bool Transaction::syncAutoCommit()
{
    QSqlDatabase db = database();
    if (!db.isOpen())
        return false;
    // The flag is cleared even when the commit fails.
    if (AutoCommit && d->inTransaction) {
        d->inTransaction = false;
        return db.commit();
    }
    if (!AutoCommit && !d->inTransaction) {
        if (!db.transaction())
            return false;
        d->inTransaction = true;
    }
    return true;
}

// Closes without a rollback. The name stays registered so that open can use it again.
void Transaction::drop()
{
    // Kept statements belong to the connection: none may outlive it.
    forgetStatements();
    if (QSqlDatabase::contains(d->connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(d->connectionName, false);
        db.close();
    }
    d->handle = 0;
    d->inTransaction = false;
    d->file.clear();
}

qint64 Transaction::disconnect()
{
    // Disconnecting when not connected counts as success.
    if (d->handle <= 0) {
        setSuccess(0);
        return SQLCode;
    }
    // Work that was never committed is rolled back, never committed half-done.
    d->unitLost = false;
    if (d->inTransaction) {
        QSqlDatabase db = database();
        db.rollback();
    }
    qCDebug(lcDb) << "disconnected from" << d->file;
    drop();
    setSuccess(0);
    return SQLCode;
}

qint64 Transaction::commit()
{
    // A lost unit is rolled back and reported as -1 with its first cause; nothing is committed.
    if (d->handle > 0 && d->unitLost) {
        const QString why = d->lostBecause;
        endTransaction(false);
        return setFailure(QStringLiteral("The database rolled the transaction back after an error (%1); nothing of it "
                                         "was committed")
                              .arg(why),
                          -1);
    }
    return endTransaction(true);
}

qint64 Transaction::rollback()
{
    return endTransaction(false);
}

// Not connected gives -1. After a successful end, syncAutoCommit begins the next unit when
// AutoCommit is off.
qint64 Transaction::endTransaction(bool commit)
{
    if (d->handle <= 0)
        return notConnected();
    // A ROLLBACK can undo a CREATE or DROP TABLE.
    if (!commit)
        forgetStatements();
    QSqlDatabase db = database();
    d->unitLost = false;
    if (d->inTransaction) {
        d->inTransaction = false;
        if (!(commit ? db.commit() : db.rollback())) {
            const QSqlError e = db.lastError();
            // The driver's connection stays stuck after a failed COMMIT: end the
            // transaction (the driver refuses to disconnect inside one), drop the
            // connection and connect again.
            if (commit)
                db.rollback();
            // The status set afterwards is the failed end's error, not the result of the
            // reconnect.
            const QString file = d->file;
            drop();
            open(file);
            return setFailure(e);
        }
    }
    if (!syncAutoCommit())
        return setFailure(db.lastError());
    setSuccess(0);
    return SQLCode;
}

// Only prepared statements are kept, so a text that fails to prepare is tried again on the next
// call. Null with a ConnectionError when not connected.
std::shared_ptr<QSqlQuery> Transaction::preparedStatement(const QString &sql, QSqlError *error)
{
    if (d->handle <= 0) {
        if (error)
            *error = QSqlError(QStringLiteral("Transaction not connected"), {}, QSqlError::ConnectionError);
        return nullptr;
    }
    if (const auto kept = d->statements.value(sql))
        return kept;
    auto q = std::make_shared<QSqlQuery>(database());
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        if (error)
            *error = q->lastError();
        return nullptr;
    }
    d->statements.insert(sql, q);
    return q;
}

// A text becomes known only after execReading has run it once, so its first read always uses a
// fresh query and leaves keptText empty. Later reads reuse the kept statement of the reading text,
// wrapped or plain.
bool Transaction::runRead(const QString &sql, const QVariantList &params, Read &read, QSqlError *error)
{
    tellRead(sql, params);
    read = Read();
    if (const auto known = db::knownReading(sql)) {
        std::shared_ptr<QSqlQuery> kept = preparedStatement(known->first, error);
        if (!kept)
            return false;
        read.realColumns = known->second;
        // An active kept statement is still being read by another cursor; rebinding it would
        // disturb that read, so a fresh query is used instead.
        if (!kept->isActive()) {
            for (int i = 0; i < params.size(); ++i)
                kept->bindValue(i, db::bindable(params.at(i)));
            if (!kept->exec()) {
                if (error)
                    *error = kept->lastError();
                kept->finish();
                // A kept statement that failed is dropped, so the next call prepares it anew.
                forgetStatement(known->first);
                return false;
            }
            read.query = std::move(kept);
            read.keptText = known->first;
            return true;
        }
    }
    auto own = std::make_shared<QSqlQuery>(database());
    own->setForwardOnly(true);
    if (!db::execReading(*own, sql, params, &read.realColumns)) {
        if (error)
            *error = own->lastError();
        return false;
    }
    read.query = std::move(own);
    return true;
}

void Transaction::forgetStatement(const QString &sql)
{
    d->statements.remove(sql);
}

void Transaction::forgetStatements()
{
    d->statements.clear();
}

namespace {
// A statement that may change the schema (and with it the columns a kept
// statement was described with).
bool changesSchema(const QString &sql)
{
    static const QRegularExpression ddl(QStringLiteral("^\\s*(create|drop|alter)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(sql).hasMatch();
}
} // namespace

// Runs a statement without parameters or kept statements. Kept statements are forgotten first when
// it may change the schema.
qint64 Transaction::executeImmediate(const QString &sql)
{
    if (d->handle <= 0)
        return notConnected();
    if (changesSchema(sql))
        forgetStatements();
    if (!syncAutoCommit())
        return setFailure(database().lastError());
    // SQLite has no ALTER TABLE ... MODIFY, and a declared width is only a
    // note to the program: widening a column has nothing to do once the table
    // and the column are known.
    static const QRegularExpression modify(
        QStringLiteral("^\\s*alter\\s+table\\s+([A-Za-z_][A-Za-z0-9_]*)\\s+modify\\s+([A-Za-z_][A-Za-z0-9_]*)"
                       "\\s+[A-Za-z]+(\\s*\\(\\s*\\d+\\s*(,\\s*\\d+\\s*)?\\))?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // For "ALTER TABLE orders MODIFY note VARCHAR(80)", a count of 1 means success with nothing
    // run, and 0 gives -1 with "no such table or column: orders.note".
    if (const auto m = modify.match(sql); m.hasMatch()) {
        QSqlQuery q(database());
        q.setForwardOnly(true);
        // Table and column names are compared ignoring case.
        if (!q.prepare(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE UPPER(name) = UPPER(?)")))
            return failStatement(q.lastError());
        q.bindValue(0, m.captured(1));
        q.bindValue(1, m.captured(2));
        if (!q.exec() || !q.next())
            return failStatement(q.lastError());
        if (q.value(0).toInt() != 1)
            return setFailure(QStringLiteral("no such table or column: %1.%2").arg(m.captured(1), m.captured(2)), -1);
        setSuccess(0);
        return SQLCode;
    }
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return failStatement(q.lastError());
    // numRowsAffected can be negative when unknown; that is reported as 0 rows.
    const int n = q.numRowsAffected();
    setSuccess(n > 0 ? n : 0);
    return SQLCode;
}

// Each call uses a fresh query. Failure leaves the status set and returns false.
bool Transaction::run(QSqlQuery &q, const QString &sql, const QVariantList &params)
{
    if (d->handle <= 0) {
        notConnected();
        return false;
    }
    if (!syncAutoCommit()) {
        setFailure(database().lastError());
        return false;
    }
    // One row per call: the driver cuts binary values of array-bound (batch)
    // statements to the first row's length, so execBatch is never used.
    q = QSqlQuery(database());
    q.setForwardOnly(true);
    // A statement that gives rows has its REAL columns read exact.
    if (!db::execReading(q, sql, params, &d->realColumns)) {
        failStatement(q.lastError());
        return false;
    }
    return true;
}

qint64 Transaction::execute(const QString &sql, const QVariantList &params)
{
    if (changesSchema(sql))
        forgetStatements();
    QSqlQuery q;
    if (!run(q, sql, params))
        return SQLCode;
    const int n = q.numRowsAffected();
    setSuccess(n > 0 ? n : 0);
    return SQLCode;
}

// Schema-changing texts are never kept: they go through execute.
qint64 Transaction::executeKept(const QString &sql, const QVariantList &params)
{
    if (d->handle <= 0)
        return notConnected();
    if (changesSchema(sql))
        return execute(sql, params);
    if (!syncAutoCommit())
        return setFailure(database().lastError());
    QSqlError error;
    const std::shared_ptr<QSqlQuery> q = preparedStatement(sql, &error);
    if (!q)
        return failStatement(error);
    for (int i = 0; i < params.size(); ++i)
        q->bindValue(i, db::bindable(params.at(i)));
    if (!q->exec()) {
        error = q->lastError();
        q->finish();
        forgetStatement(sql);
        return failStatement(error);
    }
    const int n = q->numRowsAffected();
    // Finishing frees the kept statement for the next call.
    q->finish();
    setSuccess(n > 0 ? n : 0);
    return SQLCode;
}

// Exactly one row is expected. None gives 100, and a second row gives -185 with into left
// untouched.
qint64 Transaction::selectInto(const QString &sql, const QVariantList &params, QVariantList &into)
{
    tellRead(sql, params);
    QSqlQuery q;
    if (!run(q, sql, params))
        return SQLCode;
    if (!q.next()) {
        if (q.lastError().isValid())
            return failStatement(q.lastError());
        return setNoRow();
    }
    QVariantList row = rowValues(q, d->realColumns);
    if (q.next())
        return setFailure(QStringLiteral("SELECT returns more than one row"), -185);
    into = row;
    setSuccess(1);
    return SQLCode;
}

qint64 Transaction::selectRows(const QString &sql, const QVariantList &params, QList<QVariantList> &rows)
{
    tellRead(sql, params);
    rows.clear();
    QSqlQuery q;
    if (!run(q, sql, params))
        return SQLCode;
    QList<QVariantList> read;
    while (q.next())
        read.append(rowValues(q, d->realColumns));
    if (q.lastError().isValid())
        return failStatement(q.lastError());
    // Read to its end and finished: the read keeps no lock.
    q.finish();
    return tookRows(read, rows);
}

// With no rows, SQLCode is 100 and rows stays as the caller cleared it. Otherwise SQLNRows is the
// row count.
qint64 Transaction::tookRows(QList<QVariantList> &read, QList<QVariantList> &rows)
{
    if (read.isEmpty())
        return setNoRow();
    rows = std::move(read);
    setSuccess(rows.size());
    return SQLCode;
}

qint64 Transaction::selectRowsKept(const QString &sql, const QVariantList &params, QList<QVariantList> &rows)
{
    rows.clear();
    if (d->handle <= 0)
        return notConnected();
    Read reading;
    QSqlError error;
    if (!runRead(sql, params, reading, &error))
        return failStatement(error);
    QSqlQuery &q = *reading.query;
    QList<QVariantList> read;
    while (q.next())
        read.append(rowValues(q, reading.realColumns));
    if (q.lastError().isValid()) {
        error = q.lastError();
        q.finish();
        // An empty keptText means a fresh query was read, so there is nothing to forget.
        if (!reading.keptText.isEmpty())
            forgetStatement(reading.keptText);
        return failStatement(error);
    }
    // Read to its end and finished: the read keeps no lock, and the kept
    // statement is free for the next call.
    q.finish();
    return tookRows(read, rows);
}

// ---------------------------------------------------------------------------

struct DynamicStagingArea::Private
{
    // A QPointer, so a deleted Transaction becomes null and calls return -1 instead of reaching
    // it.
    QPointer<Transaction> trans;
    QString sql;
    std::shared_ptr<QSqlQuery> cursor;
    QList<int> realColumns;
    QString keptText; // the kept statement the cursor reads, if any
    qint64 fetched = 0;
};

DynamicStagingArea::DynamicStagingArea() : d(std::make_unique<Private>()) {}
DynamicStagingArea::~DynamicStagingArea() = default;

// Closes any open cursor first and keeps the text even when trans is null. The statement is only
// prepared and kept here; it runs at open.
qint64 DynamicStagingArea::prepare(const QString &sql, Transaction *trans)
{
    close();
    d->trans = trans;
    d->sql = sql;
    if (!trans)
        return -1;
    if (trans->d->handle <= 0)
        return trans->notConnected();
    // Kept: the code look-ups prepare the same few texts at every row change.
    QSqlError error;
    if (!trans->preparedStatement(sql, &error))
        return trans->setFailure(error);
    trans->setSuccess(0);
    return 0;
}

// Parameters are bound and the statement is run here; fetch only steps through the rows.
qint64 DynamicStagingArea::open(const QVariantList &params)
{
    Transaction *t = d->trans.data();
    if (!t)
        return -1;
    close();
    if (t->d->handle <= 0)
        return t->notConnected();
    if (!t->syncAutoCommit())
        return t->setFailure(t->database().lastError());
    Transaction::Read read;
    QSqlError error;
    if (!t->runRead(d->sql, params, read, &error))
        return t->failStatement(error);
    d->cursor = std::move(read.query);
    d->realColumns = read.realColumns;
    d->keptText = read.keptText;
    d->fetched = 0;
    t->setSuccess(0);
    return 0;
}

// Returns 0 with a row, 100 at the end, or the error code; the transaction's status tells the
// same.
qint64 DynamicStagingArea::fetch(QVariantList &into)
{
    Transaction *t = d->trans.data();
    if (!t)
        return -1;
    if (!d->cursor || t->d->handle <= 0)
        return t->setFailure(QStringLiteral("Cursor not open"), -1);
    if (!d->cursor->next()) {
        if (d->cursor->lastError().isValid()) {
            const QSqlError error = d->cursor->lastError();
            if (!d->keptText.isEmpty())
                t->forgetStatement(d->keptText);
            return t->failStatement(error);
        }
        return t->setNoRow();
    }
    into = rowValues(*d->cursor, d->realColumns);
    ++d->fetched;
    t->setSuccess(1);
    return 0;
}

qint64 DynamicStagingArea::close()
{
    if (d->cursor) {
        // Finishing lets runRead reuse a kept statement the cursor was reading.
        d->cursor->finish();
        d->cursor.reset();
    }
    if (Transaction *t = d->trans.data()) {
        t->setSuccess(0);
        return 0;
    }
    return 0;
}

namespace db {

void setReadWatcher(ReadWatcher watcher)
{
    // An empty watcher stops the calls.
    readWatcher() = std::move(watcher);
}

void createSystemObjects()
{
    installHardening();
    // Any existing pair is deleted first, so repeated calls leave only the new objects.
    destroySystemObjects();
    sqlca = new Transaction;
    sqlsa = new DynamicStagingArea;
}

void destroySystemObjects()
{
    delete sqlsa;
    sqlsa = nullptr;
    delete sqlca;
    sqlca = nullptr;
}

} // namespace db

// An invalid QVariant becomes a null string-typed value, so NULL is bound. Dates and times become
// text in the formats below, and a bool becomes 1 or 0.
QVariant db::bindable(const QVariant &v)
{
    if (!v.isValid())
        return QVariant(QMetaType::fromType<QString>());
    if (v.isNull())
        return v;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        return v;
    }
}
