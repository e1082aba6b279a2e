// The transaction on a real small tmpfs that fills up. SQLite rolls the whole
// transaction back by itself when a write finds no room; the unit after it
// must be a real transaction again (nothing commits statement by statement),
// and nothing of the lost unit may be committed as if it were whole.

#include "support/dbfiles.h"
#include "support/fixture.h"
#include "support/tmpfs.h"

#include "platform/datawindow/transactionguard.h"
#include "platform/db/transaction.h"

#include <QDir>

using namespace dbtest;

namespace {

class TransactionFullDisk : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        const QString dir = env->root() + QStringLiteral("/small");
        QDir().mkpath(dir);
        fs = std::make_unique<SmallTmpfs>(dir, 2 * 1024 * 1024);
        if (!fs->skipReason().isEmpty())
            GTEST_SKIP() << fs->skipReason().toStdString();
        file = dir + QStringLiteral("/T.DB");
        ASSERT_TRUE(makeDatabase(file, "CREATE TABLE A (K VARCHAR(10) NOT NULL PRIMARY KEY, B BLOB);"
                                       "INSERT INTO A (K) VALUES ('a');"));
        registerDataSource(QStringLiteral("QXT"), file);
        ASSERT_EQ(connect(t, QStringLiteral("QXT")), 0) << t.SQLErrText.toStdString();
    }
    void TearDown() override
    {
        t.disconnect();
        fs.reset();
        TessalyTest::TearDown();
    }

    // The keys as another connection sees them (what was committed), joined.
    std::string committedKeys()
    {
        QStringList keys;
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(db, "SELECT K FROM A ORDER BY K", -1, &st, nullptr);
            while (st && sqlite3_step(st) == SQLITE_ROW)
                keys << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return keys.join(u',').toStdString();
    }
    // A write that cannot find room: the database rolls its transaction back.
    void failForLackOfRoom()
    {
        ASSERT_TRUE(fs->leaveFree(0));
        EXPECT_EQ(t.execute(QStringLiteral("INSERT INTO A (K, B) VALUES ('big', ?)"), {QByteArray(64 * 1024, 'x')}),
                  -1);
        EXPECT_FALSE(t.SQLErrText.isEmpty());
        fs->removeFiller();
    }

    std::unique_ptr<SmallTmpfs> fs;
    QString file;
    Transaction t;
};

} // namespace

TEST_F(TransactionFullDisk, TheNextUnitIsOneTransactionAgain)
{
    ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO A (K) VALUES ('pending')")), 0);
    failForLackOfRoom();

    // The next statements wait for their COMMIT: none is committed alone.
    for (const char *k : {"n1", "n2"})
        ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO A (K) VALUES (?)"), {QString::fromLatin1(k)}), 0)
            << t.SQLErrText.toStdString();
    EXPECT_EQ(committedKeys(), "a");
    // Their COMMIT would make half a unit of what was lost: refused, rolled back.
    EXPECT_EQ(t.commit(), -1);
    EXPECT_FALSE(t.SQLErrText.isEmpty());
    EXPECT_EQ(committedKeys(), "a");

    // After that the units are whole again: rolled back whole, committed whole.
    ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO A (K) VALUES ('r')")), 0);
    EXPECT_EQ(committedKeys(), "a");
    EXPECT_EQ(t.rollback(), 0);
    ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO A (K) VALUES ('c1')")), 0);
    ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO A (K) VALUES ('c2')")), 0);
    EXPECT_EQ(committedKeys(), "a");
    EXPECT_EQ(t.commit(), 0) << t.SQLErrText.toStdString();
    EXPECT_EQ(committedKeys(), "a,c1,c2");
}

// The save's road: its statements under a savepoint, undone by the guard
// when one fails; the next save commits whole and is told as committed.
TEST_F(TransactionFullDisk, TheSaveAfterAFailedSaveCommitsWhole)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        {
            dw::SavepointGuard guard(&t);
            ASSERT_TRUE(guard.isActive());
            failForLackOfRoom();
        }
        const QString k1 = QStringLiteral("s%1a").arg(attempt), k2 = QStringLiteral("s%1b").arg(attempt);
        dw::SavepointGuard guard(&t);
        ASSERT_TRUE(guard.isActive()) << t.SQLErrText.toStdString();
        ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO A (K) VALUES (?)"), {k1}), 0) << t.SQLErrText.toStdString();
        ASSERT_EQ(committedKeys().find(k1.toStdString()), std::string::npos);
        ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO A (K) VALUES (?)"), {k2}), 0);
        EXPECT_EQ(guard.commit(), 0) << t.SQLErrText.toStdString();
        EXPECT_NE(committedKeys().find(k1.toStdString() + "," + k2.toStdString()), std::string::npos);
    }
}
