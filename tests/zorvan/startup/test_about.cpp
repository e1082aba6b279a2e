// The about window: centred, closed by its timer or by a click on the picture.

#include "support/fixture.h"

#include "platform/ui/picture.h"
#include "zorvan/startup/w_about.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>

using AboutTest = TessalyTest;

namespace {
// Pumps events in 20 ms slices until the window reports itself closed, is destroyed, or the budget
// runs out; a destroyed window counts as closed, so a window deleted on close still passes.
bool waitClosed(Window *w, int budgetMs)
{
    // The guarded pointer turns null if the window is destroyed while events run, so it is never
    // read after deletion.
    QPointer<Window> p(w);
    QElapsedTimer t;
    t.start();
    while (p && !p->isClosed() && t.elapsed() < budgetMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !p || p->isClosed();
}
} // namespace

TEST_F(AboutTest, OpensWithItsTenSecondTimerAndClosesOnItsTick)
{
    w_about *w = windows::open<w_about>();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->timerIntervalMs(), 10000);
    EXPECT_FALSE(w->isClosed());
    // The tick itself, without waiting ten seconds.
    w->Timer(0.01);
    EXPECT_TRUE(waitClosed(w, 5000));
}

TEST_F(AboutTest, AClickOnThePictureClosesAtOnceAndEndsTheTimer)
{
    w_about *w = windows::open<w_about>();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The release carries no held buttons, as a real click ends; both events are sent so the
    // picture sees a whole click.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the checks below need no event loop.
    QCoreApplication::sendEvent(w->p_about, &press);
    QCoreApplication::sendEvent(w->p_about, &release);
    EXPECT_TRUE(w->isClosed());
    EXPECT_FALSE(w->timerActive());
}

TEST_F(AboutTest, ShowsTheAboutPicture)
{
    // The picture has to be in the environment's picture folder before the window opens, since it
    // is read when the window is created.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSALY_BINARY_DIR "/installation/pic/aboutbox.png"),
                            env->picFolder() + QStringLiteral("/aboutbox.png")));
    w_about *w = windows::open<w_about>();
    EXPECT_FALSE(w->p_about->pixmap().isNull());
    w->close();
}
