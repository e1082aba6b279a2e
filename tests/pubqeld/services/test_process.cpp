// The process runner.

#include "support/fixture.h"

#include "pubqeld/services/nvo_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QWidget>

#include <csignal>

namespace {

// Whether a process with this id exists, zombies included.
bool processExists(qint64 pid)
{
    return QFile::exists(QStringLiteral("/proc/%1").arg(pid));
}

} // namespace

TEST_F(TessalyTest, ProcessRunsAndIsReaped)
{
    nvo_process p;
    EXPECT_FALSE(p.of_isrunning());
    EXPECT_FALSE(p.of_terminate());
    EXPECT_GE(p.of_wait(), 0); // nothing to wait for: never -1

    // The command line is an argument list: the quotes group, nothing is
    // interpreted by a shell.
    const QString out = env->root() + QStringLiteral("/out.txt");
    ASSERT_TRUE(p.of_run(QStringLiteral("touch \"%1\" ; $HOME").arg(out), false));
    const qint64 pid = p.processId();
    p.il_timeout = 5;
    p.il_interval = 10;
    EXPECT_GE(p.of_wait(), 0);
    EXPECT_FALSE(p.of_isrunning());
    EXPECT_EQ(p.processId(), 0);
    EXPECT_TRUE(QFile::exists(out));
    EXPECT_TRUE(QFile::exists(QStringLiteral(";"))); // in the current folder
    EXPECT_TRUE(QFile::exists(QStringLiteral("$HOME")));
    EXPECT_FALSE(processExists(pid)); // reaped, no zombie

    EXPECT_FALSE(p.of_run(QStringLiteral("/no/such/program"), false));
    EXPECT_FALSE(p.of_run(QString(), false));
    EXPECT_FALSE(p.of_isrunning());
}

TEST_F(TessalyTest, ProcessOneAtATimeAndTerminate)
{
    nvo_process p;
    ASSERT_TRUE(p.of_run(QStringLiteral("sleep 30"), false));
    const qint64 first = p.processId();
    EXPECT_FALSE(p.of_run(QStringLiteral("sleep 30"), true)); // the first still runs
    EXPECT_EQ(p.processId(), first);
    EXPECT_TRUE(p.of_isrunning());

    EXPECT_TRUE(p.of_terminate());
    EXPECT_EQ(p.processId(), 0);
    EXPECT_FALSE(processExists(first));
    EXPECT_FALSE(p.of_terminate());

    // After the watched process ended the next run needs no other call.
    ASSERT_TRUE(p.of_run(QStringLiteral("true"), false));
    QThread::msleep(200);
    EXPECT_FALSE(p.of_terminate()); // it had ended already
    EXPECT_TRUE(p.of_run(QStringLiteral("sleep 30"), false));
    EXPECT_TRUE(p.of_terminate());
}

TEST_F(TessalyTest, ProcessWaitTimesOut)
{
    nvo_process p;
    ASSERT_TRUE(p.of_run(QStringLiteral("sleep 30"), false));
    p.il_timeout = 0; // no waiting at all
    EXPECT_EQ(p.of_wait(), -1);
    EXPECT_TRUE(p.of_isrunning());

    p.il_timeout = 1;
    p.il_interval = 50;
    p.ib_terminate = true;
    const qint64 pid = p.processId();
    EXPECT_EQ(p.of_wait(), -1);
    EXPECT_FALSE(p.of_isrunning());
    EXPECT_FALSE(processExists(pid));
}

TEST_F(TessalyTest, ProcessOutlivingTheObjectIsReaped)
{
    qint64 pid = 0;
    {
        nvo_process p;
        ASSERT_TRUE(p.of_run(QStringLiteral("sleep 0.2"), false));
        pid = p.processId();
    }
    EXPECT_TRUE(processExists(pid)); // not terminated
    QElapsedTimer t;
    t.start();
    while (processExists(pid) && t.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_FALSE(processExists(pid));
}

TEST_F(TessalyTest, ProcessFindWindow)
{
    nvo_process p;
    QWidget w;
    w.setWindowTitle(QStringLiteral("Tessaly"));
    EXPECT_NE(p.of_findwindow(QStringLiteral("Tessaly")), 0u);
    EXPECT_EQ(p.of_findwindow(QStringLiteral("no such window")), 0u);
}
