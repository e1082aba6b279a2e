// The focus fence: a fenced window refuses the window system's focus until
// the last fence on it is lifted; a window that takes no focus of its own is
// left as it is; a window made where a fenced one was starts unfenced.

#include "support/fixture.h"

#include "platform/ui/modality.h"

#include <QWindow>

#include <memory>
#include <new>

namespace {

using FocusFenceTest = TessalyTest;

bool refusesFocus(const QWindow *w)
{
    return w->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

} // namespace

// A box over an exchange window: two fences on the main window, which takes
// the focus again only with the second lift. A wait window keeps refusing it.
TEST_F(FocusFenceTest, TheLastLiftFreesTheWindowAndAWindowWithoutFocusStaysSo)
{
    QWindow main, wait;
    wait.setFlags(Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    main.show();
    wait.show();
    ui::FocusFence byExchange(QList<QWindow *>{&main, &wait});
    {
        ui::FocusFence byBox(QList<QWindow *>{&main, &wait});
        EXPECT_TRUE(refusesFocus(&main));
        byBox.lift();
        EXPECT_TRUE(refusesFocus(&main));
        byBox.lift(); // once only
        EXPECT_TRUE(refusesFocus(&main));
    }
    EXPECT_TRUE(refusesFocus(&main));
    byExchange.lift();
    EXPECT_FALSE(refusesFocus(&main));
    EXPECT_TRUE(refusesFocus(&wait));
}

// A window closed while fenced (the export window under a box) and another
// made where it was in memory: the new one is fenced and freed as any window
// is. Its count was kept in a table of addresses, where the gone window's
// entry was still held: the new window was never fenced.
TEST_F(FocusFenceTest, AWindowMadeWhereAFencedOneWasStartsUnfenced)
{
    alignas(QWindow) unsigned char place[sizeof(QWindow)];
    auto *gone = new (place) QWindow;
    gone->show();
    ui::FocusFence kept(QList<QWindow *>{gone});
    gone->~QWindow();

    auto *there = new (place) QWindow;
    there->show();
    EXPECT_FALSE(refusesFocus(there));
    {
        ui::FocusFence fence(QList<QWindow *>{there});
        EXPECT_TRUE(refusesFocus(there));
    }
    EXPECT_FALSE(refusesFocus(there));
    kept.lift();
    EXPECT_FALSE(refusesFocus(there));
    there->~QWindow();
}
