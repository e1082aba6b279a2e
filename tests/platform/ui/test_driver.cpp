// The test driver inside the program: commands that arrive while it reports
// a box wait for the event loop instead of being handled inside the report.

#include "support/fixture.h"

#include "platform/datawindow/control/dwcontrol.h"
#include "platform/datawindow/definition.h"
#include "platform/ui/driver.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QTest>
#include <QUuid>
#include <QWidget>

using DriverTest = TessalyTest;

namespace {
QList<QJsonObject> linesOf(QLocalSocket &s)
{
    QList<QJsonObject> out;
    while (s.canReadLine())
        out << QJsonDocument::fromJson(s.readLine()).object();
    return out;
}

// The driver installed in this process, connected to a socket of the test;
// the test keeps the driver and frees it (before the server).
QLocalSocket *connectDriver(QLocalServer &server, std::unique_ptr<QObject> &driver)
{
    const QString name = QStringLiteral("tessaly-driver-") + QUuid::createUuid().toString(QUuid::Id128);
    if (!server.listen(name))
        return nullptr;
    qputenv("TESSALY_DRIVER", name.toUtf8());
    driver = ui::driver::installFromEnvironment();
    qunsetenv("TESSALY_DRIVER");
    return driver && server.waitForNewConnection(5000) ? server.nextPendingConnection() : nullptr;
}

// One command and its reply, the event loop running meanwhile.
QJsonObject command(QLocalSocket &test, QJsonObject request)
{
    static int id = 100;
    request.insert(QStringLiteral("id"), ++id);
    test.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    QJsonObject reply;
    const bool answered = QTest::qWaitFor(
        [&] {
            test.waitForReadyRead(10);
            for (const QJsonObject &o : linesOf(test))
                if (o.value(QStringLiteral("id")).toInt() == id)
                    reply = o;
            return !reply.isEmpty();
        },
        5000);
    return answered ? reply : QJsonObject();
}
} // namespace

// Handled inside the box's report, the commands' replies went out under its
// wait for the written bytes, which then saw no write of its own and held the
// program for its whole time-out; the actions they queued waited with it.
TEST_F(DriverTest, CommandsArrivingDuringABoxReportWaitForTheEventLoop)
{
    QLocalServer server;
    std::unique_ptr<QObject> driver;
    QLocalSocket *test = connectDriver(server, driver);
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

// A window of the window base placed inside its owner is named like a
// top-level one, and what the screen shows at a point is told by the control
// it belongs to, a box blocking it: the desktop tests read pages and their
// place on the screen whether a page is a window of its own or not.
TEST_F(DriverTest, WindowInsideItsOwnerFoundAndShownAtItsPlace)
{
    QLocalServer server;
    std::unique_ptr<QObject> driver;
    QLocalSocket *test = connectDriver(server, driver);
    ASSERT_NE(test, nullptr);
    QWidget owner;
    owner.setObjectName(QStringLiteral("w_owner"));
    owner.setGeometry(0, 0, 400, 300);
    auto *page = new Window;
    page->setObjectName(QStringLiteral("w_page"));
    page->setGeometry(100, 100, 200, 100);
    page->placeInside(&owner);
    auto *field = new QWidget(page);
    field->setObjectName(QStringLiteral("dw_work"));
    field->setGeometry(10, 10, 50, 20);
    page->setFocusProxy(field);
    field->setFocusPolicy(Qt::StrongFocus);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    field->setFocus();

    const QJsonObject got = command(
        *test, {{QStringLiteral("cmd"), QStringLiteral("get")}, {QStringLiteral("window"), QStringLiteral("w_page")}});
    EXPECT_TRUE(got.value(QStringLiteral("ok")).toBool())
        << got.value(QStringLiteral("error")).toString().toStdString();
    EXPECT_EQ(got.value(QStringLiteral("focused")).toString(), QStringLiteral("QWidget dw_work"));
    const QPoint at = field->mapToGlobal(field->rect().center());
    const auto shownAt = [&](const QPoint &point, const QString &path) {
        return command(*test, {{QStringLiteral("cmd"), QStringLiteral("at")},
                               {QStringLiteral("x"), point.x()},
                               {QStringLiteral("y"), point.y()},
                               {QStringLiteral("window"), QStringLiteral("w_page")},
                               {QStringLiteral("path"), path}});
    };
    EXPECT_TRUE(shownAt(at, QStringLiteral("dw_work")).value(QStringLiteral("reached")).toBool());
    EXPECT_TRUE(shownAt(at, QString()).value(QStringLiteral("within")).toBool());
    EXPECT_FALSE(shownAt(owner.mapToGlobal(QPoint(20, 20)), QString()).value(QStringLiteral("within")).toBool());

    // A modal window elsewhere blocks the click, and the page is still shown.
    QWidget modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.setGeometry(500, 500, 50, 50);
    modal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&modal));
    const QJsonObject blocked = shownAt(at, QStringLiteral("dw_work"));
    EXPECT_TRUE(blocked.value(QStringLiteral("within")).toBool());
    EXPECT_FALSE(blocked.value(QStringLiteral("reached")).toBool());
}

// A question about a cell of a column the data window lacks is the test's
// mistake: it is answered with an error, and the driver answers the next
// question. The data window's runtime error went out of the driver's handler
// to the program's error box, which held it: no question was answered again.
TEST_F(DriverTest, AQuestionTheDataWindowCannotAnswerIsAnErrorNotABox)
{
    QLocalServer server;
    std::unique_ptr<QObject> driver;
    QLocalSocket *test = connectDriver(server, driver);
    ASSERT_NE(test, nullptr);
    QWidget host;
    host.setObjectName(QStringLiteral("w_host"));
    auto *dw = new dw::DataWindow(&host);
    dw->setObjectName(QStringLiteral("dw_work"));
    dw->setGeometry(0, 0, 300, 100);
    QString err;
    const dw::Definition def = dw::Definition::fromJson(R"json({ "name": "d_one", "presentation": "freeform",
      "columns": [ { "name": "one", "dbname": "T.ONE", "type": "char(10)", "tabsequence": 10,
                     "x": 8, "y": 4, "width": 200, "height": 64 } ] })json",
                                                        &err);
    ASSERT_TRUE(def.isValid()) << err.toStdString();
    dw->dataStore()->setDefinition(def);
    ASSERT_EQ(dw->insertRow(0), 1);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    const auto cell = [&](int column) {
        return command(*test, {{QStringLiteral("cmd"), QStringLiteral("get")},
                               {QStringLiteral("window"), QStringLiteral("w_host")},
                               {QStringLiteral("path"), QStringLiteral("dw_work")},
                               {QStringLiteral("row"), 1},
                               {QStringLiteral("column"), column}});
    };
    EXPECT_TRUE(cell(1).value(QStringLiteral("ok")).toBool());
    for (const int column : {2, 30, 0, -1}) {
        const QJsonObject got = cell(column);
        ASSERT_FALSE(got.isEmpty()) << "column " << column << ": no answer";
        EXPECT_FALSE(got.value(QStringLiteral("ok")).toBool()) << "column " << column;
    }
    EXPECT_TRUE(
        command(*test, {{QStringLiteral("cmd"), QStringLiteral("focus")}}).value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A multi-line editor with the keys is on the screen: its viewport fills it,
// and Qt's visible region takes away opaque children, so it was never seen.
TEST_F(DriverTest, AMultiLineEditorWithTheKeysIsShown)
{
    QLocalServer server;
    std::unique_ptr<QObject> driver;
    QLocalSocket *test = connectDriver(server, driver);
    ASSERT_NE(test, nullptr);
    QWidget host;
    host.setObjectName(QStringLiteral("w_host"));
    host.setGeometry(0, 0, 300, 200);
    auto *edit = new QPlainTextEdit(&host);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setGeometry(10, 10, 200, 80);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));

    const QJsonObject got = command(*test, {{QStringLiteral("cmd"), QStringLiteral("focus")}});
    EXPECT_TRUE(got.value(QStringLiteral("shown")).toBool()) << QJsonDocument(got).toJson().toStdString();
    const QJsonObject g = got.value(QStringLiteral("geometry")).toObject();
    EXPECT_EQ(QSize(g.value(QStringLiteral("width")).toInt(), g.value(QStringLiteral("height")).toInt()),
              QSize(200, 80));
}
