// The test driver's keys, in process: they reach an open drop-down list as
// the window system gives them to it.

#include "support/fixture.h"

#include "platform/ui/driver.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>

namespace {

// The program side connects at each test's start and goes at its end; the
// test answers from the same thread, so every wait runs the event loop.
class DriverKeysTest : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        const QString name = QStringLiteral("tessaly-driver-keys-%1").arg(QCoreApplication::applicationPid());
        QLocalServer::removeServer(name);
        ASSERT_TRUE(m_server.listen(name));
        qputenv("TESSALY_DRIVER", name.toUtf8());
        m_driver = ui::driver::installFromEnvironment();
        qunsetenv("TESSALY_DRIVER");
        ASSERT_TRUE(m_driver);
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_server.hasPendingConnections(); }, 5000));
        m_link = m_server.nextPendingConnection();
        ASSERT_NE(m_link, nullptr);
    }
    // The test frees what it installed: the driver, then the server with
    // its end of the link.
    void TearDown() override
    {
        m_driver.reset();
        m_server.close();
        TessalyTest::TearDown();
    }

    // A command; its reply (the actions it queues have run when it returns).
    QJsonObject call(QJsonObject request)
    {
        request.insert(QStringLiteral("id"), ++m_id);
        m_link->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        m_link->flush();
        QJsonObject reply;
        (void)QTest::qWaitFor(
            [&] {
                while (m_link->canReadLine()) {
                    const QJsonObject o = QJsonDocument::fromJson(m_link->readLine()).object();
                    if (o.value(QStringLiteral("id")).toInt() == m_id)
                        reply = o;
                }
                return !reply.isEmpty();
            },
            5000);
        QTest::qWait(50);
        return reply;
    }

    QLocalServer m_server;
    std::unique_ptr<QObject> m_driver;
    QLocalSocket *m_link = nullptr; // the server's
    int m_id = 0;
};

} // namespace

TEST_F(DriverKeysTest, KeysGoToTheOpenDropDownList)
{
    // A page of the program: a frameless tool window owned by the main
    // window, a cell's list inside it.
    QWidget main;
    main.setObjectName(QStringLiteral("w_main"));
    main.resize(400, 300);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QWidget page(&main, Qt::Tool | Qt::FramelessWindowHint);
    page.setObjectName(QStringLiteral("w_droplist"));
    auto *combo = new QComboBox(&page);
    combo->setObjectName(QStringLiteral("cb_kind"));
    combo->addItems({QStringLiteral("发明专利权"), QStringLiteral("计算机软件著作权"), QStringLiteral("其他")});
    int activated = -1;
    QObject::connect(combo, &QComboBox::activated, combo, [&](int i) { activated = i; });
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Opened by the mouse, as the user opens it.
    const QJsonObject open = call({{QStringLiteral("cmd"), QStringLiteral("click")},
                                   {QStringLiteral("window"), QStringLiteral("w_droplist")},
                                   {QStringLiteral("path"), QStringLiteral("cb_kind")},
                                   {QStringLiteral("x"), 10},
                                   {QStringLiteral("y"), 5}});
    ASSERT_TRUE(open.value(QStringLiteral("ok")).toBool())
        << open.value(QStringLiteral("error")).toString().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, 5000));
    // A data window hands the focus to its cell's editor after the click,
    // the list staying open.
    combo->setFocus();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);

    EXPECT_TRUE(call({{QStringLiteral("cmd"), QStringLiteral("key")}, {QStringLiteral("key"), QStringLiteral("Down")}})
                    .value(QStringLiteral("ok"))
                    .toBool());
    EXPECT_TRUE(
        call({{QStringLiteral("cmd"), QStringLiteral("key")}, {QStringLiteral("key"), QStringLiteral("Return")}})
            .value(QStringLiteral("ok"))
            .toBool());
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000));
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(combo->currentIndex(), 1);
}
