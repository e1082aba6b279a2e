// Zip error texts and window placement.

#include "support/fixture.h"

#include "platform/core/units.h"
#include "pubqeld/services/windowplacement.h"
#include "pubqeld/services/ziperror.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

TEST(ZipError, Texts)
{
    struct Case
    {
        std::optional<int> code;
        const char *text;
    };
    // Listed codes map to fixed texts; any other code, 0 and negatives included, gets the general
    // text with the code appended.
    const Case cases[] = {
        {100, "没有找到项目数据文件"},
        {110, "项目数据文件格式不正确"},
        {120, "没有足够的内存"},
        {140, "没有找到有关数据文件"},
        {150, "没有足够的磁盘空间"},
        {190, "非法中止操作"},
        {290, "项目数据不能成功读取(可能文件被损坏)"},
        {300, "项目数据不能成功写入(可能写保护或磁盘损坏)"},
        {130, "出现不可预料的错误:错误代码130"},
        {0, "出现不可预料的错误:错误代码0"},
        {-1, "出现不可预料的错误:错误代码-1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(uf_getziperror(c.code), QString::fromUtf8(c.text)) << *c.code;
    // With no code at all the answer is a null string, not the general text.
    EXPECT_TRUE(uf_getziperror(std::nullopt).isNull());
}

TEST(WindowPlacement, CentredPosition)
{
    struct Case
    {
        QSize usable, window;
        QPoint expected;
    };
    // x is (usable width - window width) / 2 and y the same from the heights, with the fraction
    // dropped. A window at least as large as the usable area along an axis is placed at 1 on that
    // axis, never at 0 or below.
    const Case cases[] = {
        {{1000, 800}, {401, 200}, {299, 300}}, // 500 - 200.5 = 299.5 -> 299
        {{1001, 800}, {400, 200}, {300, 300}}, // 500.5 - 200 = 300.5 -> 300
        {{1000, 800}, {400, 800}, {300, 1}},   // as tall as the screen: y is 1
        {{1000, 800}, {1200, 100}, {1, 350}},  // wider than the screen: x is 1
    };
    for (const Case &c : cases)
        EXPECT_EQ(placement::centredPosition(c.usable, c.window), c.expected);
}

TEST(WindowPlacement, StripComesOffTheHeight)
{
    // The usable area is the screen less a 28-pixel strip off the height: 768 - 28 = 740, and the
    // width is unchanged.
    EXPECT_EQ(placement::usablePixels(QSize(1024, 768)), QSize(1024, 740));
}

TEST_F(TessalyTest, CentringIsExactToThePixel)
{
    // Computed through layout units the position rounded twice and came out
    // a pixel off (a 401-pixel window one to the right; a window wider than
    // the screen at 0 instead of 1).
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The expected positions come from the primary screen's full size less the same 28-pixel
    // strip, so the test holds on any screen. On 1920x1080 the 401x300 window lands at (1519 / 2,
    // 752 / 2) = (759, 376).
    const QSize s = screen->geometry().size();
    struct Case
    {
        QSize window;
        QPoint expected;
    };
    const Case cases[] = {
        {{401, 300}, {(s.width() - 401) / 2, (s.height() - 28 - 300) / 2}},
        {{s.width() + 10, 101}, {1, (s.height() - 28 - 101) / 2}},
        {{301, s.height()}, {(s.width() - 301) / 2, 1}},
    };
    for (const Case &c : cases) {
        QWidget w;
        w.resize(c.window);
        ASSERT_EQ(uf_movewndtocenter(&w), 1);
        EXPECT_EQ(w.pos(), c.expected) << c.window.width() << "x" << c.window.height();
    }
    QWidget w;
    // Maximising fills the usable area from the origin: the full width and the height less 28.
    ASSERT_EQ(uf_makewndmax(&w), 1);
    EXPECT_EQ(w.geometry(), QRect(0, 0, s.width(), s.height() - 28));
}

TEST_F(TessalyTest, MoveToCentreShowsHiddenWindow)
{
    QWidget w;
    w.resize(300, 200);
    ASSERT_FALSE(w.isVisible());
    // Centring a hidden window also shows it, and it still returns 1.
    EXPECT_EQ(uf_movewndtocenter(&w), 1);
    EXPECT_TRUE(w.isVisible());
    // A null window gives -1 rather than raising the runtime error.
    EXPECT_EQ(uf_movewndtocenter(nullptr), -1);
    EXPECT_EQ(uf_makewndmax(&w), 1);
    EXPECT_EQ(w.geometry().topLeft(), QPoint(0, 0));
}
