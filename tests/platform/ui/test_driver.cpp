// The test driver's input, in process: keys reach an open drop-down list as
// the window system gives them to it, and the pointer reaches a part inside
// a control across the control's own edge.

#include "support/fixture.h"

#include "platform/ui/driver.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QTest>

namespace {

// The program side connects once per process; the test answers from the
// same thread, so every wait runs the event loop.
class DriverTest : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        static QLocalServer *server = nullptr;
        if (!server) {
            server = new QLocalServer;
            const QString name = QStringLiteral("tessaly-driver-test-%1").arg(QCoreApplication::applicationPid());
            QLocalServer::removeServer(name);
            ASSERT_TRUE(server->listen(name));
            qputenv("TESSALY_DRIVER", name.toUtf8());
            ASSERT_TRUE(ui::driver::installFromEnvironment());
            ASSERT_TRUE(QTest::qWaitFor([] { return server->hasPendingConnections(); }, 5000));
            s_link = server->nextPendingConnection();
        }
        ASSERT_NE(s_link, nullptr);
    }

    // A command; its reply (the actions it queues have run when it returns).
    QJsonObject call(QJsonObject request)
    {
        request.insert(QStringLiteral("id"), ++s_id);
        s_link->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        s_link->flush();
        QJsonObject reply;
        (void)QTest::qWaitFor([&] {
            while (s_link->canReadLine()) {
                const QJsonObject o = QJsonDocument::fromJson(s_link->readLine()).object();
                if (o.value(QStringLiteral("id")).toInt() == s_id)
                    reply = o;
            }
            return !reply.isEmpty();
        }, 5000);
        QTest::qWait(50);
        return reply;
    }

    static inline QLocalSocket *s_link = nullptr;
    static inline int s_id = 0;
};

// A control that notes where the pointer moved over it.
class Control : public QWidget
{
public:
    QList<QPoint> moves;
    QStringList order;

protected:
    void mouseMoveEvent(QMouseEvent *e) override
    {
        moves << e->position().toPoint();
        order << QStringLiteral("control move");
    }
};

class Part : public QLabel
{
public:
    explicit Part(QStringList &order, QWidget *parent) : QLabel(QStringLiteral("标题"), parent), m_order(order) {}

protected:
    void mousePressEvent(QMouseEvent *) override { m_order << QStringLiteral("part press"); }
    QStringList &m_order;
};

} // namespace

TEST_F(DriverTest, KeysGoToTheOpenDropDownList)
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
    ASSERT_TRUE(open.value(QStringLiteral("ok")).toBool()) << open.value(QStringLiteral("error")).toString().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, 5000));
    // A data window hands the focus to its cell's editor after the click,
    // the list staying open.
    combo->setFocus();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);

    EXPECT_TRUE(call({{QStringLiteral("cmd"), QStringLiteral("key")}, {QStringLiteral("key"), QStringLiteral("Down")}})
                    .value(QStringLiteral("ok"))
                    .toBool());
    EXPECT_TRUE(call({{QStringLiteral("cmd"), QStringLiteral("key")}, {QStringLiteral("key"), QStringLiteral("Return")}})
                    .value(QStringLiteral("ok"))
                    .toBool());
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000));
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(combo->currentIndex(), 1);
}

TEST_F(DriverTest, APartInsideAControlIsReachedAcrossTheControlsEdge)
{
    QWidget page;
    page.setObjectName(QStringLiteral("w_parts"));
    page.resize(200, 100);
    auto *control = new Control;
    control->setParent(&page);
    control->setObjectName(QStringLiteral("uo_button"));
    control->setGeometry(10, 10, 120, 60);
    control->setMouseTracking(true);   // hears the pointer without a button down
    auto *part = new Part(control->order, control);
    part->setGeometry(20, 20, 80, 20);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    const QJsonObject r = call({{QStringLiteral("cmd"), QStringLiteral("click")},
                                {QStringLiteral("window"), QStringLiteral("w_parts")},
                                {QStringLiteral("path"), QStringLiteral("uo_button")}});
    ASSERT_TRUE(r.value(QStringLiteral("ok")).toBool()) << r.value(QStringLiteral("error")).toString().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return control->order.contains(QStringLiteral("part press")); }, 5000));
    // The pointer came over the control's left edge at the part's height
    // before the press reached the part.
    ASSERT_FALSE(control->moves.isEmpty());
    EXPECT_EQ(control->moves.first(), QPoint(0, control->rect().center().y()));
    EXPECT_EQ(control->order.first(), QStringLiteral("control move"));
}
