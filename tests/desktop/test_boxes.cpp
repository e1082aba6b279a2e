// Boxes on a real desktop: a refused entry shows its box once, the box is
// answered with the keyboard, and the cursor is back in the refused cell,
// its page the active window, so the next key lands there.

#include "support/desktop.h"

#include <QJsonObject>

using namespace journey;

namespace {

const QString kBase = QStringLiteral("w_baseinfo");

class DesktopBoxes : public DesktopTest
{
protected:
    DesktopBoxes() : DesktopTest(1) {}

    // After the box is answered: the keys are back in the cell and no second
    // box comes while the activation settles.
    void expectOneBoxAndKeysBack(ProgramDriver &p, const QString &page, const QString &column, const QString &message)
    {
        ASSERT_TRUE(desk->key("Return"));
        EXPECT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, page, column); })) << activeInfo(p);
        // A second box came within a few event rounds of the activation.
        DesktopSession::waitFor([&] { return boxCount(p, message) > 1; }, 1000);
        EXPECT_EQ(boxCount(p, message), 1) << boxTexts(p).join(QLatin1Char('|')).toStdString();
    }
};

// Tab out of a refused entry: one box; 确定 by the keyboard; the cursor back
// in the cell with the refused text, and a typed key lands there.
TEST_F(DesktopBoxes, RefusedEntryOneBoxThenKeysInCell)
{
    struct Case
    {
        const char *column;
        const char *typed;
        QString message;
    };
    const QList<Case> cases = {
        {"zg_birthday", "1962.13", QStringLiteral("日期填写格式为:YYYY.MM.DD(如2001.10.18)")},
        {"zg_dwpostcode", "1001900", QStringLiteral("\"单位邮政编码\"最多填写6个字节（3个汉字），请删减后再试。")},
    };
    ProgramDriver p;
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
    ASSERT_TRUE(newProject(p));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        const QString column = QLatin1String(c.column);
        ASSERT_TRUE(clickCell(p, kBase, column));
        ASSERT_TRUE(desk->type(QLatin1String(c.typed)));
        ASSERT_TRUE(desk->key("Tab"));
        ASSERT_TRUE(waitBoxActive(p, c.message)) << boxTexts(p).join(QLatin1Char('|')).toStdString();
        if (column == u"zg_dwpostcode")
            keepShot(QStringLiteral("refused-entry-one-box.png"));
        ASSERT_NO_FATAL_FAILURE(expectOneBoxAndKeysBack(p, kBase, column, c.message));
        if (column == u"zg_dwpostcode")
            keepShot(QStringLiteral("refused-entry-cursor-back.png"));
        // The refused text is still there to be corrected, and the keys reach it.
        ASSERT_TRUE(desk->key("End"));
        ASSERT_TRUE(desk->key("BackSpace"));
        const QString corrected = QString::fromLatin1(c.typed).chopped(1);
        EXPECT_TRUE(DesktopSession::waitFor([&] {
            return editText(p, kBase).remove(QLatin1Char('.')) == QString(corrected).remove(QLatin1Char('.'));
        })) << editText(p, kBase).toStdString();
        // Emptied again for the next case.
        ASSERT_TRUE(desk->key("ctrl+a"));
        ASSERT_TRUE(desk->key("BackSpace"));
    }
}

// A save click with an over-long text still in its cell: one box, and the
// cursor back in the cell.
TEST_F(DesktopBoxes, SaveClickWithOverlongTextOneBox)
{
    const QString column = QStringLiteral("zg_dwpostcode");
    const QString message = QStringLiteral("\"单位邮政编码\"最多填写6个字节（3个汉字），请删减后再试。");
    ProgramDriver p;
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
    ASSERT_TRUE(newProject(p));
    ASSERT_TRUE(clickCell(p, kBase, column));
    ASSERT_TRUE(desk->type("1001900"));
    ASSERT_TRUE(clickTool(p, QStringLiteral("uo_save")));
    ASSERT_TRUE(waitBoxActive(p, message)) << boxTexts(p).join(QLatin1Char('|')).toStdString();
    ASSERT_NO_FATAL_FAILURE(expectOneBoxAndKeysBack(p, kBase, column, message));
}

} // namespace
