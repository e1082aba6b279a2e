#include "platform/datawindow/transactionguard.h"

#include "platform/db/transaction.h"

#include <QSqlError>

namespace dw {

// With AutoCommit off the transaction always has a unit of work open (COMMIT
// and ROLLBACK begin the next), so the guard only has to end it. With
// AutoCommit on it opens one on the connection for its own lifetime.
TransactionGuard::TransactionGuard(Transaction *trans)
    : m_trans(trans),
      m_active(trans && trans->isConnected()),
      m_own(false)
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

namespace {
QString nextSavepointName()
{
    static int serial = 0;
    return QStringLiteral("tessaly_sp%1").arg(++serial);
}
} // namespace

SavepointGuard::SavepointGuard(Transaction *trans) : m_trans(trans)
{
    if (!trans || !trans->isConnected())
        return;
    if (trans->AutoCommit) {
        m_whole = new TransactionGuard(trans);
        m_active = m_whole->isActive();
        return;
    }
    m_name = nextSavepointName();
    m_active = trans->executeImmediate(QStringLiteral("SAVEPOINT ") + m_name) == 0;
}

SavepointGuard::~SavepointGuard()
{
    if (m_active)
        rollback();
    delete m_whole;
}

long long SavepointGuard::commit()
{
    if (!m_active)
        return -1;
    if (m_whole) {
        m_active = false;
        return m_whole->commit();
    }
    // A failed release has rolled back what the savepoint covered and kept
    // the failure's text.
    const long long code = release();
    return code != 0 ? code : m_trans->commit();
}

long long SavepointGuard::release()
{
    if (!m_active)
        return -1;
    m_active = false;
    if (m_whole)
        return m_whole->commit();
    const qint64 code = m_trans->executeImmediate(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
    if (code != 0) {
        const qint64 dbCode = m_trans->SQLDBCode;
        const QString text = m_trans->SQLErrText;
        undo();
        m_trans->SQLCode = code;
        m_trans->SQLDBCode = dbCode;
        m_trans->SQLErrText = text;
    }
    return code;
}

long long SavepointGuard::rollback()
{
    if (!m_active)
        return -1;
    m_active = false;
    if (m_whole)
        return m_whole->rollback();
    const qint64 code = undo();
    if (code != 0)
        return code;
    return m_trans->executeImmediate(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
}

long long SavepointGuard::undo()
{
    const qint64 code = m_trans->executeImmediate(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
    // The savepoint is gone with the whole unit of work when the database
    // rolled it back by itself: end the unit, so that the next one starts
    // clean instead of having its COMMIT refused.
    if (code != 0 && m_trans->unitLost()) {
        const qint64 dbCode = m_trans->SQLDBCode;
        const QString text = m_trans->SQLErrText;
        m_trans->rollback();
        m_trans->SQLCode = code;
        m_trans->SQLDBCode = dbCode;
        m_trans->SQLErrText = text;
    }
    return code;
}

} // namespace dw
