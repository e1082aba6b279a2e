#pragma once
// A unit of work on a transaction as a scoped object: rolls back when it goes
// out of scope, commits only on commit(). Every early return of a save is then
// safe.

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
    bool m_own;   // the guard opened the unit itself (AutoCommit mode)
};

} // namespace dw
