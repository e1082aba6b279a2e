// The scroll bar that keeps its groove's picture draws what Qt's own draws.

#include "support/fixture.h"

#include "platform/ui/scrollbar.h"

#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

namespace {

using ScrollBarTest = TessalyTest;

// Bars of both orientations, the handle at either end and between, disabled,
// without a handle and in another palette; each painted twice (the groove
// drawn, then drawn from its picture) and again after a resize.
TEST_F(ScrollBarTest, TheKeptGrooveDrawsWhatTheStyleDraws)
{
    QPointer<QStyle> fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    ASSERT_TRUE(fusion);
    struct Case
    {
        Qt::Orientation orientation;
        QSize size;
        int maximum, value;
        bool enabled;
        QColor window;
    };
    const Case cases[] = {
        {Qt::Vertical, {14, 515}, 4635, 0, true, {}},
        {Qt::Vertical, {14, 515}, 4635, 2318, true, {}},
        {Qt::Vertical, {14, 515}, 4635, 4635, true, {}},
        {Qt::Horizontal, {400, 14}, 900, 300, true, {}},
        {Qt::Vertical, {14, 300}, 1000, 500, false, {}},
        {Qt::Vertical, {14, 300}, 0, 0, true, {}},
        {Qt::Vertical, {16, 300}, 100, 40, true, QColor(200, 230, 200)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " value " << c.value);
        QScrollBar plain(c.orientation);
        ui::ScrollBar kept(c.orientation);
        for (QScrollBar *bar : {&plain, static_cast<QScrollBar *>(&kept)}) {
            bar->setStyle(fusion);
            bar->resize(c.size);
            bar->setRange(0, c.maximum);
            bar->setPageStep(c.size.height() > c.size.width() ? c.size.height() : c.size.width());
            bar->setValue(c.value);
            bar->setEnabled(c.enabled);
            if (c.window.isValid()) {
                QPalette p = bar->palette();
                p.setColor(QPalette::Window, c.window);
                bar->setPalette(p);
            }
        }
        const QImage expected = plain.grab().toImage();
        EXPECT_EQ(kept.grab().toImage(), expected);
        EXPECT_TRUE(kept.paintedFromKeptGroove());
        EXPECT_EQ(kept.grab().toImage(), expected);

        plain.resize(c.size + QSize(0, 20));
        kept.resize(c.size + QSize(0, 20));
        EXPECT_EQ(kept.grab().toImage(), plain.grab().toImage());
    }
    delete fusion;
}

} // namespace
