// The data-window control under the offscreen platform: tab order, edit masks,
// the GBK limit, validation and its messages, and the order of the events.

#include "support/dbfiles.h"
#include "support/fixture.h"

#include "platform/core/runtime.h"
#include "platform/core/units.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/datawindow/control/dwcontrol_p.h"
#include "platform/datawindow/definition.h"
#include "platform/ui/messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A free-form object: an id out of the tab order, a name limited to 10 GBK
// bytes, a month-mask date, a number with a validation rule.
const char *kFreeForm = R"json({
  "name": "d_test_free", "presentation": "freeform",
  "columns": [
    { "name": "xm_id", "dbname": "t.xm_id", "type": "char(40)", "tabsequence": 0,
      "x": 400, "y": 8, "width": 600, "height": 76,
      "label": { "text": "项目编号", "x": 8, "y": 8, "width": 380, "height": 76 } },
    { "name": "xm_name", "dbname": "t.xm_name", "type": "char(10)", "tabsequence": 10,
      "x": 400, "y": 100, "width": 600, "height": 76, "edit": { "limit": 10, "nilisnull": true },
      "label": { "text": "项目名称", "x": 8, "y": 100, "width": 380, "height": 76 } },
    { "name": "xm_date", "dbname": "t.xm_date", "type": "date", "tabsequence": 20,
      "x": 400, "y": 192, "width": 600, "height": 76, "format": "yyyy.mm",
      "editmask": { "mask": "yyyy.mm" },
      "validationmsg": "日期填写格式为:YYYY.MM.DD(如2001.10.18)",
      "label": { "text": "完成日期", "x": 8, "y": 192, "width": 380, "height": 76 } },
    { "name": "xm_num", "dbname": "t.xm_num", "type": "number", "tabsequence": 30,
      "x": 400, "y": 284, "width": 600, "height": 76,
      "validation": "number(gettext()) >= 0", "validationmsg": "数量不能为负",
      "label": { "text": "数量", "x": 8, "y": 284, "width": 380, "height": 76 } }
  ]
})json";

// A grid with a check-box column and header labels named column + "_t".
const char *kGrid = R"json({
  "name": "d_test_grid", "presentation": "grid",
  "columns": [
    { "name": "xm_checked", "dbname": "t.xm_checked", "type": "char(1)", "tabsequence": 10,
      "x": 8, "y": 4, "width": 200, "height": 64,
      "checkbox": { "on": "1", "off": "0", "text": "" },
      "label": { "text": "选", "x": 8, "y": 4, "width": 200, "height": 64 } },
    { "name": "xm_name", "dbname": "t.xm_name", "type": "char(100)", "tabsequence": 20,
      "x": 216, "y": 4, "width": 900, "height": 64,
      "label": { "text": "项目名称", "x": 216, "y": 4, "width": 900, "height": 64 } },
    { "name": "xm_no", "dbname": "t.xm_no", "type": "long", "tabsequence": 0,
      "x": 1124, "y": 4, "width": 300, "height": 64,
      "label": { "text": "序号", "x": 1124, "y": 4, "width": 300, "height": 64 } }
  ]
})json";

// Records every event as text; answers chosen by the test.
class TestDw : public dw::DataWindow
{
public:
    QStringList log;
    int constructed = 0;
    std::function<long(int, int)> onKey;
    long itemChangedAnswer = 0;
    long itemErrorAnswer = 0;
    long otherAnswer = 0;
    long dbErrorAnswer = 0;
    bool throwOnItemFocus = false;

protected:
    void constructor() override
    {
        ++constructed;
        DataWindow::constructor();
    }
    long getfocus() override { return note(QStringLiteral("getfocus"), DataWindow::getfocus()); }
    long losefocus() override { return note(QStringLiteral("losefocus"), DataWindow::losefocus()); }
    long itemfocuschanged(int row, const QString &dwo) override
    {
        note(QStringLiteral("itemfocuschanged %1 %2").arg(row).arg(dwo), 0);
        if (throwOnItemFocus)
            throw RuntimeError(RuntimeErrorCode::NullObjectReference);
        return DataWindow::itemfocuschanged(row, dwo);
    }
    long rowfocuschanged(int row) override
    {
        return note(QStringLiteral("rowfocuschanged %1").arg(row), DataWindow::rowfocuschanged(row));
    }
    long itemchanged(int row, const QString &dwo, const QString &data) override
    {
        note(QStringLiteral("itemchanged %1 %2 %3").arg(row).arg(dwo, data), 0);
        return itemChangedAnswer;
    }
    long itemerror(int row, const QString &dwo, const QString &data) override
    {
        note(QStringLiteral("itemerror %1 %2 %3").arg(row).arg(dwo, data), 0);
        return itemErrorAnswer;
    }
    long clicked(int, int, int row, const QString &dwo) override
    {
        return note(QStringLiteral("clicked %1 %2").arg(row).arg(dwo), 0);
    }
    long keydown(int key, int flags) override
    {
        note(QStringLiteral("keydown %1 %2").arg(key).arg(flags), 0);
        return onKey ? onKey(key, flags) : 0;
    }
    long retrievestart() override { return note(QStringLiteral("retrievestart"), DataWindow::retrievestart()); }
    long retrieveend(int n) override
    {
        return note(QStringLiteral("retrieveend %1").arg(n), DataWindow::retrieveend(n));
    }
    long updatestart() override { return note(QStringLiteral("updatestart"), DataWindow::updatestart()); }
    long updateend(int i, int u, int del) override
    {
        return note(QStringLiteral("updateend %1 %2 %3").arg(i).arg(u).arg(del), 0);
    }
    long dberror(qint64 code, const QString &, const QString &, dw::Buffer, int row) override
    {
        return note(QStringLiteral("dberror %1 %2").arg(code).arg(row), dbErrorAnswer);
    }
    long other(qint64, qint64) override { return note(QStringLiteral("other %1").arg(message.Number), otherAnswer); }

private:
    long note(const QString &s, long r)
    {
        log << s;
        return r;
    }
};

class DwControlTest : public TessalyTest
{
protected:
    // A database DAT/DW.DB made by `sql`, connected through its own data source.
    void openDatabase(Transaction &trans, const char *sql)
    {
        const QString file = env->installFolder() + QStringLiteral("/DAT/DW.DB");
        ASSERT_TRUE(dbtest::makeDatabase(file, sql));
        dbtest::registerDataSource(QStringLiteral("QXT"), file);
        ASSERT_EQ(dbtest::connect(trans, QStringLiteral("QXT")), 0) << trans.SQLErrText.toStdString();
    }

    void SetUp() override
    {
        TessalyTest::SetUp();
        host = new QWidget;
        auto *lay = new QVBoxLayout(host);
        outside = new QLineEdit(host);
        dw = new TestDw;
        lay->addWidget(outside);
        lay->addWidget(dw, 1);
        host->resize(640, 480);
        host->show();
        QApplication::setActiveWindow(host);
        outside->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete host;
        TessalyTest::TearDown();
    }

    void load(const char *json, int rows)
    {
        QString err;
        const dw::Definition def = dw::Definition::fromJson(QByteArray(json), &err);
        ASSERT_TRUE(def.isValid()) << err.toStdString();
        dw->dataStore()->setDefinition(def);
        for (int i = 0; i < rows; ++i)
            dw->insertRow(0);
        QApplication::processEvents();
        dw->log.clear();
    }

    static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString &text = {})
    {
        QWidget *w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QKeyEvent press(QEvent::KeyPress, k, m, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, k, m, text);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : w, &release);
    }
    static void type(const QString &s)
    {
        for (QChar c : s) {
            int k = 0;
            if (c.isDigit())
                k = Qt::Key_0 + c.digitValue();
            else if (c.unicode() >= 'a' && c.unicode() <= 'z')
                k = Qt::Key_A + (c.unicode() - 'a');
            else if (c == QLatin1Char('-'))
                k = Qt::Key_Minus;
            key(k, Qt::NoModifier, QString(c));
        }
    }
    void click(int row, const QString &column)
    {
        const QRect r = dw->cellRect(row, dw->dataStore()->columnIndex(column));
        ASSERT_TRUE(r.isValid()) << column.toStdString();
        clickAt(r.center());
    }
    void clickAt(const QPoint &p)
    {
        // A click lands on whatever lies there: the editor of the current
        // cell or the viewport.
        QWidget *target = dw->viewport()->childAt(p);
        if (!target)
            target = dw->viewport();
        const QPoint local = target->mapFrom(dw->viewport(), p);
        const QPoint global = target->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }

    QWidget *host = nullptr;
    QLineEdit *outside = nullptr;
    TestDw *dw = nullptr;
};

TEST_F(DwControlTest, TabOrderSkipsTabSequenceZero)
{
    load(kFreeForm, 2);
    dw->setFocusToControl();
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("xm_name")); // lowest tab sequence, not xm_id
    key(Qt::Key_Tab);
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("xm_date"));
    key(Qt::Key_Tab);
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("xm_num"));
    key(Qt::Key_Tab); // past the last column: first column of the next row
    EXPECT_EQ(dw->getRow(), 2);
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("xm_name"));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(dw->getRow(), 1);
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("xm_num"));

    // Tab sequence 0: neither SetColumn nor a click reaches it, and it has no editor.
    EXPECT_EQ(dw->setColumn(QStringLiteral("xm_id")), -1);
    click(1, QStringLiteral("xm_id"));
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("xm_num"));

    // A tab sequence changed by Modify counts at once.
    EXPECT_EQ(dw->modify(QStringLiteral("xm_date.TabSequence=0")), QString());
    EXPECT_EQ(dw->setColumn(QStringLiteral("xm_name")), 1);
    key(Qt::Key_Tab);
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("xm_num"));

    // Past the last row's last column the focus goes on to the window.
    dw->scrollToRow(2);
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("xm_num"));
    key(Qt::Key_Tab);
    EXPECT_FALSE(dw->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(dw->getRow(), 2);
}

TEST_F(DwControlTest, AColumnTakenOutOfTheTabOrderStopsBeingCurrent)
{
    load(kFreeForm, 2);
    dw->setFocusToControl();
    ASSERT_EQ(dw->setColumn(QStringLiteral("xm_date")), 1);
    // The current column goes out of the tab order: the first in tab order is current.
    EXPECT_EQ(dw->modify(QStringLiteral("xm_date.TabSequence=0")), QString());
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("xm_name"));
    type(QStringLiteral("ab"));
    EXPECT_EQ(dw->acceptText(), 1);
    EXPECT_EQ(dw->getItemString(1, QStringLiteral("xm_name")), QStringLiteral("ab"));
    EXPECT_TRUE(dw->getItem(1, QStringLiteral("xm_date")).isNull());

    // No column in the tab order: no current column, nothing to type into.
    for (const char *c : {"xm_name", "xm_num"})
        EXPECT_EQ(dw->modify(QLatin1String(c) + QStringLiteral(".TabSequence=0")), QString());
    EXPECT_EQ(dw->getColumn(), 0);
    EXPECT_EQ(dw->setText(QStringLiteral("x")), -1);
    EXPECT_EQ(dw->setColumn(QStringLiteral("xm_date")), -1);

    // A column put back into the tab order becomes current again.
    EXPECT_EQ(dw->modify(QStringLiteral("xm_num.TabSequence=5")), QString());
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("xm_num"));
}

TEST_F(DwControlTest, AClickFromOutsideGivesTheFocusBeforeTheClick)
{
    load(kFreeForm, 2);
    ASSERT_FALSE(dw->isAncestorOf(QApplication::focusWidget()));
    const QRect cell = dw->cellRect(2, dw->dataStore()->columnIndex(QStringLiteral("xm_num")));
    QTest::mouseClick(dw->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QApplication::processEvents();
    EXPECT_EQ(dw->log, QStringList({QStringLiteral("getfocus"), QStringLiteral("clicked 2 xm_num"),
                                    QStringLiteral("rowfocuschanged 2"), QStringLiteral("itemfocuschanged 2 xm_num")}));
}

// A click on a caption or on an empty place of the band leaves the keys
// where they were, in the control's cell or outside it, as in any form (the
// control took them itself and what was typed went into no cell).
TEST_F(DwControlTest, ACaptionOrAnEmptyPlaceLeavesTheKeysWhereTheyAre)
{
    load(kFreeForm, 1);
    const QRect caption = dw->objectRect(1, QStringLiteral("xm_name_t"));
    const QRect below = dw->objectRect(1, QStringLiteral("xm_date_t"));
    const QPoint empty(caption.center().x(), (caption.bottom() + below.top() + 1) / 2);
    ASSERT_EQ(dw->objectAt(empty), QString());
    ASSERT_EQ(dw->objectAt(caption.center()), QStringLiteral("xm_name_t"));
    for (const QPoint &at : {caption.center(), empty}) {
        outside->setFocus();
        QTest::mouseClick(dw->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(QApplication::focusWidget(), outside);
        dw->setFocusToControl();
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(dw->isAncestorOf(editor));
        QTest::mouseClick(dw->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(QApplication::focusWidget(), editor);
    }
    type(QStringLiteral("ab"));
    EXPECT_EQ(dw->getText(), QStringLiteral("ab"));
}

// Selected text says where typing goes: a selection asked for while the
// keys are elsewhere shows when they come, not before.
TEST_F(DwControlTest, ASelectionShowsOnlyWhereTheKeysAre)
{
    load(kFreeForm, 1);
    dw->setFocusToControl();
    type(QStringLiteral("abc"));
    outside->setFocus();
    EXPECT_EQ(dw->selectText(1, 3), 3);
    EXPECT_EQ(dw->selectedText(), QString());
    dw->setFocusToControl();
    EXPECT_EQ(dw->selectedText(), QStringLiteral("abc"));
}

TEST_F(DwControlTest, EditMaskStoresDateAndRefusesBadMonth)
{
    load(kFreeForm, 1);
    dw->setFocusToControl();
    ASSERT_EQ(dw->setColumn(QStringLiteral("xm_date")), 1);
    type(QStringLiteral("200405"));
    EXPECT_EQ(dw->getText(), QStringLiteral("2004.05"));
    EXPECT_EQ(dw->acceptText(), 1);
    EXPECT_EQ(dw->getItemDate(1, QStringLiteral("xm_date")), QDate(2004, 5, 1));
    EXPECT_EQ(dw->dataStore()->displayText(1, 3), QStringLiteral("2004.05"));

    // Month 13: itemerror, the column's ValidationMsg shown, the row unchanged,
    // and the cell keeps the focus.
    dw->selectText(1, 7);
    type(QStringLiteral("200413"));
    dw->log.clear();
    key(Qt::Key_Tab);
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("xm_date"));
    EXPECT_EQ(dw->getItemDate(1, QStringLiteral("xm_date")), QDate(2004, 5, 1));
    ASSERT_EQ(ui::script::boxes().size(), 1);
    EXPECT_EQ(ui::script::boxes().at(0).text, QStringLiteral("日期填写格式为:YYYY.MM.DD(如2001.10.18)"));
    EXPECT_EQ(dw->log, QStringList({QStringLiteral("keydown 9 0"), QStringLiteral("itemerror 1 xm_date 2004.13")}));

    // itemerror answering 1 refuses without a message.
    dw->itemErrorAnswer = 1;
    EXPECT_EQ(dw->acceptText(), -1);
    EXPECT_EQ(ui::script::boxes().size(), 1);

    // An emptied mask stores NULL.
    dw->setText(QString());
    dw->itemErrorAnswer = 0;
    EXPECT_EQ(dw->acceptText(), 1);
    EXPECT_TRUE(dw->getItem(1, QStringLiteral("xm_date")).isNull());
}

TEST_F(DwControlTest, TextOverTheGbkLimitIsRefused)
{
    load(kFreeForm, 1);
    dw->setFocusToControl();
    ASSERT_EQ(dw->getColumnName(), QStringLiteral("xm_name"));
    // Limit 10 bytes: four Chinese characters are 8, a letter 9, a further
    // Chinese character would be 11 and is refused, a letter fits.
    const struct
    {
        QString typed;
        QString expected;
    } cases[] = {
        {QStringLiteral("项目名称"), QStringLiteral("项目名称")}, {QStringLiteral("a"), QStringLiteral("项目名称a")},
        {QStringLiteral("中"), QStringLiteral("项目名称a")},      {QStringLiteral("b"), QStringLiteral("项目名称ab")},
        {QStringLiteral("c"), QStringLiteral("项目名称ab")},
    };
    for (const auto &c : cases) {
        type(c.typed);
        EXPECT_EQ(dw->getText(), c.expected) << c.typed.toStdString();
    }
    EXPECT_EQ(dw->acceptText(), 1);
    EXPECT_EQ(dw->getItemString(1, QStringLiteral("xm_name")), QStringLiteral("项目名称ab"));

    // NilIsNull: an emptied edit stores NULL, not an empty text.
    dw->setText(QString());
    EXPECT_EQ(dw->acceptText(), 1);
    EXPECT_TRUE(dw->getItem(1, QStringLiteral("xm_name")).isNull());
}

TEST_F(DwControlTest, ValidationRuleAndItemChangedAnswers)
{
    load(kFreeForm, 2);
    dw->setFocusToControl();
    ASSERT_EQ(dw->setColumn(QStringLiteral("xm_num")), 1);

    // The rule refuses -5 through the evaluator and the user is told why.
    type(QStringLiteral("-5"));
    EXPECT_EQ(dw->acceptText(), -1);
    EXPECT_TRUE(dw->getItem(1, QStringLiteral("xm_num")).isNull());
    ASSERT_EQ(ui::script::boxes().size(), 1);
    EXPECT_EQ(ui::script::boxes().at(0).text, QStringLiteral("数量不能为负"));

    // itemchanged 1: refused, itemerror follows, the row does not change.
    dw->setText(QStringLiteral("7"));
    dw->itemChangedAnswer = 1;
    dw->itemErrorAnswer = 1;
    dw->log.clear();
    EXPECT_EQ(dw->setRow(2), -1);
    EXPECT_EQ(dw->getRow(), 1);
    EXPECT_EQ(dw->log, QStringList({QStringLiteral("itemchanged 1 xm_num 7"), QStringLiteral("itemerror 1 xm_num 7")}));

    // itemchanged 2: the value is dropped but the focus moves on.
    dw->itemChangedAnswer = 2;
    EXPECT_EQ(dw->setRow(2), 1);
    EXPECT_TRUE(dw->getItem(1, QStringLiteral("xm_num")).isNull());

    // itemchanged 0: stored.
    dw->itemChangedAnswer = 0;
    dw->setText(QStringLiteral("12.5"));
    EXPECT_EQ(dw->acceptText(), 1);
    EXPECT_EQ(dw->getItemNumber(2, QStringLiteral("xm_num")), 12.5);
    EXPECT_EQ(ui::script::boxes().size(), 1);
}

TEST_F(DwControlTest, EventOrderOnFocusChange)
{
    load(kFreeForm, 2);
    EXPECT_EQ(dw->constructed, 1);
    dw->setFocusToControl();
    EXPECT_EQ(dw->log, QStringList({QStringLiteral("getfocus")}));

    // Typing, then a click in another row and column.
    dw->log.clear();
    type(QStringLiteral("ab"));
    click(2, QStringLiteral("xm_num"));
    EXPECT_EQ(dw->log, QStringList({QStringLiteral("keydown 65 0"), QStringLiteral("keydown 66 0"),
                                    QStringLiteral("clicked 2 xm_num"), QStringLiteral("itemchanged 1 xm_name ab"),
                                    QStringLiteral("rowfocuschanged 2"), QStringLiteral("itemfocuschanged 2 xm_num")}));
    EXPECT_EQ(dw->getItemString(1, QStringLiteral("xm_name")), QStringLiteral("ab"));

    // SetColumn in the same row: itemfocuschanged only.
    dw->log.clear();
    dw->setColumn(QStringLiteral("xm_date"));
    EXPECT_EQ(dw->log, QStringList({QStringLiteral("itemfocuschanged 2 xm_date")}));

    // Leaving the control with an edit pending: itemchanged, then losefocus.
    dw->log.clear();
    dw->setColumn(QStringLiteral("xm_name"));
    type(QStringLiteral("x"));
    outside->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dw->log, QStringList({QStringLiteral("itemfocuschanged 2 xm_name"), QStringLiteral("keydown 88 0"),
                                    QStringLiteral("itemchanged 2 xm_name x"), QStringLiteral("losefocus")}));
    EXPECT_EQ(dw->constructed, 1);
}

TEST_F(DwControlTest, KeyDownComesFirstAndConsumesWhatItActsOn)
{
    load(kFreeForm, 3);
    dw->setFocusToControl();
    dw->log.clear();

    // Answered 1: the control does nothing with the key, the editor gets nothing.
    dw->onKey = [](int key, int) { return key == 13 || key == 65 ? 1L : 0L; };
    key(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    key(Qt::Key_Return);
    EXPECT_EQ(dw->getText(), QString());
    EXPECT_EQ(dw->getRow(), 1);
    EXPECT_EQ(dw->log, QStringList({QStringLiteral("keydown 65 0"), QStringLiteral("keydown 13 0")}));

    // The keypad's Enter is Enter.
    dw->log.clear();
    key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(dw->log, QStringList({QStringLiteral("keydown 13 0")}));

    // Answered 0: the control's own handling follows (Tab: next column).
    dw->log.clear();
    dw->onKey = nullptr;
    key(Qt::Key_Tab);
    EXPECT_EQ(dw->log, QStringList({QStringLiteral("keydown 9 0"), QStringLiteral("itemfocuschanged 1 xm_date")}));

    // A handler that moves the row itself and answers 0, as the data-entry
    // grids do with Down: the control does not move a second time.
    dw->onKey = [this](int key, int) {
        if (key == 40)
            dw->scrollNextRow();
        return 0L;
    };
    key(Qt::Key_Down);
    EXPECT_EQ(dw->getRow(), 2);
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("xm_date"));

    // Shift+Tab arrives with key-state flag 1.
    dw->log.clear();
    dw->onKey = nullptr;
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(dw->log.value(0), QStringLiteral("keydown 9 1"));
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("xm_name"));

    // Enter without a handler: the next row, same column.
    key(Qt::Key_Return);
    EXPECT_EQ(dw->getRow(), 3);
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("xm_name"));
}

TEST_F(DwControlTest, RuntimeErrorInAHandlerIsRoutedAndTheControlGoesOn)
{
    load(kFreeForm, 1);
    dw->throwOnItemFocus = true;
    error.clear();
    EXPECT_EQ(dw->setColumn(QStringLiteral("xm_num")), 1);
    EXPECT_EQ(error.Number, int(RuntimeErrorCode::NullObjectReference));
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("xm_num"));
}

TEST_F(DwControlTest, GridHeaderClickCheckBoxAndWheel)
{
    load(kGrid, 30);
    for (int r = 1; r <= 30; ++r) {
        dw->setItem(r, QStringLiteral("xm_no"), r);
        dw->setItem(r, QStringLiteral("xm_checked"), QStringLiteral("0"));
    }
    dw->dataStore()->resetUpdate();
    dw->log.clear();

    // The header label: row 0 and its name, as the header-sorting windows need.
    const QRect name = dw->cellRect(1, 2);
    clickAt(QPoint(name.center().x(), 3));
    EXPECT_EQ(dw->log.value(0), QStringLiteral("clicked 0 xm_name_t"));
    EXPECT_EQ(dw->describe(QStringLiteral("xm_name_t.band")), QStringLiteral("header"));

    // A click on row 3's check box makes it current and toggles the value.
    dw->log.clear();
    click(3, QStringLiteral("xm_checked"));
    EXPECT_EQ(dw->getRow(), 3);
    EXPECT_EQ(dw->getItemString(3, QStringLiteral("xm_checked")), QStringLiteral("1"));
    EXPECT_TRUE(dw->log.contains(QStringLiteral("itemchanged 3 xm_checked 1")));

    // The wheel raises other with message 522; answered 1 it scrolls nothing.
    dw->otherAnswer = 1;
    QWheelEvent wheel(QPointF(20, 40), dw->viewport()->mapToGlobal(QPointF(20, 40)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(dw->viewport(), &wheel);
    EXPECT_TRUE(dw->log.contains(QStringLiteral("other 522")));
    EXPECT_EQ(dw->firstRowOnPage(), 1);

    // Scrolling keeps an overlay over its column in the current row.
    QWidget overlay;
    dw->setOverlay(&overlay, QStringLiteral("xm_name"));
    EXPECT_EQ(dw->scrollToRow(25) > 1, true);
    EXPECT_EQ(dw->getRow(), 25);
    EXPECT_EQ(overlay.geometry(), dw->cellRect(25, 2));
    EXPECT_TRUE(dw->viewport()->rect().intersects(overlay.geometry()));
    dw->removeOverlay(&overlay);
    overlay.setParent(nullptr);
}

TEST_F(DwControlTest, RetrieveUpdateAndDatabaseErrorReachTheControl)
{
    Transaction trans;
    ASSERT_NO_FATAL_FAILURE(openDatabase(trans, "CREATE TABLE T_XM (XM_ID VARCHAR(10) NOT NULL PRIMARY KEY, XM_NAME "
                                                "VARCHAR(10));"
                                                "INSERT INTO T_XM VALUES ('a', '甲');"
                                                "INSERT INTO T_XM VALUES ('b', '乙');"));

    load(R"json({ "name": "d_xm", "presentation": "grid",
      "select": "SELECT T_XM.XM_ID, T_XM.XM_NAME FROM T_XM ORDER BY T_XM.XM_ID",
      "update": { "table": "T_XM" },
      "columns": [
        { "name": "xm_id", "dbname": "T_XM.XM_ID", "type": "char(10)", "key": true, "tabsequence": 10,
          "x": 8, "y": 4, "width": 300, "height": 64 },
        { "name": "xm_name", "dbname": "T_XM.XM_NAME", "type": "char(10)", "tabsequence": 20,
          "x": 316, "y": 4, "width": 300, "height": 64 } ] })json",
         0);
    dw->setTransObject(&trans);
    dw->setFocusToControl();
    dw->log.clear();
    EXPECT_EQ(dw->retrieve(), 2);
    EXPECT_EQ(dw->log.first(), QStringLiteral("retrievestart"));
    EXPECT_EQ(dw->log.last(), QStringLiteral("retrieveend 2"));
    EXPECT_TRUE(dw->log.contains(QStringLiteral("rowfocuschanged 1")));

    // Text still in the editor is accepted by Update before it writes.
    ASSERT_EQ(dw->setColumn(QStringLiteral("xm_name")), 1);
    type(QStringLiteral("x"));
    dw->log.clear();
    EXPECT_EQ(dw->update(), 1);
    EXPECT_EQ(trans.commit(), 0);
    EXPECT_EQ(dw->log, QStringList({QStringLiteral("itemchanged 1 xm_name x"), QStringLiteral("updatestart"),
                                    QStringLiteral("updateend 0 1 0")}));

    // A duplicate key: the database's error reaches dberror with its code;
    // answered 1, the engine shows no box of its own.
    const int row = dw->insertRow(0);
    dw->setItem(row, QStringLiteral("xm_id"), QStringLiteral("a"));
    dw->dbErrorAnswer = 1;
    dw->log.clear();
    EXPECT_EQ(dw->update(), -1);
    trans.rollback();
    const QString err = dw->log.filter(QStringLiteral("dberror")).value(0);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_NE(err, QStringLiteral("dberror 0 3"));
    EXPECT_TRUE(err.endsWith(QStringLiteral(" 3"))) << err.toStdString();
    EXPECT_TRUE(ui::script::boxes().isEmpty());
}

TEST_F(DwControlTest, SharedRowsShowInBothControls)
{
    load(kFreeForm, 2);
    auto *second = new dw::DataWindow(host);
    second->dataStore()->setDefinition(dw::Definition::fromJson(QByteArray(kFreeForm)));
    ASSERT_EQ(dw->shareData(second), 1);
    EXPECT_EQ(second->rowCount(), 2);

    // A value set through one control is the other's too, editor included.
    second->scrollToRow(2);
    ASSERT_EQ(second->getColumnName(), QStringLiteral("xm_name"));
    dw->setItem(2, QStringLiteral("xm_name"), QStringLiteral("共享"));
    EXPECT_EQ(second->getText(), QStringLiteral("共享"));
    EXPECT_EQ(second->getItemString(2, QStringLiteral("xm_name")), QStringLiteral("共享"));

    // Rows inserted in the secondary are the primary's.
    second->insertRow(0);
    EXPECT_EQ(dw->rowCount(), 3);
    EXPECT_EQ(dw->shareDataOff(), 1);
    EXPECT_EQ(second->rowCount(), 0);
    EXPECT_EQ(second->getText(), QString());
}

// On a hidden page the current cell gets its editor when the page is shown
// again, or at once when a routine types into it; until then its text is
// read from the row.
TEST_F(DwControlTest, HiddenControlBuildsItsEditorWhenShownOrNeeded)
{
    const auto editors = [this] {
        int n = 0;
        for (QLineEdit *e : dw->viewport()->findChildren<QLineEdit *>())
            n += !e->isHidden();
        return n;
    };
    load(kFreeForm, 2);
    dw->setItem(1, QStringLiteral("xm_name"), QStringLiteral("甲"));
    dw->setItem(2, QStringLiteral("xm_name"), QStringLiteral("乙"));
    dw->setColumn(QStringLiteral("xm_name"));
    ASSERT_EQ(editors(), 1);

    host->hide();
    dw->scrollToRow(2);
    EXPECT_EQ(editors(), 0);
    EXPECT_EQ(dw->getText(), QStringLiteral("乙"));
    host->show();
    ASSERT_EQ(editors(), 1);
    EXPECT_EQ(dw->getText(), QStringLiteral("乙"));

    host->hide();
    dw->scrollToRow(1);
    EXPECT_EQ(editors(), 0);
    // The data-entry framework selects the text at every new current row:
    // that alone builds nothing on a hidden page.
    dw->selectText(1, 1);
    EXPECT_EQ(editors(), 0);
    EXPECT_EQ(dw->setText(QStringLiteral("丙")), 1);
    EXPECT_EQ(editors(), 1);
    EXPECT_EQ(dw->acceptText(), 1);
    EXPECT_EQ(dw->getItemString(1, QStringLiteral("xm_name")), QStringLiteral("丙"));
}

// A row brought into sight while the control is hidden stands at the top
// when it shows with its own size and a band fitted to its body (a page
// never shown has neither yet): a year's second project came up 100 px and
// more down its page, below a blank band.
TEST_F(DwControlTest, ARowBroughtIntoSightWhileHiddenStandsAtTheTopWhenShown)
{
    load(kFreeForm, 2);
    const int place = dw->cellRect(1, 2).top();
    const int body = dw->contentsRect().height();
    dw->hide();
    dw->resize(200, 40);
    dw->scrollToRow(2);
    dw->modify(QStringLiteral("DataWindow.Detail.Height=%1").arg(units::pixelsToY(body) + 4));
    dw->show();
    QApplication::processEvents();
    EXPECT_EQ(dw->getRow(), 2);
    EXPECT_EQ(dw->cellRect(2, 2).top(), place);
}

TEST_F(DwControlTest, ColumnColoursAreTheRuntimesBgrValues)
{
    load(kFreeForm, 2);
    dw->setFocusToControl();
    // RGB(200,231,255), the required colour, and a red text.
    EXPECT_EQ(dw->modify(QStringLiteral("xm_name.Background.Color=16771016")), QString());
    EXPECT_EQ(dw->modify(QStringLiteral("xm_name.Color=255")), QString());
    QApplication::processEvents();
    const int col = dw->dataStore()->columnIndex(QStringLiteral("xm_name"));

    // The editor of the current cell (row 1) and the painted cell of row 2.
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && dw->isAncestorOf(editor));
    EXPECT_EQ(editor->palette().color(QPalette::Base), QColor(200, 231, 255));
    EXPECT_EQ(editor->palette().color(QPalette::Text), QColor(255, 0, 0));
    const QRect cell = dw->cellRect(2, col);
    const QImage shot = dw->viewport()->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(cell.right() - 2, cell.top() + 2)), QColor(200, 231, 255));
}

} // namespace

TEST_F(DwControlTest, EngineAndControlReadYesAlike)
{
    // The engine took "y" for yes and the control did not: a display-only
    // column with a scrolling edit got a one-line editor.
    load(kFreeForm, 1);
    dw->setFocusToControl();
    ASSERT_EQ(dw->setColumn(QStringLiteral("xm_name")), 1);
    EXPECT_EQ(dw->modify(QStringLiteral("xm_name.Edit.DisplayOnly=y")), QString());
    EXPECT_EQ(dw->modify(QStringLiteral("xm_name.Edit.AutoVScroll=y")), QString());
    QApplication::processEvents();
    const int c = dw->dataStore()->columnIndex(QStringLiteral("xm_name"));
    EXPECT_TRUE(dw->dataStore()->column(c).displayOnly());
    QPlainTextEdit *editor = nullptr;
    for (QPlainTextEdit *e : dw->viewport()->findChildren<QPlainTextEdit *>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isReadOnly());
    for (const char *no : {"n", "no", "0", "false", ""})
        EXPECT_FALSE(dw::isYes(QString::fromLatin1(no))) << no;
    for (const char *yes : {"y", "Y", " yes ", "1", "TRUE"})
        EXPECT_TRUE(dw::isYes(QString::fromLatin1(yes))) << yes;
}

TEST_F(DwControlTest, OneRefusalOneBoxUntilTheUserActs)
{
    // The box's closing moves the activation and with it the focus: the
    // control accepted the same text again and showed the same box twice.
    load(kFreeForm, 1);
    dw->setFocusToControl();
    ASSERT_EQ(dw->setColumn(QStringLiteral("xm_date")), 1);
    type(QStringLiteral("200413"));
    key(Qt::Key_Tab);
    ASSERT_EQ(ui::script::boxes().size(), 1);
    // Focus away and back, and an accept of the program's own: no user input
    // came between, the text is refused without a box.
    outside->setFocus();
    QApplication::processEvents();
    dw->setFocusToControl();
    EXPECT_EQ(dw->acceptText(), -1);
    EXPECT_EQ(ui::script::boxes().size(), 1);
    // The user tries again: the box again, once.
    key(Qt::Key_Tab);
    EXPECT_EQ(ui::script::boxes().size(), 2);
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("xm_date"));
}

TEST_F(DwControlTest, ClickOnCellWithoutCursorTakesKeysFromTheCell)
{
    // xm_id is out of the tab order: a click there put the keys back into
    // the name being typed, which took what the user meant for elsewhere.
    load(kFreeForm, 1);
    dw->setFocusToControl();
    ASSERT_EQ(dw->getColumnName(), QStringLiteral("xm_name"));
    type(QStringLiteral("ab"));
    click(1, QStringLiteral("xm_id"));
    QApplication::processEvents();
    type(QStringLiteral("zz"));
    EXPECT_EQ(dw->getText(), QStringLiteral("ab"));
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("xm_name"));
    // Tab goes on from the current column; the name typed before is taken.
    key(Qt::Key_Tab);
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("xm_date"));
    EXPECT_EQ(dw->getItemString(1, QStringLiteral("xm_name")), QStringLiteral("ab"));
    // A click on a cell with a cursor puts the keys there again.
    click(1, QStringLiteral("xm_name"));
    QApplication::processEvents();
    key(Qt::Key_End);
    type(QStringLiteral("c"));
    EXPECT_EQ(dw->getText(), QStringLiteral("abc"));
}

TEST_F(DwControlTest, CtrlEnterBreaksTheLineOfAMultiLineCell)
{
    // Enter moves on; Ctrl+Enter breaks the line in an edit of several lines,
    // the break counted in the column's limit (10 bytes) like a character.
    load(kFreeForm, 2);
    ASSERT_EQ(dw->modify(QStringLiteral("xm_name.Edit.AutoVScroll=yes")), QString());
    dw->setFocusToControl();
    QApplication::processEvents();
    ASSERT_EQ(dw->getColumnName(), QStringLiteral("xm_name"));
    ASSERT_TRUE(qobject_cast<QPlainTextEdit *>(QApplication::focusWidget()));
    const struct
    {
        const char *typed;
        bool ctrlEnter;
        const char *expected;
    } steps[] = {
        {"abc", true, "abc\n"},
        {"def", true, "abc\ndef\n"},
        {"g", true, "abc\ndef\ng\n"}, // 10 bytes: the limit
        {"h", true, "abc\ndef\ng\n"}, // neither a letter nor a break passes it
    };
    for (const auto &s : steps) {
        type(QString::fromLatin1(s.typed));
        if (s.ctrlEnter)
            key(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(dw->getText(), QString::fromLatin1(s.expected)) << s.typed;
        EXPECT_EQ(dw->getRow(), 1);
    }
    // Enter itself moves on and takes the text, breaks and all.
    key(Qt::Key_Return);
    EXPECT_EQ(dw->getRow(), 2);
    EXPECT_EQ(dw->getItemString(1, QStringLiteral("xm_name")), QStringLiteral("abc\ndef\ng\n"));
}

// A retrieve keeps the layout read from the definition (pages are retrieved at
// every project switch while hidden); a definition assigned to the store, or a
// Modify, replaces it. Either way a control shown afterwards has its current
// row, its current column in the tab order and its editor on that cell.
TEST_F(DwControlTest, ARetrieveKeepsTheLayoutANewDefinitionReplacesIt)
{
    Transaction trans;
    ASSERT_NO_FATAL_FAILURE(openDatabase(trans, "CREATE TABLE T (XM_ID VARCHAR(40), XM_NAME VARCHAR(10), XM_DATE DATE,"
                                                " XM_NUM NUMERIC);"
                                                "INSERT INTO T VALUES ('a', '甲', NULL, 1);"
                                                "INSERT INTO T VALUES ('b', '乙', NULL, 2);"));
    QByteArray json(kFreeForm);
    json.replace(R"("presentation": "freeform",)",
                 R"("presentation": "freeform", "arguments": [{"name": "id", "type": "string"}],)"
                 R"("select": "SELECT T.XM_ID, T.XM_NAME, T.XM_DATE, T.XM_NUM FROM T WHERE T.XM_ID >= :id",)");
    const dw::Definition def = dw::Definition::fromJson(json);
    ASSERT_TRUE(def.isValid());
    dw->dataStore()->setDefinition(def);
    dw->setTransObject(&trans);
    const int name = dw->dataStore()->columnIndex(QStringLiteral("xm_name"));
    // Where the editor of the current cell lies.
    const auto editorAt = [this] {
        for (QWidget *e : dw->viewport()->findChildren<QWidget *>())
            if (e->parentWidget() == dw->viewport() && !e->isHidden())
                return e->pos();
        return QPoint(-1, -1);
    };

    ASSERT_EQ(dw->retrieve({QStringLiteral("a")}), 2);
    dw->setFocusToControl();
    const QRect before = dw->cellRect(1, name);
    ASSERT_TRUE(before.isValid());
    ASSERT_EQ(dw->followColumn(QStringLiteral("xm_id")), 1);

    host->hide();
    ASSERT_EQ(dw->retrieve({QStringLiteral("b")}), 1);
    host->show();
    QApplication::processEvents();
    EXPECT_EQ(dw->getRow(), 1);
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("xm_name"));
    EXPECT_EQ(dw->getText(), QStringLiteral("乙"));
    EXPECT_EQ(dw->cellRect(1, name), before);
    EXPECT_EQ(editorAt(), before.topLeft());

    // The same columns placed elsewhere, assigned to the store itself.
    QByteArray moved = json;
    moved.replace(R"("x": 400, "y": 100,)", R"("x": 400, "y": 400,)");
    ASSERT_NE(moved, json);
    dw->dataStore()->setDefinition(dw::Definition::fromJson(moved));
    dw->setTransObject(&trans);
    ASSERT_EQ(dw->retrieve({QStringLiteral("a")}), 2);
    QApplication::processEvents();
    const QRect after = dw->cellRect(1, name);
    EXPECT_EQ(after.x(), before.x());
    EXPECT_GT(after.y(), before.y());
    EXPECT_EQ(dw->getColumnName(), QStringLiteral("xm_name"));
    EXPECT_EQ(editorAt(), after.topLeft());

    EXPECT_EQ(dw->modify(QStringLiteral("xm_name.Y=100")), QString());
    ASSERT_EQ(dw->retrieve({QStringLiteral("a")}), 2);
    EXPECT_EQ(dw->cellRect(1, name), before);
}

// A label placed by its width (right-aligned) stands from its first paint
// where the later paints draw it, in the control's own font.
TEST_F(DwControlTest, ARightAlignedLabelStandsInItsPlaceFromTheFirstPaint)
{
    load(kFreeForm, 1);
    QFont big = dw->font();
    big.setPointSize(big.pointSize() * 2);
    dw->setFont(big);
    ASSERT_EQ(dw->modify(QStringLiteral("xm_name_t.Alignment=1")), QString());
    QWidget *vp = dw->viewport();
    QImage first(vp->size(), QImage::Format_ARGB32);
    vp->render(&first);
    QImage again(vp->size(), QImage::Format_ARGB32);
    vp->render(&again);
    EXPECT_EQ(first, again);
}

// Painting a part of the control draws there what painting the whole draws:
// objects that only reach into the part are drawn, not left out.
TEST_F(DwControlTest, APartPaintedAloneLooksAsInTheWhole)
{
    load(kFreeForm, 2);
    dw->setItem(1, QStringLiteral("xm_id"), QStringLiteral("编号一二三四五六七八九十"));
    dw->setItem(1, QStringLiteral("xm_name"), QStringLiteral("名称甲乙"));
    dw->setItem(1, QStringLiteral("xm_num"), 12345);
    QWidget *vp = dw->viewport();
    const QRect cell = dw->cellRect(1, dw->dataStore()->columnIndex(QStringLiteral("xm_id")));
    ASSERT_TRUE(cell.isValid());
    QImage whole(vp->size(), QImage::Format_ARGB32);
    vp->render(&whole);
    // Across the middle of the id and the labels beside it, and the lower
    // edge of one row's objects with the upper edge of the next.
    for (const QRect part : {QRect(cell.left() - 30, cell.top() + cell.height() / 3, 60, cell.height() / 3),
                             QRect(0, cell.bottom() - 4, vp->width(), 10)}) {
        QImage alone(vp->size(), QImage::Format_ARGB32);
        alone.fill(Qt::magenta);
        vp->render(&alone, part.topLeft(), QRegion(part));
        EXPECT_EQ(alone.copy(part), whole.copy(part)) << part.x() << "," << part.y();
    }
}

// A free-form page draws its fixed objects once into a layer under its rows:
// what it shows is what drawing every object in its order shows, with a text
// whose colour changes from row to row, a rectangle drawn over a column (it
// stays above the value) and a line, on the first and the second row and
// after the band moved.
TEST_F(DwControlTest, TheFixedLayerShowsWhatTheObjectsDrawInTheirOrder)
{
    const char *json = R"json({
  "name": "d_test_layer", "presentation": "freeform",
  "columns": [
    { "name": "xm_name", "dbname": "t.xm_name", "type": "char(40)", "tabsequence": 10,
      "x": 400, "y": 8, "width": 600, "height": 76, "background": { "color": "16771016" },
      "label": { "text": "项目名称", "x": 8, "y": 8, "width": 380, "height": 76 } },
    { "name": "xm_num", "dbname": "t.xm_num", "type": "number", "tabsequence": 20,
      "x": 400, "y": 100, "width": 600, "height": 76,
      "label": { "text": "数量", "x": 8, "y": 100, "width": 380, "height": 76, "alignment": "1" } }
  ],
  "objects": [
    { "name": "t_flag", "type": "text", "text": "大于五", "x": 8, "y": 192, "width": 380, "height": 76,
      "color": "0~tif(xm_num > 5, 255, 0)" },
    { "name": "r_over", "type": "rectangle", "x": 400, "y": 8, "width": 600, "height": 76 },
    { "name": "l_sep", "type": "line", "x1": 0, "y1": 280, "x2": 1000, "y2": 280 },
    { "name": "t_note", "type": "text", "text": "说明", "x": 400, "y": 192, "width": 300, "height": 76 }
  ]
})json";
    load(json, 3);
    for (int row = 1; row <= 3; ++row) {
        dw->setItem(row, QStringLiteral("xm_name"), QStringLiteral("第%1个项目").arg(row));
        dw->setItem(row, QStringLiteral("xm_num"), row * 4);
    }
    const auto compare = [&](const char *where) {
        QApplication::processEvents();
        const QImage layered = dw->viewport()->grab().toImage();
        dw::detail::setBandLayers(false);
        const QImage drawn = dw->viewport()->grab().toImage();
        dw::detail::setBandLayers(true);
        EXPECT_EQ(layered, drawn) << where;
        EXPECT_EQ(dw->viewport()->grab().toImage(), drawn) << where; // the layer kept
    };
    compare("rows 1 and 2");
    dw->scrollToRow(2);
    compare("scrolled to row 2");
    dw->scrollToRow(3);
    compare("scrolled to row 3");
}

// The current cell's editor moves with the current row when the next row's
// cell is edited the same way, showing that row's text; a cell coloured
// otherwise gets an editor of its colours.
TEST_F(DwControlTest, TheEditorMovesToTheNextRowWhenItsCellIsEditedTheSameWay)
{
    load(kFreeForm, 3);
    for (int row = 1; row <= 3; ++row)
        dw->setItem(row, QStringLiteral("xm_name"), QStringLiteral("名称%1").arg(row));
    dw->setFocusToControl();
    ASSERT_EQ(dw->setColumn(QStringLiteral("xm_name")), 1);
    QApplication::processEvents();
    auto *first = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), QStringLiteral("名称1"));

    dw->scrollToRow(2);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(first->text(), QStringLiteral("名称2"));
    EXPECT_FALSE(first->isModified());

    // Row 3's cell has a colour of its own.
    EXPECT_EQ(dw->modify(QStringLiteral("xm_name.Background.Color=\"16777215~tif(getrow() = 3, 255, 16777215)\"")),
              QString());
    dw->scrollToRow(3);
    QApplication::processEvents();
    auto *third = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->text(), QStringLiteral("名称3"));
    EXPECT_EQ(third->palette().color(QPalette::Base), QColor(255, 0, 0));
}
