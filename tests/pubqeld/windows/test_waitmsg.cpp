// The wait and load message windows and uf_showmsg / uf_closemsg.

#include "support/fixture.h"

#include "platform/ui/messages.h"
#include "pubqeld/windows/waitmsg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>

// The wait window is kept between its openings: each test starts without one.
class WaitMsgTest : public TessalyTest
{
protected:
    void TearDown() override
    {
        delete windows::var<w_wait_msg>().data();
        TessalyTest::TearDown();
    }
};

namespace {

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool hourglass()
{
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

} // namespace

TEST_F(WaitMsgTest, ShowTwiceKeepsOneWindowWithTheSecondTextNotCentredAgain)
{
    uf_showmsg(QStringLiteral("正在生成项目推荐书，请稍候..."));
    w_wait_msg *w = windows::var<w_wait_msg>().data();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(hourglass());
    EXPECT_EQ(w->st_msg->text(), QStringLiteral("正在生成项目推荐书，请稍候..."));
    w->move(3, 4);
    uf_showmsg(QStringLiteral("正在导入项目: 甲"));
    EXPECT_EQ(windows::var<w_wait_msg>().data(), w);
    EXPECT_EQ(w->st_msg->text(), QStringLiteral("正在导入项目: 甲"));
    EXPECT_EQ(w->pos(), QPoint(3, 4));
    uf_closemsg();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(hourglass());
    flushDeletes();
    // Closed, the window is kept for its next opening, which centres it again.
    EXPECT_EQ(windows::find(QStringLiteral("w_wait_msg")), nullptr);
    uf_showmsg(QStringLiteral("正在导入项目: 乙"));
    EXPECT_EQ(windows::var<w_wait_msg>().data(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->st_msg->text(), QStringLiteral("正在导入项目: 乙"));
    EXPECT_NE(w->pos(), QPoint(3, 4));
    EXPECT_EQ(w->timerIntervalMs(), 500);
    uf_closemsg();
}

TEST_F(WaitMsgTest, NullOrEmptyTextShowsNoMessageButTheHourglass)
{
    for (const QString &t : {QString(), QString(QStringLiteral(""))}) {
        uf_showmsg(t);
        EXPECT_TRUE(windows::var<w_wait_msg>()->st_msg->text().isEmpty());
        EXPECT_TRUE(hourglass());
        uf_closemsg();
        flushDeletes();
    }
}

namespace {
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
} // namespace

TEST_F(WaitMsgTest, TheMessageIsPaintedBeforeTheCallReturns)
{
    // The caller's long work starts right after: the text must already be on
    // the screen, not waiting for the next return to the event loop.
    PaintCounter counter;
    uf_showmsg(QStringLiteral("正在导入项目: 甲"));
    w_wait_msg *w = windows::var<w_wait_msg>().data();
    w->st_msg->installEventFilter(&counter);
    uf_showmsg(QStringLiteral("正在导入项目: 乙"));
    EXPECT_GE(counter.paints, 1);
    w->st_msg->removeEventFilter(&counter);
    uf_closemsg();
    flushDeletes();
}

TEST_F(WaitMsgTest, CloseWithoutWindowOnlySetsTheArrow)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    uf_closemsg();
    EXPECT_FALSE(hourglass());
    EXPECT_TRUE(ui::script::boxes().isEmpty()); // no runtime error reported
}

// Shown again right after it closed, the window stays on the screen with the
// new text once the event loop has run (nothing deletes it under the opener).
TEST_F(WaitMsgTest, ShowRightAfterCloseStaysShown)
{
    uf_showmsg(QStringLiteral("一"));
    uf_closemsg();
    uf_showmsg(QStringLiteral("二"));
    flushDeletes();
    QPointer<w_wait_msg> second = windows::var<w_wait_msg>();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(second->isClosed());
    EXPECT_EQ(second->st_msg->text(), QStringLiteral("二"));
    uf_closemsg();
}

TEST_F(WaitMsgTest, WaitWindowStaysOnTopWithoutTakingTheFocusAndReassertsEveryHalfSecond)
{
    uf_showmsg(QStringLiteral("请稍候"));
    w_wait_msg *w = windows::var<w_wait_msg>().data();
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(w->timerIntervalMs(), 500);
    uf_closemsg();
    EXPECT_FALSE(w->timerActive());
    flushDeletes();
}

TEST_F(WaitMsgTest, LoadWindowsAreCentredAndNotOnTop)
{
    // Without a page turner: shown, nothing else.
    w_loadsys *sys = windows::open<w_loadsys>();
    EXPECT_TRUE(sys->isVisible());
    EXPECT_FALSE(sys->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(sys->st_msg->text().isEmpty());
    sys->close();
    w_load_msg *load = windows::open<w_load_msg>();
    EXPECT_TRUE(load->isVisible());
    EXPECT_FALSE(load->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    load->close();
    flushDeletes();
}
