// The test driver inside the program: commands that arrive while it reports
// a box wait for the event loop instead of being handled inside the report.

#include "support/fixture.h"

#include "platform/ui/driver.h"
#include "platform/ui/messages.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>
#include <QUuid>

using DriverTest = TessalyTest;

namespace {
QList<QJsonObject> linesOf(QLocalSocket &s)
{
    QList<QJsonObject> out;
    while (s.canReadLine())
        out << QJsonDocument::fromJson(s.readLine()).object();
    return out;
}
} // namespace

// Handled inside the box's report, the commands' replies went out under its
// wait for the written bytes, which then saw no write of its own and held the
// program for its whole time-out; the actions they queued waited with it.
TEST_F(DriverTest, CommandsArrivingDuringABoxReportWaitForTheEventLoop)
{
    QLocalServer server;
    const QString name = QStringLiteral("tessaly-driver-") + QUuid::createUuid().toString(QUuid::Id128);
    ASSERT_TRUE(server.listen(name));
    qputenv("TESSALY_DRIVER", name.toUtf8());
    ASSERT_TRUE(ui::driver::installFromEnvironment());
    qunsetenv("TESSALY_DRIVER");
    ASSERT_TRUE(server.waitForNewConnection(5000));
    QLocalSocket *test = server.nextPendingConnection();
    ASSERT_NE(test, nullptr);

    // Two commands already on their way when the program shows a box.
    test->write("{\"id\": 1, \"cmd\": \"boxes\"}\n{\"id\": 2, \"cmd\": \"boxes\"}\n");
    ASSERT_TRUE(test->waitForBytesWritten(5000));
    ui::messageBox(QStringLiteral("t"), QStringLiteral("完成人员不能超过5个!"), ui::Icon::Exclamation, ui::Buttons::OK);

    // The box was reported, and nothing was answered under it.
    QList<QJsonObject> got;
    while (got.isEmpty() && test->waitForReadyRead(5000))
        got << linesOf(*test);
    ASSERT_FALSE(got.isEmpty());
    EXPECT_EQ(got.first().value(QStringLiteral("event")).toString(), QStringLiteral("box"));
    EXPECT_EQ(got.size(), 1) << QJsonDocument(got.last()).toJson().toStdString();

    // The event loop then answers both, in order.
    QList<int> ids;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            test->waitForReadyRead(10);
            for (const QJsonObject &o : linesOf(*test))
                if (o.contains(QStringLiteral("id")))
                    ids << o.value(QStringLiteral("id")).toInt();
            return ids.size() >= 2;
        },
        5000));
    EXPECT_EQ(ids, (QList<int>{1, 2}));
    ui::script::setEnabled(false);
}
