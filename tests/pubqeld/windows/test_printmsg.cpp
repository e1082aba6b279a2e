// The print-options window: its answer codes in gs_printchoice.

#include "support/fixture.h"

#include "platform/core/globals.h"
#include "pubqeld/windows/w_print_msg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

using PrintMsgTest = TessalyTest;

namespace {

// Runs `act` on the open window once the modal open has started its loop.
void openAndAct(const std::function<void(w_print_msg *)> &act)
{
    // The timer fires only after openModal below has entered its own event loop, so the lambda
    // finds the window already open and can act on it while the modal call is still waiting.
    QTimer::singleShot(0, [act] {
        w_print_msg *w = windows::var<w_print_msg>().data();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        // Each caller stores "99" first, so this checks that opening the window resets the answer
        // before any choice is made.
        EXPECT_EQ(gs_printchoice, QStringLiteral("00")); // set by the open event
        act(w);
    });
    // openModal returns only when the window has closed, whatever answer was given, so the answer
    // is read after it returns.
    EXPECT_TRUE(windows::openModal<w_print_msg>());
    // The closed window is removed by a deferred delete; without processing it here, the check
    // below would still find the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The next opening relies on this: each opening must get a new window, never the previous one.
    EXPECT_TRUE(windows::var<w_print_msg>().isNull());
}

// One row of AnswerCodes: the states to give the two radios and the blank-form box, which button
// to press, and the code expected in gs_printchoice.
struct Case
{
    const char *name;
    bool print, preview, blank;
    bool ok;
    // Per the table below, the first digit is 1 for print, 2 for preview and 0 for cancel, and the
    // second is 0 for a blank form, 1 for a filled one: "print blank" gives "10", and any cancel
    // gives "00".
    const char *code;
};

} // namespace

TEST_F(PrintMsgTest, AnswerCodes)
{
    // The two "neither radio" rows show that with no radio checked, OK gives the preview codes.
    const Case cases[] = {
        {"print blank", true, false, true, true, "10"},
        {"print filled", true, false, false, true, "11"},
        {"preview blank", false, true, true, true, "20"},
        {"preview filled", false, true, false, true, "21"},
        {"neither radio, blank", false, false, true, true, "20"},
        {"neither radio, filled", false, false, false, true, "21"},
        {"cancel after choosing", true, false, true, false, "00"},
    };
    for (const Case &c : cases) {
        // No answer produces "99", so a window that never wrote gs_printchoice fails the check
        // instead of passing on a code left by the previous case.
        gs_printchoice = QStringLiteral("99");
        openAndAct([&](w_print_msg *w) {
            // The pair is exclusive; to clear both, lift the exclusivity.
            w->rb_print->group()->setExclusive(false);
            w->rb_print->setChecked(c.print);
            w->rb_prieve->setChecked(c.preview);
            w->cbx_bktable->setChecked(c.blank);
            (c.ok ? w->cb_ok : w->cb_cancle)->click();
        });
        EXPECT_EQ(gs_printchoice, QString::fromLatin1(c.code)) << c.name;
    }
}

TEST_F(PrintMsgTest, RadioPairIsExclusiveAndPrintIsTheDefault)
{
    openAndAct([](w_print_msg *w) {
        // Without any input the window offers print with a filled form; switching to preview and
        // pressing OK must then give "21".
        EXPECT_TRUE(w->rb_print->isChecked());
        EXPECT_FALSE(w->cbx_bktable->isChecked());
        w->rb_prieve->click();
        EXPECT_FALSE(w->rb_print->isChecked());
        w->cb_ok->click();
    });
    EXPECT_EQ(gs_printchoice, QStringLiteral("21"));
}

TEST_F(PrintMsgTest, ClosedOtherwiseIsCancelledAndEveryOpeningStartsAgain)
{
    openAndAct([](w_print_msg *w) {
        w->cbx_bktable->setChecked(true);
        w->cb_ok->click();
    });
    EXPECT_EQ(gs_printchoice, QStringLiteral("10"));
    // Here the previous opening left "10", so "00" also shows that the close box is taken as
    // cancel on a fresh opening.
    openAndAct([](w_print_msg *w) { w->close(); }); // the window's close box
    EXPECT_EQ(gs_printchoice, QStringLiteral("00"));
}

// The keys start at the first choice (print), not on the blank-form box; Enter
// is OK from the choices, Escape Cancel; a focused button takes Enter itself.
TEST_F(PrintMsgTest, EnterIsOkEscapeIsCancel)
{
    openAndAct([](w_print_msg *w) {
        // Focus must start on the print radio, not on the blank-form box, for Enter to act as OK.
        EXPECT_EQ(w->focusWidget(), w->rb_print);
        w->cb_cancle->click();
    });
    const struct
    {
        const char *what;
        std::function<QWidget *(w_print_msg *)> at;
        Qt::Key key;
        const char *code;
    } cases[] = {
        {"Enter on print", [](w_print_msg *w) { return w->rb_print; }, Qt::Key_Return, "11"},
        {"keypad Enter on the blank-form box, checked",
         [](w_print_msg *w) {
             // The box is checked before the key goes to it, so keypad Enter there gives print
             // with a blank form, "10".
             w->cbx_bktable->setChecked(true);
             return w->cbx_bktable;
         },
         Qt::Key_Enter, "10"},
        {"Enter on preview",
         [](w_print_msg *w) {
             w->rb_prieve->setChecked(true);
             return w->rb_prieve;
         },
         Qt::Key_Return, "21"},
        {"Enter on Cancel", [](w_print_msg *w) { return w->cb_cancle; }, Qt::Key_Return, "00"},
        {"Escape", [](w_print_msg *w) { return w->rb_print; }, Qt::Key_Escape, "00"},
    };
    for (const auto &c : cases) {
        gs_printchoice = QStringLiteral("99");
        openAndAct([&](w_print_msg *w) {
            QTest::keyClick(c.at(w), c.key);
            // A key that does not close the window would leave openModal waiting indefinitely;
            // closing it here turns that into a reported failure instead of a hang.
            if (!w->isClosed()) {
                ADD_FAILURE() << c.what << ": the window stayed open";
                w->close();
            }
        });
        EXPECT_EQ(gs_printchoice, QString::fromLatin1(c.code)) << c.what;
    }
}
