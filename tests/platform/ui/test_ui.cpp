// The scripted message service and the one-instance window base.

#include "support/fixture.h"

#include "platform/ui/messages.h"
#include "platform/ui/translations.h"
#include "platform/ui/window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

using UiTest = TessalyTest;

TEST_F(UiTest, ScriptedBoxesAnswerInOrderElseDefault)
{
    ui::script::pushAnswer(2);
    EXPECT_EQ(
        ui::messageBox(QStringLiteral("t"), QStringLiteral("保存吗?"), ui::Icon::Question, ui::Buttons::YesNoCancel, 3),
        2);
    EXPECT_EQ(
        ui::messageBox(QStringLiteral("t"), QStringLiteral("再问"), ui::Icon::Question, ui::Buttons::YesNoCancel, 3),
        3);
    ui::script::pushAnswer(7); // out of range: the default
    EXPECT_EQ(ui::messageBox(QStringLiteral("t"), QStringLiteral("x"), ui::Icon::None, ui::Buttons::OKCancel, 1), 1);
    const auto boxes = ui::script::boxes();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0].text, QStringLiteral("保存吗?"));
    EXPECT_EQ(boxes[0].defaultButton, 3);
}

// Escape answers a box only where one of its buttons leaves everything as
// it was; a Yes/No question (the delete warning, the quit question) stays
// open for 是 or 否, whose default Enter still takes.
TEST_F(UiTest, EscapeAnswersOnlyABoxWithAButtonThatChangesNothing)
{
    ui::script::setShowBoxes(true);
    struct Case
    {
        ui::Buttons buttons;
        int escape; // the answer Escape gives; 0: the box stays open
    };
    const Case cases[] = {{ui::Buttons::OK, 1},          {ui::Buttons::OKCancel, 2},
                          {ui::Buttons::YesNoCancel, 3}, {ui::Buttons::RetryCancel, 2},
                          {ui::Buttons::YesNo, 0},       {ui::Buttons::AbortRetryIgnore, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.buttons));
        bool openAfterEscape = false;
        QTimer::singleShot(0, [&] {
            QPointer<QWidget> box = QApplication::activeModalWidget();
            if (!box)
                return;
            QTest::keyClick(box, Qt::Key_Escape);
            QTimer::singleShot(0, [&, box] {
                openAfterEscape = box && box->isVisible();
                if (openAfterEscape)
                    QTest::keyClick(box, Qt::Key_Return);
            });
        });
        const int defaultButton = c.buttons == ui::Buttons::OK ? 1 : 2;
        const int answer =
            ui::messageBox(QStringLiteral("t"), QStringLiteral("x"), ui::Icon::Question, c.buttons, defaultButton);
        EXPECT_EQ(openAfterEscape, c.escape == 0);
        EXPECT_EQ(answer, c.escape ? c.escape : defaultButton);
    }
}

TEST_F(UiTest, ScriptedFileDialogs)
{
    ui::script::pushPath(QStringLiteral("/tmp/x/JB.DAT"));
    ui::script::pushPath(QString());
    QString path, file;
    EXPECT_EQ(ui::getFileOpenName(QStringLiteral("选择"), path, file, QStringLiteral("DAT"),
                                  QStringLiteral("数据文件 (*.DAT),*.DAT")),
              1);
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

class w_keptsample : public w_sample
{
    Q_OBJECT
public:
    w_keptsample() { setKept(true); }
    int reopenings = 0;
    bool refuseClose = false;
    bool closeQuery() override { return !refuseClose; }

protected:
    void reopening() override { ++reopenings; }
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

// A kept window closes like any other (the class counts as not open) but
// stays, and opening its class again, by type or by name, opens it again: its
// constructor's state put back, its open event run, shown.
TEST_F(UiTest, AKeptWindowOpensAgainAfterItClosed)
{
    windows::registerClass<w_keptsample>("w_keptsample");
    w_keptsample *w = windows::open<w_keptsample>();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(windows::var<w_keptsample>().isNull());
    EXPECT_TRUE(w->isClosed());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(windows::find(QStringLiteral("w_keptsample")), nullptr);

    EXPECT_EQ(windows::open<w_keptsample>(), w);
    EXPECT_EQ(windows::find(QStringLiteral("w_keptsample")), w);
    w->close();
    int prepared = 0;
    EXPECT_EQ(windows::openByName(QStringLiteral("w_keptsample"), [&](Window *) { ++prepared; }), w);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(w->opens, 3);
    EXPECT_EQ(w->reopenings, 2);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isClosed());
    delete w;
}

// closeWindow closes a kept window as close() does, its closequery and close
// event included, and keeps its window-system window for the next opening.
TEST_F(UiTest, AKeptWindowClosedByCloseWindowKeepsItsWindowSystemWindow)
{
    windows::registerClass<w_keptsample>("w_keptsample");
    w_keptsample *w = windows::open<w_keptsample>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    int closes = 0;
    QObject::connect(w, &Window::closed, [&] { ++closes; });
    const QWindow *native = w->windowHandle();
    ASSERT_NE(native->handle(), nullptr);

    w->refuseClose = true;
    EXPECT_FALSE(w->closeWindow());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(closes, 0);

    w->refuseClose = false;
    EXPECT_TRUE(w->closeWindow());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(windows::find(QStringLiteral("w_keptsample")), nullptr);
    EXPECT_EQ(w->windowHandle(), native);
    EXPECT_NE(native->handle(), nullptr);

    EXPECT_EQ(windows::open<w_keptsample>(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowHandle()->handle(), native->handle());
    delete w;
}

// A window closed while its box is open (a close from elsewhere: the box
// fences the user's) takes the box with it: the box was on the stack and the
// window freed it as its child. The box answers as with nothing pressed, a
// Yes/No question 否, and the next box comes as usual.
TEST_F(UiTest, ABoxGoesWithTheWindowClosedUnderIt)
{
    ui::script::setShowBoxes(true);
    const struct
    {
        ui::Buttons buttons;
        int answer;
    } cases[] = {{ui::Buttons::OK, 1}, {ui::Buttons::YesNoCancel, 3}, {ui::Buttons::YesNo, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.buttons));
        QPointer<w_sample> w = windows::open<w_sample>();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QPointer<QWidget> box;
        QTimer::singleShot(0, [&] {
            box = QApplication::activeModalWidget();
            if (box && box->parentWidget() == w)
                w->close();
        });
        const int answer = ui::messageBox(QStringLiteral("t"), QStringLiteral("x"), ui::Icon::Question, c.buttons, 1);
        EXPECT_TRUE(w.isNull()) << "the box was not the window's";
        EXPECT_TRUE(box.isNull());
        EXPECT_EQ(answer, c.answer);
        delete w;
    }
    QTimer::singleShot(0, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(ui::messageBox(QStringLiteral("t"), QStringLiteral("y"), ui::Icon::None, ui::Buttons::OKCancel, 2), 2);
}

#include "test_ui.moc"

// Qt's own dialogs and standard buttons read Chinese in this Chinese program,
// whatever the system's language.
TEST_F(UiTest, QtsOwnTextsAreChinese)
{
    ASSERT_TRUE(ui::installQtTranslations()) << "qt6-translations-l10n is not installed";
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    const struct
    {
        QString shown, english;
    } texts[] = {
        {buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK")},
        {buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel")},
        {buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Save")},
        {lookIn->text(), QStringLiteral("Look in:")},
    };
    for (const auto &t : texts) {
        EXPECT_NE(QString(t.shown).remove(QLatin1Char('&')), t.english);
        EXPECT_TRUE(t.shown.contains(QRegularExpression(QStringLiteral("\\p{Han}")))) << qPrintable(t.shown);
    }
    for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

// A box asked while a wait window is open goes beside it, never over it: it
// stood over the check's wait window, half hiding it.
TEST(BoxPlace, CentredUnlessOverAWaitWindowThenBelowElseAbove)
{
    const QRect screen(0, 0, 1024, 768), low(0, 0, 1024, 560), main(0, 0, 1024, 742);
    const QSize box(300, 140);
    const struct
    {
        const char *name;
        QList<QRect> waits;
        QRect available;
        QPoint expected;
    } cases[] = {
        {"none", {}, screen, {362, 301}},
        {"elsewhere", {{0, 0, 200, 90}}, screen, {362, 301}},
        {"at the centre: below it", {{322, 339, 380, 90}}, screen, {362, 437}},
        {"no room below: above it", {{322, 380, 380, 90}}, low, {362, 232}},
    };
    for (const auto &c : cases) {
        const QPoint at = ui::boxPlace(box, main, c.waits, c.available);
        EXPECT_EQ(at, c.expected) << c.name << " at " << at.x() << "," << at.y();
        for (const QRect &w : c.waits)
            EXPECT_FALSE(QRect(at, box).intersects(w)) << c.name;
    }
}
