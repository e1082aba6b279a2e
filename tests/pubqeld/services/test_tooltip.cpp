// The tooltip service: one numbering of tools, cut tips, and tips shown and
// hidden from relayed mouse moves.

#include "support/fixture.h"

#include "platform/core/gbk.h"
#include "platform/core/runtime.h"
#include "pubqeld/services/nvo_tooltip.h"

#include <QApplication>
#include <QStyle>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

namespace {

class TooltipTest : public TessalyTest
{
protected:
    void TearDown() override
    {
        QToolTip::hideText();
        TessalyTest::TearDown();
    }

    // Relays a move at (x, y) of the control's client pixels, as a mouse-move
    // event of the control does while `message` holds it.
    static void relayAt(nvo_tooltip &tips, QWidget *control, int x, int y)
    {
        message.Number = 512;
        message.WordParm = 0;
        message.LongParm = qint64(quint16(x)) | (qint64(quint16(y)) << 16);
        tips.of_relaymsg(control);
    }
};

} // namespace

TEST_F(TooltipTest, EveryRegistrationUsesTheNextId)
{
    nvo_tooltip tips;
    QWidget a, b;
    a.resize(80, 30);
    EXPECT_EQ(tips.of_addtool(&a, QStringLiteral("帮助"), 0), 0);
    EXPECT_EQ(tips.of_addtool(&b, QStringLiteral("关于本系统"), 0), 1);
    // The same control twice: two tools over the same area.
    EXPECT_EQ(tips.of_addtool(&a, QStringLiteral("帮助"), 0), 2);
    ASSERT_EQ(tips.tools().size(), 3);
    EXPECT_EQ(tips.tools()[0].rect, QRect(0, 0, 80, 30));
    EXPECT_EQ(tips.tools()[2].rect, tips.tools()[0].rect);
    EXPECT_EQ(tips.il_toolid, 3);
    // A null control is the runtime's null-object error.
    EXPECT_THROW(tips.of_addtool(nullptr, QStringLiteral("x"), 0), RuntimeError);
}

TEST_F(TooltipTest, TipsAreCutOnWholeCharacters)
{
    nvo_tooltip tips;
    QWidget w;
    const QString ascii(130, QLatin1Char('a'));
    const QString chinese = QString(61, QChar(0x5E2E));  // 122 bytes
    const QString mixed = QStringLiteral("a") + chinese; // a character would straddle byte 120
    tips.of_addtool(&w, ascii, 0);
    tips.of_addtool(&w, chinese, 0);
    tips.of_addtool(&w, mixed, 0);
    EXPECT_EQ(tips.tools()[0].text, QString(120, QLatin1Char('a')));
    EXPECT_EQ(tips.tools()[1].text, QString(60, QChar(0x5E2E)));
    EXPECT_EQ(tips.tools()[2].text, QStringLiteral("a") + QString(59, QChar(0x5E2E)));
    // of_settiptext cuts at 255 bytes.
    tips.of_settiptext(&w, 0, QString(200, QChar(0x5E2E)));
    EXPECT_EQ(gbk::length(tips.tools()[0].text), 254);
    EXPECT_EQ(tips.tools()[0].text, QString(127, QChar(0x5E2E)));
}

TEST_F(TooltipTest, RelayedMovesShowAndHideTheTip)
{
    nvo_tooltip tips;
    QWidget w;
    w.resize(120, 40);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    tips.of_addtool(&w, QStringLiteral("A & B <保存>"), 0);
    relayAt(tips, &w, 10, 10);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    // Shown as typed: the ampersand and the brackets stay.
    QTextDocument doc;
    doc.setHtml(QToolTip::text());
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("A & B <保存>"));
    // A relayed move off the tool hides it.
    relayAt(tips, &w, -1, 10);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));

    // A press ends the tip, and moves on the tool bring none until the
    // pointer has left it.
    relayAt(tips, &w, 10, 10);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
    relayAt(tips, &w, 11, 11);
    relayAt(tips, &w, 12, 12);
    // Past the wake-up delay, with room.
    QTest::qWait(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay) + 500);
    EXPECT_FALSE(QToolTip::isVisible()) << "a move after the press brought the tip back";
    relayAt(tips, &w, -1, 12);
    relayAt(tips, &w, 10, 10);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000)) << "no tip after leaving and coming back";
}
