#pragma once
// A unit of work on a transaction as a scoped object: rolls back when it goes
// out of scope, commits only on commit(). Every early return of a save is then
// safe.

#include <QString>

class Transaction;

namespace dw {

class TransactionGuard
{
public:
    explicit TransactionGuard(Transaction *trans);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    // Commits; the transaction's SQLCode (0 on success). After commit() the
    // guard does nothing more.
    long long commit();
    // Rolls back now; the transaction's SQLCode.
    long long rollback();
    bool isActive() const { return m_active; }

private:
    Transaction *m_trans;
    bool m_active;
    bool m_own; // the guard opened the unit itself (AutoCommit mode)
};

// The same as a savepoint inside the transaction's open unit of work: on
// scope exit (or rollback()) only the statements run since the guard was made
// are undone; work sent before it stays pending for the next COMMIT. commit()
// releases the savepoint and commits the whole unit, earlier work included.
// Needs AutoCommit off (the runtime's setting for the work transaction); with
// AutoCommit on it behaves as TransactionGuard. When the database has rolled
// the whole unit back by itself (Transaction::unitLost), the rollback ends
// the unit.
class SavepointGuard
{
public:
    explicit SavepointGuard(Transaction *trans);
    ~SavepointGuard();
    SavepointGuard(const SavepointGuard &) = delete;
    SavepointGuard &operator=(const SavepointGuard &) = delete;

    // Releases the savepoint and commits; the transaction's SQLCode.
    long long commit();
    // Undoes the statements since the savepoint; the SQLCode of the rollback.
    long long rollback();
    // Releases the savepoint and keeps its statements pending in the open unit
    // of work, for the transaction's next COMMIT; the SQLCode. With AutoCommit
    // on there is no open unit to leave them in: it commits.
    long long release();
    bool isActive() const { return m_active; }

private:
    // ROLLBACK TO the savepoint; the SQLCode.
    long long undo();

    Transaction *m_trans;
    QString m_name;
    bool m_active = false;
    TransactionGuard *m_whole = nullptr; // AutoCommit on
};

} // namespace dw
