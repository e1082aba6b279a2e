// The mouse capture routed inside the program (offscreen platform, the mouse
// coming through the windows as the window system's does): the holder hears
// the mouse of every window of the program at its own coordinates, with no
// pointer grab; a press it had goes on to it until the release; a press Qt
// gave out before the capture was taken reaches the holder once.

#include "support/fixture.h"

#include "platform/ui/capture.h"

#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <memory>

namespace {

// A widget that keeps the mouse events it hears, with their positions.
class Listener : public QWidget
{
public:
    explicit Listener(QWidget *parent) : QWidget(parent) { setMouseTracking(true); }
    struct Heard
    {
        QEvent::Type type;
        QPoint at;
    };
    QList<Heard> heard;
    int count(QEvent::Type type) const
    {
        return int(std::count_if(heard.begin(), heard.end(), [type](const Heard &h) { return h.type == type; }));
    }

protected:
    void mouseMoveEvent(QMouseEvent *e) override { keep(e); }
    void mousePressEvent(QMouseEvent *e) override { keep(e); }
    void mouseReleaseEvent(QMouseEvent *e) override { keep(e); }

private:
    void keep(QMouseEvent *e)
    {
        heard.append({e->type(), e->position().toPoint()});
        e->accept();
    }
};

class CaptureTest : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        for (auto *top : {&a, &b}) {
            *top = std::make_unique<QWidget>();
            (*top)->resize(300, 200);
        }
        a->move(0, 0);
        b->move(400, 0);
        holder = new Listener(a.get());
        holder->setGeometry(20, 20, 60, 40);
        other = new Listener(b.get());
        other->setGeometry(0, 0, 300, 200);
        for (auto *top : {a.get(), b.get()}) {
            top->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
        }
    }
    void TearDown() override
    {
        ui::releaseCapture();
        a.reset();
        b.reset();
        TessalyTest::TearDown();
    }
    std::unique_ptr<QWidget> a, b;
    Listener *holder = nullptr;
    Listener *other = nullptr;
};

} // namespace

TEST_F(CaptureTest, TheHolderHearsEveryWindowOfTheProgramWithoutAGrab)
{
    ui::setCapture(holder);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    const QPoint offHolder(200, 150), inB(50, 60);
    QTest::mouseMove(a->windowHandle(), offHolder);
    QTest::mousePress(b->windowHandle(), Qt::LeftButton, {}, inB);
    QTest::mouseRelease(b->windowHandle(), Qt::LeftButton, {}, inB);
    EXPECT_TRUE(other->heard.isEmpty());
    ASSERT_FALSE(holder->heard.isEmpty());
    EXPECT_EQ(holder->heard.first().type, QEvent::MouseMove);
    EXPECT_EQ(holder->heard.first().at, holder->mapFromGlobal(a->mapToGlobal(offHolder)));
    EXPECT_EQ(holder->count(QEvent::MouseButtonPress), 1);
    EXPECT_EQ(holder->count(QEvent::MouseButtonRelease), 1);
    EXPECT_EQ(holder->heard.last().type, QEvent::MouseButtonRelease);
    EXPECT_EQ(holder->heard.last().at, holder->mapFromGlobal(b->mapToGlobal(inB)));

    // Let go, the mouse goes where the pointer is.
    const int heard = int(holder->heard.size());
    ui::releaseCapture();
    QTest::mousePress(b->windowHandle(), Qt::LeftButton, {}, inB);
    QTest::mouseRelease(b->windowHandle(), Qt::LeftButton, {}, inB);
    EXPECT_EQ(holder->heard.size(), heard);
    EXPECT_EQ(other->count(QEvent::MouseButtonPress), 1);
    EXPECT_EQ(other->count(QEvent::MouseButtonRelease), 1);
}

// The press went to the holder, which lets the capture go while the button is
// held (dragged off): the moves and the release still come to it, as to any
// widget pressed, and afterwards the mouse goes where the pointer is.
TEST_F(CaptureTest, APressOfTheHolderKeepsItsMovesUntilTheRelease)
{
    ui::setCapture(holder);
    QTest::mousePress(a->windowHandle(), Qt::LeftButton, {}, QPoint(30, 30));
    ui::releaseCapture();
    QTest::mouseMove(a->windowHandle(), QPoint(200, 150));
    QTest::mouseRelease(a->windowHandle(), Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(holder->count(QEvent::MouseButtonPress), 1);
    EXPECT_GE(holder->count(QEvent::MouseMove), 1);
    EXPECT_EQ(holder->count(QEvent::MouseButtonRelease), 1);
    const int heard = int(holder->heard.size());
    QTest::mousePress(b->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(b->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(holder->heard.size(), heard);
    EXPECT_EQ(other->count(QEvent::MouseButtonPress), 1);
}

// A press Qt gave to a widget before it took the capture: the widget hears
// the release once, and the next press goes where the pointer is.
TEST_F(CaptureTest, APressGivenOutBeforeTheCaptureIsReleasedOnce)
{
    struct Taker : Listener
    {
        using Listener::Listener;
        void mousePressEvent(QMouseEvent *e) override
        {
            Listener::mousePressEvent(e);
            ui::setCapture(this);
        }
    };
    auto *taker = new Taker(a.get());
    taker->setGeometry(100, 100, 50, 50);
    taker->show();
    QTest::mousePress(a->windowHandle(), Qt::LeftButton, {}, QPoint(110, 110));
    ASSERT_EQ(ui::captureHolder(), taker);
    QTest::mouseMove(a->windowHandle(), QPoint(250, 20));
    QTest::mouseRelease(a->windowHandle(), Qt::LeftButton, {}, QPoint(250, 20));
    EXPECT_EQ(taker->count(QEvent::MouseButtonRelease), 1);
    EXPECT_GE(taker->count(QEvent::MouseMove), 1);
    ui::releaseCapture();
    QTest::mousePress(b->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(b->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(other->count(QEvent::MouseButtonPress), 1);
    EXPECT_EQ(other->count(QEvent::MouseButtonRelease), 1);
    EXPECT_EQ(taker->count(QEvent::MouseButtonPress), 1);
}
