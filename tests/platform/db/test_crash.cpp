// A process that writes a change over several tables in one transaction is
// killed (SIGKILL) at random points; every reopened database must hold the
// old rows or the new ones, whole. ctest runs a modest number of kills; run by
// hand with TESSALY_CRASH_KILLS=500 for a longer trial.

#include "support/dbfiles.h"
#include "support/fixture.h"

#include "platform/db/transaction.h"

#include <QFile>
#include <QRandomGenerator>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace dbtest;

namespace {

constexpr int kRowsA = 5;
constexpr int kRowsB = 20;

QByteArray payload(qint64 generation)
{
    return QByteArray(int(1000 + generation % 97), char(generation % 251));
}

// The writer: generation after generation, each one a single transaction over
// three tables, until it is killed; it tells over the pipe once its first
// generation is committed. Runs in a forked child and never returns.
[[noreturn]] void writer(int committedFd)
{
    Transaction t;
    if (connect(t, QStringLiteral("QXCRASH")) != 0)
        _exit(2);
    QVariantList row;
    if (t.selectInto(QStringLiteral("SELECT MAX(GEN) FROM C"), {}, row) != 0)
        _exit(3);
    qint64 g = row.value(0).toLongLong();
    for (bool told = false;; told = true) {
        ++g;
        bool ok = t.execute(QStringLiteral("UPDATE A SET GEN = ?"), {g}) == 0
                  && t.execute(QStringLiteral("DELETE FROM B")) == 0;
        for (int i = 0; ok && i < kRowsB; ++i)
            ok = t.execute(QStringLiteral("INSERT INTO B (ID, GEN, DATA) VALUES (?, ?, ?)"), {i, g, payload(g)}) == 0;
        ok =
            ok && t.execute(QStringLiteral("UPDATE C SET GEN = ?, TXT = ?"), {g, QStringLiteral("第%1代").arg(g)}) == 0;
        if (!ok || t.commit() != 0)
            _exit(5);
        const char committed = 'C';
        if (!told && write(committedFd, &committed, 1) != 1)
            _exit(4);
    }
}

class CrashTest : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        file = env->installFolder() + QStringLiteral("/DAT/CRASH.DB");
        QByteArray script = "CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, GEN INTEGER NOT NULL);"
                            "CREATE TABLE B (ID INTEGER NOT NULL PRIMARY KEY, GEN INTEGER NOT NULL, DATA BLOB);"
                            "CREATE TABLE C (ID INTEGER NOT NULL PRIMARY KEY, GEN INTEGER NOT NULL, TXT VARCHAR(40));"
                            "INSERT INTO C VALUES (1, 0, '第0代');";
        for (int i = 0; i < kRowsA; ++i)
            script += "INSERT INTO A VALUES (" + QByteArray::number(i) + ", 0);";
        for (int i = 0; i < kRowsB; ++i)
            script += "INSERT INTO B VALUES (" + QByteArray::number(i) + ", 0, zeroblob(1000));";
        ASSERT_TRUE(makeDatabase(file, script.constData()));
        registerDataSource(QStringLiteral("QXCRASH"), file);
    }

    // The generation the whole database holds; fails the test on any mix.
    qint64 checkWhole()
    {
        Transaction t;
        EXPECT_EQ(connect(t, QStringLiteral("QXCRASH")), 0) << t.SQLErrText.toStdString();
        QVariantList row;
        EXPECT_EQ(t.selectInto(QStringLiteral("PRAGMA integrity_check"), {}, row), 0);
        EXPECT_EQ(row.value(0).toString(), QStringLiteral("ok"));
        EXPECT_EQ(t.selectInto(QStringLiteral("SELECT GEN, TXT FROM C"), {}, row), 0);
        const qint64 g = row.value(0).toLongLong();
        EXPECT_EQ(row.value(1).toString(), QStringLiteral("第%1代").arg(g));

        DynamicStagingArea sa;
        int a = 0, b = 0;
        EXPECT_EQ(sa.prepare(QStringLiteral("SELECT GEN FROM A"), &t), 0);
        EXPECT_EQ(sa.open(), 0);
        for (; sa.fetch(row) == 0; ++a)
            EXPECT_EQ(row.value(0).toLongLong(), g) << "table A";
        sa.close();
        EXPECT_EQ(sa.prepare(QStringLiteral("SELECT GEN, DATA FROM B"), &t), 0);
        EXPECT_EQ(sa.open(), 0);
        for (; sa.fetch(row) == 0; ++b) {
            EXPECT_EQ(row.value(0).toLongLong(), g) << "table B";
            if (g > 0) {
                EXPECT_EQ(row.value(1).toByteArray(), payload(g));
            }
        }
        sa.close();
        EXPECT_EQ(a, kRowsA);
        EXPECT_EQ(b, kRowsB);
        t.disconnect();
        return g;
    }

    QString file;
};

} // namespace

TEST_F(CrashTest, KilledWriterLeavesOldOrNewRowsWhole)
{
    bool ok = false;
    int kills = qEnvironmentVariableIntValue("TESSALY_CRASH_KILLS", &ok);
    if (!ok || kills <= 0)
        kills = 12;
    auto *random = QRandomGenerator::global();
    qint64 last = checkWhole();
    // Kills that caught the writer inside a transaction leave a hot rollback
    // journal behind; the reopening connection must roll it back.
    int insideTransaction = 0;
    for (int k = 0; k < kills && !HasFailure(); ++k) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            writer(fds[1]);
        }
        close(fds[1]);
        // The kill falls after the writer's first commit, whatever the
        // machine's speed (a fixed time after its start caught the slow
        // sanitizer build before any), somewhere in the transactions after it.
        char committed = 0;
        const bool started = read(fds[0], &committed, 1) == 1;
        close(fds[0]);
        if (started)
            usleep(useconds_t(random->bounded(0, 40000)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(started) << "writer committed nothing, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself, status " << WEXITSTATUS(status);
        insideTransaction += QFile::exists(file + QStringLiteral("-journal"));

        // A generation the writer committed before the kill is kept.
        const qint64 g = checkWhole();
        EXPECT_GT(g, last);
        last = g;
    }
    // Kills fell inside the writer's transactions, not only between them.
    EXPECT_GT(insideTransaction, 0);
    RecordProperty("kills_inside_a_transaction", insideTransaction);
}
