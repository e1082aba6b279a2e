#include "platform/datawindow/transactionguard.h"

#include "platform/db/transaction.h"

#include <QSqlError>

namespace dw {

// With AutoCommit off the transaction always has a unit of work open (COMMIT
// and ROLLBACK begin the next), so the guard only has to end it. With
// AutoCommit on it opens one on the connection for its own lifetime.
TransactionGuard::TransactionGuard(Transaction *trans)
    : m_trans(trans), m_active(trans && trans->isConnected()), m_own(false)
{
    if (m_active && m_trans->AutoCommit) {
        QSqlDatabase db = m_trans->database();
        m_own = db.transaction();
        m_active = m_own;
    }
}

TransactionGuard::~TransactionGuard()
{
    if (m_active)
        rollback();
}

long long TransactionGuard::commit()
{
    if (!m_active)
        return -1;
    m_active = false;
    if (m_own) {
        QSqlDatabase db = m_trans->database();
        if (!db.commit()) {
            db.rollback();
            m_trans->SQLCode = -1;
            m_trans->SQLErrText = db.lastError().text();
            return -1;
        }
        m_trans->SQLCode = 0;
        return 0;
    }
    return m_trans->commit();
}

long long TransactionGuard::rollback()
{
    if (!m_active)
        return -1;
    m_active = false;
    if (m_own) {
        QSqlDatabase db = m_trans->database();
        m_trans->SQLCode = db.rollback() ? 0 : -1;
        return m_trans->SQLCode;
    }
    return m_trans->rollback();
}

} // namespace dw
