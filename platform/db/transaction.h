#pragma once
// The transaction object: a connection to one database with the runtime's
// fields (DBMS, DBParm, AutoCommit, SQLCode, SQLDBCode, SQLErrText, SQLNRows),
// static statements with bound host variables, and the dynamic cursor of the
// staging area `sqlsa`.
//
// SQLCode after every statement: 0 success, 100 no (more) rows, -1 error (with
// SQLDBCode and SQLErrText from the database). SQLNRows: rows affected or
// fetched. Statement text never carries values: every value is bound.
//
// A data source is resolved through the registry stand-in's ODBC entries (its
// "DatabaseFile") and reached through unixODBC with the SQLite3 ODBC driver; a
// missing file is a failed connection. With AutoCommit off every statement
// runs in a transaction that COMMIT or ROLLBACK ends; DISCONNECT rolls back
// what was not committed. A failed COMMIT leaves the driver's connection
// stuck, so the transaction drops it and connects again (the work is undone).
//
// On a full disk, some I/O errors and out of memory SQLite rolls the whole
// transaction back by itself, while the driver still takes it for open and
// begins none: the statements after it would commit one by one. So after
// every failed statement the transaction asks SQLite whether its unit of work
// is still open; when it is not, it ends the unit in the driver too (the next
// statement starts a real transaction) and refuses the next COMMIT, which
// could only commit what came after the loss. ROLLBACK ends that state.
// Never insert binary values with array-bound (batch) statements on
// database(): the driver cuts every row's value to the first row's length.

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

class QSqlError;
class QSqlQuery;

class Transaction : public QObject
{
    Q_OBJECT
public:
    explicit Transaction(QObject *parent = nullptr);
    ~Transaction() override;

    // Fields, as the runtime names them.
    QString DBMS;
    QString DBParm; // "ConnectString='DSN=QXWRK;UID=...;PWD=...'"
    bool AutoCommit = false;
    qint64 SQLCode = 0;
    qint64 SQLDBCode = 0;
    QString SQLErrText;
    qint64 SQLNRows = 0;

    // How long a statement waits for a lock that another connection holds,
    // in milliseconds (the driver's finite Timeout).
    int lockTimeoutMs = 10000;

    // CONNECT / DISCONNECT / COMMIT / ROLLBACK. Each sets SQLCode and returns it.
    qint64 connect();
    qint64 disconnect();
    qint64 commit();
    qint64 rollback();

    // The database handle: > 0 while connected.
    qint64 DBHandle() const;
    bool isConnected() const { return DBHandle() > 0; }

    // EXECUTE IMMEDIATE of a statement text built by the program. "ALTER TABLE
    // t MODIFY c <type>" only checks that t has c: the widths are the program's.
    qint64 executeImmediate(const QString &sql);
    // A static statement (INSERT, UPDATE, DELETE, DDL) with bound values ('?').
    qint64 execute(const QString &sql, const QVariantList &params = {});
    // The same for a statement the program runs again and again with other
    // values (an import's DELETEs): prepared once per connection and kept, as
    // the engine's reads are. A statement that may change the schema runs as
    // execute() does.
    qint64 executeKept(const QString &sql, const QVariantList &params);
    // A static singleton SELECT with bound values into host variables: the
    // first row's columns in `into`; SQLCode 100 when no row.
    qint64 selectInto(const QString &sql, const QVariantList &params, QVariantList &into);
    // A static SELECT with bound values, every row: `rows` holds each row's
    // columns (emptied first); SQLNRows the rows read, SQLCode 100 when none.
    qint64 selectRows(const QString &sql, const QVariantList &params, QList<QVariantList> &rows);
    // The same for a SELECT the program runs again and again with other
    // values (the import's fingerprint of a project): through the kept
    // statements, as the engine's reads (runRead), in the open transaction if
    // there is one (it begins none). A kept statement that fails is forgotten
    // and prepared anew next time.
    qint64 selectRowsKept(const QString &sql, const QVariantList &params, QList<QVariantList> &rows);

    // To be called after a statement the caller ran on database() failed (the
    // data-window engine's own statements): ends, in the driver too, a unit of
    // work that SQLite ended by itself. Leaves SQLCode and the texts as they are.
    void statementFailed();
    // True from such a loss until the next COMMIT or ROLLBACK (that COMMIT
    // fails and rolls back).
    bool unitLost() const;

    // A statement of the data-window engine's reads, prepared once per
    // connection and kept for the next call with the same text: the caller
    // binds, runs and finishes it before it asks for the same text again.
    // The driver describes the columns when it prepares, so every kept
    // statement is forgotten when the schema may have changed (CREATE, DROP or
    // ALTER through this object, a ROLLBACK) and when the connection ends; a
    // SELECT re-pointed at another year's tables is a text of its own. nullptr,
    // with error set, when it cannot be prepared or the transaction is not
    // connected.
    std::shared_ptr<QSqlQuery> preparedStatement(const QString &sql, QSqlError *error);
    // A read run through the kept statements: the query to read from (kept,
    // or one of its own), the columns to read exactly (db::readValue), and the
    // kept text to forget when the read fails ("" when none was used).
    struct Read
    {
        std::shared_ptr<QSqlQuery> query;
        QList<int> realColumns;
        QString keptText;
    };
    // Prepares (once per connection) and runs a SELECT with its bound values.
    // Its first run goes through a statement of its own, which learns the
    // columns to read exactly; later runs reuse the kept statement of the
    // exact-reading text, unless another reader still has it open. False with
    // error set (a kept statement that failed is forgotten).
    bool runRead(const QString &sql, const QVariantList &params, Read &read, QSqlError *error);
    // Drops one kept statement (after it failed) or all of them.
    void forgetStatement(const QString &sql);
    void forgetStatements();

    // The Qt SQL connection (for the data-window engine); invalid when not connected.
    QSqlDatabase database() const;
    // The database file a connected transaction reached.
    QString databaseFile() const;

private:
    // COMMIT or ROLLBACK of the open transaction.
    qint64 endTransaction(bool commit);

    struct Private;
    std::unique_ptr<Private> d;
    friend class DynamicStagingArea;

    qint64 open(const QString &file);
    bool syncAutoCommit();
    void drop();
    void setSuccess(qint64 rows);
    qint64 setFailure(const QString &text, qint64 dbCode);
    qint64 setFailure(const QSqlError &e);
    // setFailure(e), then statementFailed(); the SQLCode.
    qint64 failStatement(const QSqlError &e);
    qint64 setNoRow();
    // The rows of a read that went to its end: handed over and counted, or
    // no row (SQLCode 100).
    qint64 tookRows(QList<QVariantList> &read, QList<QVariantList> &rows);
    // Whether SQLite holds an open transaction on the connection; false when
    // it cannot be asked.
    bool askHoldsTransaction(bool &holds);
    qint64 notConnected();
    // Prepares and runs a statement with its bound values on q (connected,
    // AutoCommit in force). False, with SQLCode -1 set, when anything fails.
    bool run(QSqlQuery &q, const QString &sql, const QVariantList &params);
};

// The dynamic staging area: a statement prepared with PREPARE, run as a
// dynamic cursor (DECLARE ... DYNAMIC CURSOR FOR sqlsa; OPEN DYNAMIC ... USING;
// FETCH ... INTO; CLOSE).
class DynamicStagingArea
{
public:
    DynamicStagingArea();
    ~DynamicStagingArea();

    // PREPARE sqlsa FROM sql USING transaction.
    qint64 prepare(const QString &sql, Transaction *trans);
    // OPEN DYNAMIC cursor USING the bound values.
    qint64 open(const QVariantList &params = {});
    // FETCH cursor INTO: the next row's columns; SQLCode 100 after the last.
    qint64 fetch(QVariantList &into);
    qint64 close();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

namespace db {
// A value as it is bound to a statement: dates and times as ISO text (the
// databases keep them so, and the driver's own conversions differ by declared
// type), booleans as 1/0, and a NULL of no type as a NULL text.
QVariant bindable(const QVariant &v);

// Tells `watcher` every SELECT that a transaction runs (the data windows'
// retrieves, the dynamic cursor's and the static SELECTs), with its bound
// values, before it runs; an empty function stops. For measuring what a piece
// of work reads (a benchmark runs the same statements bare).
using ReadWatcher = std::function<void(const QString &sql, const QVariantList &params)>;
void setReadWatcher(ReadWatcher watcher);
}

// The system objects sqlca (a transaction the program only creates and
// destroys) and sqlsa.
extern Transaction *sqlca;
extern DynamicStagingArea *sqlsa;

namespace db {
// The application's create event makes sqlca and sqlsa (replacing earlier
// ones) and registers the connection hardening (db/hardening.h); its destroy
// event removes them.
void createSystemObjects();
void destroySystemObjects();
}
