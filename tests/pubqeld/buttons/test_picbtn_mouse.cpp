// The picture buttons under real mouse events (offscreen platform): hover,
// press, release inside and outside, hand-over from the picture, toggle mode,
// the posted click, and a disabled button.

#include "buttontest.h"
#include "support/fixture.h"

#include "platform/ui/capture.h"
#include "pubqeld/buttons/picbtn.h"
#include "pubqeld/services/nvo_tooltip.h"

#include <QCursor>
#include <QTest>
#include <QToolTip>
#include <memory>

using buttontest::border;
using buttontest::flush;

namespace {

class PicBtnMouse : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(400, 200);
    }
    void TearDown() override
    {
        ui::releaseCapture();
        host.reset();
        TessalyTest::TearDown();
    }

    template <class B>
    B *place()
    {
        auto *b = new B(host.get());
        b->Move(91, 40); // (20, 10) in pixels
        b->Resize(448, 124);
        b->of_setbutton4(QStringLiteral("..\\pic\\save16_l.bmp"), QString(QLatin1String("")),
                         QStringLiteral("..\\pic\\save16_g.bmp"), QStringLiteral("保存项目"));
        QObject::connect(b, &PictureButton::clicked, [this, b] {
            ++clicks;
            borderAtClick = border(*b);
        });
        b->show();
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        return b;
    }

    // Points in the host's pixels: on the button's own margin, on its picture,
    // on its caption, and well away from it.
    QPoint margin(const PictureButton *b) const { return b->geometry().topLeft() + QPoint(2, 2); }
    QPoint picture(const PictureButton *b) const { return b->geometry().topLeft() + b->p_btnpic->geometry().center(); }
    QPoint caption(const PictureButton *b) const { return b->geometry().topLeft() + b->st_name->geometry().center(); }
    QPoint away() const { return QPoint(300, 150); }
    // Events go in through the window, so that Qt routes them as it routes the
    // platform's (to the widget under the pointer, or to the capture holder).
    QWindow *win() const { return host->windowHandle(); }

    void click(const QPoint &at)
    {
        QTest::mousePress(win(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(win(), Qt::LeftButton, {}, at);
    }

    std::unique_ptr<QWidget> host;
    int clicks = 0;
    int borderAtClick = -1;
};

} // namespace

TEST_F(PicBtnMouse, HoverPressReleaseInsideClicksAfterTheRelease)
{
    auto *b = place<uo_picbtn>();
    QTest::mouseMove(win(), margin(b));
    EXPECT_EQ(border(*b), 1);
    EXPECT_EQ(ui::captureHolder(), b);
    // The capture is the program's own: no pointer grab of the window system.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    QTest::mouseMove(win(), margin(b) + QPoint(1, 0));
    EXPECT_EQ(border(*b), 1);

    QTest::mousePress(win(), Qt::LeftButton, {}, picture(b));
    EXPECT_EQ(border(*b), 2);
    EXPECT_EQ(b->p_btnpic->x(), b->p_btnpic->geometry().x());
    QTest::mouseRelease(win(), Qt::LeftButton, {}, picture(b));
    flush();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(borderAtClick, 1);
    EXPECT_EQ(border(*b), 1);

    QTest::mouseMove(win(), away());
    EXPECT_EQ(border(*b), 0);
    EXPECT_EQ(ui::captureHolder(), nullptr);
    EXPECT_EQ(clicks, 1);
}

// One quick move from a button onto the next: the move goes to the first,
// which holds the capture and lets it go there, and the capture tells the
// control now under the pointer, as the window system does. A click right
// there clicks the second button (it went unheard: the first toolbar click
// after 新增项目 did nothing).
TEST_F(PicBtnMouse, AClickRightAfterOneMoveFromTheNextButton)
{
    auto *a = place<uo_picbtn>();
    auto *b = place<uo_picbtn>();
    b->Move(91 + 448 + 46, 40);
    int clicksOfB = 0;
    QObject::connect(b, &PictureButton::clicked, [&clicksOfB] { ++clicksOfB; });
    QTest::mouseMove(win(), margin(a));
    QTest::mouseMove(win(), margin(a) + QPoint(1, 0));
    ASSERT_EQ(ui::captureHolder(), a);
    QTest::mouseMove(win(), picture(b));
    click(picture(b));
    flush();
    EXPECT_EQ(clicksOfB, 1);
    EXPECT_EQ(border(*a), 0);
}

// The pointer goes off before the release (a release elsewhere always comes
// after a move there): the move lays the button flat and gives the capture
// back, and the release no longer reaches the button. (A release outside that
// still reaches it is driven through the handlers in test_picbtn.)
TEST_F(PicBtnMouse, ReleaseOutsideIsNoClick)
{
    auto *b = place<uo_picbtn>();
    b->of_settogglebutton4(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("导出推荐书"));
    QTest::mouseMove(win(), margin(b));
    QTest::mousePress(win(), Qt::LeftButton, {}, margin(b));
    QTest::mouseRelease(win(), Qt::LeftButton, {}, away());
    flush();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->ib_down());
    EXPECT_EQ(border(*b), 0);
    EXPECT_EQ(ui::captureHolder(), nullptr);
    QTest::mouseMove(win(), away() + QPoint(1, 1));
    EXPECT_EQ(border(*b), 0);
}

TEST_F(PicBtnMouse, ArrivingStraightOnThePictureOrCaption)
{
    for (bool onCaption : {true, false}) {
        clicks = 0;
        SCOPED_TRACE(onCaption ? "caption" : "picture");
        auto *b = place<uo_picbtn>();
        const QPoint at = onCaption ? caption(b) : picture(b);
        QTest::mouseMove(win(), at); // the child hands over
        EXPECT_EQ(ui::captureHolder(), b);
        EXPECT_EQ(border(*b), 0);
        QTest::mouseMove(win(), at + QPoint(1, 0)); // the button's arrival
        EXPECT_EQ(border(*b), 1);
        click(at);
        flush();
        EXPECT_EQ(clicks, 1);
        QTest::mouseMove(win(), away());
        EXPECT_EQ(border(*b), 0);
        delete b;
    }
}

// A click right where the pointer arrived (no move on the button between),
// the pointer off the button in one jump and straight back onto the same
// child: the child hands the pointer over again and the second click counts.
TEST_F(PicBtnMouse, ClickedWhereItArrivedThenLeftAndBackOnTheSameChild)
{
    for (bool onCaption : {true, false}) {
        clicks = 0;
        SCOPED_TRACE(onCaption ? "caption" : "picture");
        auto *b = place<uo_picbtn>();
        const QPoint at = onCaption ? caption(b) : picture(b);
        for (int round = 1; round <= 2; ++round) {
            QTest::mouseMove(win(), at);
            EXPECT_EQ(ui::captureHolder(), b) << round;
            click(at);
            flush();
            EXPECT_EQ(clicks, round);
            QTest::mouseMove(win(), away());
            EXPECT_EQ(ui::captureHolder(), nullptr) << round;
            EXPECT_EQ(border(*b), 0) << round;
        }
        delete b;
    }
}

// The capture taken away while the pointer rests on the picture or the
// caption (a box opened and closed), and no move before the next press (X
// merged the moves off the button and back): the press hands the pointer over
// itself and the click counts (it went to the child and was lost).
TEST_F(PicBtnMouse, PressWithNoMoveSinceTheCaptureWasTakenAway)
{
    for (bool onCaption : {true, false}) {
        clicks = 0;
        SCOPED_TRACE(onCaption ? "caption" : "picture");
        auto *b = place<uo_picbtn>();
        const QPoint at = onCaption ? caption(b) : picture(b);
        QTest::mouseMove(win(), at);
        ASSERT_EQ(ui::captureHolder(), b);
        QWidget other;
        ui::setCapture(&other);
        ui::releaseCapture();
        ASSERT_EQ(ui::captureHolder(), nullptr);
        click(at);
        flush();
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(border(*b), 1);
        QTest::mouseMove(win(), away());
        EXPECT_EQ(ui::captureHolder(), nullptr);
        delete b;
    }
}

// The blue variant used to stop reacting to clicks on its picture after the
// first hover.
TEST_F(PicBtnMouse, BlueButtonClicksOnItsPictureEveryTime)
{
    auto *b = place<uo_bluepicbtn>();
    int moves = 0;
    QObject::connect(b, &uo_bluepicbtn::ue_mousemove, [&] { ++moves; });
    for (int round = 1; round <= 3; ++round) {
        QTest::mouseMove(win(), picture(b));
        QTest::mouseMove(win(), picture(b) + QPoint(1, 1));
        EXPECT_EQ(border(*b), 1) << round;
        click(picture(b));
        flush();
        EXPECT_EQ(clicks, round);
        QTest::mouseMove(win(), away());
        EXPECT_EQ(border(*b), 0);
    }
    EXPECT_GE(moves, 9);
}

TEST_F(PicBtnMouse, ToggleButtonStaysDownUntilClickedAgain)
{
    auto *b = place<uo_picbtn>();
    b->of_settogglebutton4(QStringLiteral("..\\pic\\xmgather_l.bmp"), QStringLiteral("..\\pic\\xmgather_g.bmp"),
                           QStringLiteral("..\\pic\\xmgather_g.bmp"), QStringLiteral("导入推荐书"));
    QTest::mouseMove(win(), margin(b));
    click(margin(b));
    EXPECT_TRUE(b->ib_down());
    flush();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(borderAtClick, 2);
    QTest::mouseMove(win(), away());
    EXPECT_EQ(border(*b), 2);
    EXPECT_EQ(b->BackColor(), b->vars().il_downcolor);
    QTest::mouseMove(win(), margin(b));
    EXPECT_EQ(border(*b), 2);
    click(margin(b));
    EXPECT_FALSE(b->ib_down());
    EXPECT_EQ(border(*b), 1);
    flush();
    EXPECT_EQ(clicks, 2);
    QTest::mouseMove(win(), away());
    EXPECT_EQ(border(*b), 0);
}

TEST_F(PicBtnMouse, DragOffAndBackWithTheButtonHeld)
{
    auto *b = place<uo_picbtn>();
    QTest::mouseMove(win(), margin(b));
    QTest::mousePress(win(), Qt::LeftButton, {}, margin(b));
    QTest::mouseMove(win(), away());
    EXPECT_EQ(border(*b), 0);
    EXPECT_EQ(ui::captureHolder(), nullptr);
    QTest::mouseMove(win(), away() + QPoint(5, 0)); // still off: nothing
    EXPECT_EQ(border(*b), 0);
    QTest::mouseMove(win(), margin(b));
    EXPECT_EQ(border(*b), 1);
    QTest::mouseRelease(win(), Qt::LeftButton, {}, margin(b));
    flush();
    EXPECT_EQ(clicks, 1);
}

TEST_F(PicBtnMouse, DisabledButtonNeverClicksNorChangesItsBorder)
{
    auto *b = place<uo_picbtn>();
    b->of_enable(false);
    for (const QPoint &at : {margin(b), picture(b), caption(b)}) {
        QTest::mouseMove(win(), at);
        QTest::mouseMove(win(), at + QPoint(1, 0));
        EXPECT_EQ(border(*b), 0);
        click(at);
        EXPECT_EQ(border(*b), 0);
    }
    flush();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui::captureHolder(), nullptr);
    b->of_enable(true);
    QTest::mouseMove(win(), away());
    QTest::mouseMove(win(), margin(b));
    EXPECT_EQ(border(*b), 1);
}

TEST_F(PicBtnMouse, DisablingInsideClickedLeavesNoCaptureBehind)
{
    auto *b = place<uo_picbtn>();
    QObject::connect(b, &PictureButton::clicked, b, [b] { b->of_enable(false); });
    QTest::mouseMove(win(), margin(b));
    click(margin(b));
    flush();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ui::captureHolder(), nullptr);
    EXPECT_EQ(border(*b), 0);
}

// A holder extends the button's mousemove to relay it to the tooltip service:
// the relayed message is the button's own move.
TEST_F(PicBtnMouse, HolderRelaysMovesToTheTooltip)
{
    auto *b = place<uo_picbtn>();
    nvo_tooltip tips;
    tips.of_addtool(b, QStringLiteral("保存项目数据"), 0);
    QObject::connect(b, &PictureButton::mouseMoved, b, [&tips, b] { tips.of_relaymsg(b); });
    QTest::mouseMove(win(), margin(b));
    QTest::mouseMove(win(), margin(b) + QPoint(1, 1));
    // The tip shows only while the pointer is still on the button when its
    // delay runs out; offscreen, the pointer moves only when it is set.
    QCursor::setPos(win()->mapToGlobal(margin(b) + QPoint(1, 1)));
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("保存项目数据")));
    QTest::mouseMove(win(), away());
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
}
