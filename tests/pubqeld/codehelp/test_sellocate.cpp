// The row locate box: the next row whose listed columns contain the typed
// text, blanks removed on both sides, case-sensitive, wrapping on the call
// after a miss or a find in the last row; typed text never becomes part of an
// expression.

#include "support/fixture.h"

#include "platform/core/runtime.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/datawindow/definition.h"
#include "pubqeld/codehelp/uo_sellocate.h"

#include <QTest>

namespace {

const char *kList = R"json({
  "name": "d_locate_test", "presentation": "grid",
  "columns": [
    { "name": "ry_name", "dbname": "T.RY_NAME", "type": "char(30)", "x": 9, "y": 4, "width": 400, "height": 64 },
    { "name": "ry_unit", "dbname": "T.RY_UNIT", "type": "char(100)", "x": 420, "y": 4, "width": 800, "height": 64 },
    { "name": "ry_no", "dbname": "T.RY_NO", "type": "number", "x": 1230, "y": 4, "width": 200, "height": 64 }
  ] })json";

class SelLocate : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        QString error;
        const dw::Definition def = dw::Definition::fromJson(kList, &error);
        ASSERT_TRUE(def.isValid()) << error.toStdString();
        list = std::make_unique<dw::DataWindow>();
        list->dataStore()->setDefinition(def);
        const QList<QStringList> rows = {
            {QStringLiteral("王五"), QStringLiteral("北京大学")},
            {QStringLiteral("赵六"), QStringLiteral("清华大学")},
            {QStringLiteral("张　三"), QStringLiteral("Tessaly 研究所")},
            {QStringLiteral("李四"), QStringLiteral("复旦大学")},
            {QStringLiteral("钱七"), QString()},
        };
        for (const QStringList &r : rows) {
            const int row = list->insertRow(0);
            list->setItem(row, QStringLiteral("ry_name"), r.at(0));
            if (!r.at(1).isNull())
                list->setItem(row, QStringLiteral("ry_unit"), r.at(1));
            list->setItem(row, QStringLiteral("ry_no"), row);
        }
        list->scrollToRow(1);
        box.idw_target = list.get();
        box.is_columns = {QStringLiteral("ry_name"), QStringLiteral("ry_unit")};
    }

    // Types a text and confirms it, as the user does.
    void type(const QString &text)
    {
        box.setText(text);
        box.modified();
    }

    std::unique_ptr<dw::DataWindow> list;
    uo_sellocate box;
};

} // namespace

TEST_F(SelLocate, FindsTheNextRowAndWrapsOnTheFollowingCall)
{
    type(QStringLiteral("张"));
    box.of_locatenext();
    EXPECT_EQ(list->getRow(), 3);
    EXPECT_EQ(box.il_startrow, 4);
    box.of_locatenext(); // rows 4 and 5: nothing, back to 1
    EXPECT_EQ(list->getRow(), 3);
    EXPECT_EQ(box.il_startrow, 1);
    box.of_locatenext();
    EXPECT_EQ(list->getRow(), 3);

    // A match in the last row sends the next call to row 1.
    type(QStringLiteral("钱七"));
    box.of_locatenext();
    EXPECT_EQ(list->getRow(), 5);
    EXPECT_EQ(box.il_startrow, 1);

    // A second column, and several rows in turn.
    type(QStringLiteral("大学"));
    for (int expected : {1, 2, 4}) {
        box.of_locatenext();
        EXPECT_EQ(list->getRow(), expected);
    }
    // A changed text starts again at row 1.
    type(QStringLiteral("清华"));
    box.of_locatenext();
    EXPECT_EQ(list->getRow(), 2);
}

TEST_F(SelLocate, BlanksDoNotCountCaseDoes)
{
    struct Case
    {
        QString typed;
        int row; // 0: not found, the current row stays
    };
    const QList<Case> cases = {
        {QStringLiteral("张 三"), 3},                                      // ASCII blank typed, full-width blank stored
        {QStringLiteral(" 张三 "), 3},     {QStringLiteral("T e s s"), 3}, // blanks removed on both sides
        {QStringLiteral("tessaly"), 0},                                    // case-sensitive
        {QStringLiteral("'"), 0},                                          // a quote is only a character
        {QStringLiteral("') or (1=1"), 0}, {QStringLiteral("   "), 0},     // nothing to find
    };
    for (const Case &c : cases) {
        list->scrollToRow(1);
        type(c.typed);
        box.of_locatenext();
        EXPECT_EQ(list->getRow(), c.row == 0 ? 1 : c.row) << c.typed.toStdString();
        EXPECT_EQ(box.il_startrow, c.row == 0 ? 1 : c.row + 1) << c.typed.toStdString();
    }
}

TEST_F(SelLocate, UnknownColumnFailsTheSearchAndAMissingTargetIsARuntimeError)
{
    box.is_columns = {QStringLiteral("ry_name"), QStringLiteral("no_such_column")};
    type(QStringLiteral("李四"));
    box.of_locatenext();
    EXPECT_EQ(list->getRow(), 1);
    EXPECT_LT(box.il_startrow, 0);
    // The next search starts from there; a modification sets it back to 1.
    box.is_columns = {QStringLiteral("ry_name")};
    box.of_locatenext();
    EXPECT_EQ(list->getRow(), 4);

    uo_sellocate lone;
    lone.setText(QStringLiteral("x"));
    EXPECT_THROW(lone.of_locatenext(), RuntimeError);
    EXPECT_EQ(lone.il_startrow, 1);
}

TEST_F(SelLocate, ConfirmingAChangedTextIsTheModifiedEvent)
{
    type(QStringLiteral("大学"));
    box.of_locatenext();
    box.of_locatenext();
    ASSERT_EQ(box.il_startrow, 3);
    box.show();
    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("x"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.il_startrow, 1);
}
