// The transparent bitmap painter.

#include "support/fixture.h"

#include "platform/core/runtime.h"
#include "pubqeld/services/nvo_transparent.h"

#include <QPainter>

namespace {

// A control that paints a red square on blue.
class Swatch : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 255));
        p.fillRect(QRect(5, 5, 10, 10), QColor(255, 0, 0));
    }
};

class TransparentTest : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        window.resize(100, 60);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(0, 200, 0));
        window.setPalette(pal);
        window.setAutoFillBackground(true);
        a = new Swatch(&window);
        a->setGeometry(10, 10, 20, 20);
        b = new Swatch(&window);
        b->setGeometry(20, 20, 20, 20);
    }

    static QImage shown(const stru_transparent &e) { return e.bitmap.toImage().convertToFormat(QImage::Format_RGB32); }

    QWidget window;
    Swatch *a = nullptr;
    Swatch *b = nullptr;
    const qint64 blue = 255 * 65536;
};

} // namespace

TEST_F(TransparentTest, TheColourShowsTheWindowBehind)
{
    nvo_transparent painter;
    EXPECT_EQ(painter.of_drawtransparent(a, blue), 1);
    ASSERT_EQ(painter.istr_transparent().size(), 1);
    const stru_transparent &e = painter.istr_transparent()[0];
    EXPECT_TRUE(a->isHidden());
    EXPECT_EQ((QList<int>{e.x, e.y, e.width, e.height}), (QList<int>{10, 10, 20, 20}));
    const QImage img = shown(e);
    EXPECT_EQ(img.pixelColor(0, 0), QColor(0, 200, 0)); // blue became the window's green
    EXPECT_EQ(img.pixelColor(8, 8), QColor(255, 0, 0)); // red stays
    // The composition is shown on the window at the control's place.
    ASSERT_TRUE(e.shown);
    EXPECT_EQ(e.shown->geometry(), QRect(10, 10, 20, 20));
    EXPECT_FALSE(e.shown->isHidden());
}

TEST_F(TransparentTest, ColourEverywhereOrNowhere)
{
    nvo_transparent painter;
    // A colour the control does not have: its own image, opaque.
    painter.of_drawtransparent(a, 0x123456);
    EXPECT_EQ(shown(painter.istr_transparent()[0]).pixelColor(0, 0), QColor(0, 0, 255));
    // A control made only of the colour: the window's background.
    QWidget plain(&window);
    plain.setGeometry(50, 10, 10, 10);
    plain.setAutoFillBackground(true);
    QPalette pal = plain.palette();
    pal.setColor(QPalette::Window, QColor(9, 9, 9));
    plain.setPalette(pal);
    painter.of_drawtransparent(&plain, 9 + 9 * 256 + 9 * 65536);
    const QImage img = shown(painter.istr_transparent()[1]);
    EXPECT_EQ(img.pixelColor(0, 0), QColor(0, 200, 0));
    EXPECT_EQ(img.pixelColor(9, 9), QColor(0, 200, 0));
}

TEST_F(TransparentTest, RegistrationRules)
{
    nvo_transparent painter;
    QWidget orphan;
    EXPECT_EQ(painter.of_drawtransparent(&orphan, blue), -1);
    EXPECT_TRUE(painter.istr_transparent().isEmpty());
    EXPECT_EQ(painter.of_drawtransparent(a, blue), 1);
    EXPECT_EQ(painter.of_drawtransparent(a, 0), 0); // once only
    EXPECT_EQ(painter.of_drawtransparent(b, blue), 1);
    ASSERT_EQ(painter.istr_transparent().size(), 2);
    // Painted in registration order: the later one lies on top where they overlap.
    painter.ue_paint();
    const auto &kids = window.children();
    EXPECT_GT(kids.indexOf(painter.istr_transparent()[1].shown.data()),
              kids.indexOf(painter.istr_transparent()[0].shown.data()));
    EXPECT_THROW(painter.of_paint(3), RuntimeError);
    EXPECT_THROW(painter.of_release(0), RuntimeError);
}

TEST_F(TransparentTest, AReleasedEntryIsNeverPaintedOrReleasedAgain)
{
    auto painter = std::make_unique<nvo_transparent>();
    painter->of_drawtransparent(a, blue);
    EXPECT_EQ(painter->of_release(1), 1);
    const stru_transparent &e = painter->istr_transparent()[0];
    EXPECT_TRUE(e.released);
    EXPECT_TRUE(e.bitmap.isNull());
    EXPECT_FALSE(e.shown);
    EXPECT_EQ(painter->of_paint(1), 1); // nothing painted
    EXPECT_FALSE(painter->istr_transparent()[0].shown);
    EXPECT_EQ(painter->of_release(1), 1); // nothing freed twice
    EXPECT_TRUE(a->isHidden());           // the control stays hidden
    painter.reset();                      // the destructor releases the rest safely
    nvo_transparent empty;                // and an empty list is nothing to do
}
