// The watch that tells a process still working from one that stopped: the
// waits for LibreOffice last as long as it works, however busy the machine.

#include "support/fixture.h"

#include "platform/os/workwatch.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

using WorkWatchTest = TessalyTest;

// The process started idles while the one it started below it works (as
// LibreOffice's starter waits for its office process), or idles alone.
TEST_F(WorkWatchTest, WorksWhileAProcessBelowUsesTheProcessorAndStallsWhenNoneDoes)
{
    struct Case
    {
        const char *what;
        const char *script;
        bool works;
    };
    const Case cases[] = {
        {"busy below", "sh -c 'while :; do :; done' & trap 'kill $!' TERM; wait", true},
        {"idle", "sleep 60", false},
    };
    const int stallMs = 2000;
    for (const Case &c : cases) {
        QProcess p;
        p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromLatin1(c.script)});
        ASSERT_TRUE(p.waitForStarted());
        ossys::WorkWatch watch(p.processId(), stallMs);
        bool working = true;
        QElapsedTimer t;
        t.start();
        while (working && t.elapsed() < 2 * stallMs) {
            QThread::msleep(250);
            working = watch.working();
        }
        EXPECT_EQ(working, c.works) << c.what;
        p.terminate();
        p.waitForFinished();
    }
}
