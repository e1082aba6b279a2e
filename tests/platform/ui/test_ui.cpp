// The scripted message service and the one-instance window base.

#include "support/fixture.h"

#include "platform/ui/messages.h"
#include "platform/ui/window.h"

#include <QCoreApplication>
#include <QEvent>

using UiTest = TessalyTest;

TEST_F(UiTest, ScriptedBoxesAnswerInOrderElseDefault)
{
    ui::script::pushAnswer(2);
    EXPECT_EQ(ui::messageBox(QStringLiteral("t"), QStringLiteral("保存吗?"), ui::Icon::Question, ui::Buttons::YesNoCancel, 3), 2);
    EXPECT_EQ(ui::messageBox(QStringLiteral("t"), QStringLiteral("再问"), ui::Icon::Question, ui::Buttons::YesNoCancel, 3), 3);
    ui::script::pushAnswer(7);   // out of range: the default
    EXPECT_EQ(ui::messageBox(QStringLiteral("t"), QStringLiteral("x"), ui::Icon::None, ui::Buttons::OKCancel, 1), 1);
    const auto boxes = ui::script::boxes();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0].text, QStringLiteral("保存吗?"));
    EXPECT_EQ(boxes[0].defaultButton, 3);
}

TEST_F(UiTest, ScriptedFileDialogs)
{
    ui::script::pushPath(QStringLiteral("/tmp/x/JB.DAT"));
    ui::script::pushPath(QString());
    QString path, file;
    EXPECT_EQ(ui::getFileOpenName(QStringLiteral("选择"), path, file, QStringLiteral("DAT"), QStringLiteral("数据文件 (*.DAT),*.DAT")), 1);
    EXPECT_EQ(path, QStringLiteral("/tmp/x/JB.DAT"));
    EXPECT_EQ(file, QStringLiteral("JB.DAT"));
    EXPECT_EQ(ui::getFileSaveName(QStringLiteral("保存"), path, file), 0);
    EXPECT_EQ(ui::script::dialogs().size(), 2);
}

namespace {
class w_sample : public Window
{
    Q_OBJECT
public:
    int opens = 0;
protected:
    void onOpen() override { ++opens; }
};
} // namespace

TEST_F(UiTest, OpeningAnOpenWindowBringsItBack)
{
    w_sample *a = windows::open<w_sample>();
    w_sample *b = windows::open<w_sample>();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->opens, 1);
    EXPECT_EQ(windows::find(QStringLiteral("w_sample")), a);
    a->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(windows::var<w_sample>().isNull());
}

#include "test_ui.moc"
