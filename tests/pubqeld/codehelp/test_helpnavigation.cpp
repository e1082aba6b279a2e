// Key navigation from a code-entry edit over the host's column records: Tab
// and Enter in tab order with the wrap and read-only fields passed over,
// Up/Down in arrow order on a free-form page and by rows on a grid after the
// row check, modifiers left to the edit.

#include "codehelppage.h"

#include "platform/datawindow/control/dwkeys.h"

using namespace codehelptest;

namespace {

class HelpNavigation : public CodeHelpPage
{
protected:
    void SetUp() override
    {
        CodeHelpPage::SetUp();
        if (HasFatalFailure())
            return;
        finishmanDictionary();
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *w = focus();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, key, mods);
        settle();
    }
    // Where the focus is: the code-entry edit's column, or the DataWindow's
    // current column.
    QString where() const
    {
        if (auto *e = qobject_cast<uo_helpsle_base *>(focus()))
            return dw()->istr_column[e->ii_column].colname.toLower();
        if (focus() && (focus() == dw() || dw()->isAncestorOf(focus())))
            return dw()->getColumnName().toLower();
        return QStringLiteral("?");
    }
};

} // namespace

TEST_F(HelpNavigation, TabAndEnterFollowTheTabOrderAndWrap)
{
    addPerson(1, QStringLiteral("张三"));
    open("d_help_finishman", "T_RY_FINISHMAN");
    ASSERT_TRUE(focusOn(edit("xb_sexcode")));

    press(Qt::Key_Return);
    EXPECT_EQ(where(), QStringLiteral("mz_nationcode"));
    press(Qt::Key_Tab);
    EXPECT_EQ(where(), QStringLiteral("zc_titlecode"));
    // 文化程度 (5) is read-only: on to 身份证号 (6), a plain column.
    press(Qt::Key_Return);
    EXPECT_EQ(where(), QStringLiteral("ry_id"));

    // From the largest tab order (出生地, 7) to tab order 1 of the same row.
    ASSERT_TRUE(focusOn(edit("ry_bplace")));
    press(Qt::Key_Return);
    EXPECT_EQ(where(), QStringLiteral("ry_name"));
    EXPECT_EQ(dw()->getRow(), 1);

    // Modifiers (Shift+Tab aside, which goes back): the key is the edit's own.
    uo_helpsle_base *sex = edit("xb_sexcode");
    EXPECT_EQ(sex->ue_keynavigate(dwkeys::Tab, dwkeys::ControlFlag), 0);
    EXPECT_EQ(sex->ue_keynavigate(dwkeys::Enter, dwkeys::ShiftFlag), 0);
    EXPECT_EQ(sex->ue_keynavigate(dwkeys::Down, dwkeys::ControlFlag), 0);
    EXPECT_EQ(sex->ue_keynavigate('A', 0), 0);
}

TEST_F(HelpNavigation, OnlyAsManyTabOrdersAsColumnsAreTried)
{
    // Tab orders 10, 20, ...: from 性别 (20) the orders 21 to 29 are tried.
    int order = 10;
    for (const char *c : {"RY_NAME", "XB_SEXCODE", "MZ_NATIONCODE", "ZC_TITLECODE", "RY_ID", "RY_BPLACE"}) {
        attributes("T_RY_FINISHMAN", c, {tab(order)});
        order += 10;
    }
    // Every other field read-only: nothing to go to, the key is still taken.
    addPerson(1, QStringLiteral("张三"));
    open("d_help_finishman", "T_RY_FINISHMAN");
    uo_helpsle_base *sex = edit("xb_sexcode");
    ASSERT_TRUE(focusOn(sex));
    EXPECT_EQ(sex->ue_keynavigate(dwkeys::Enter, 0), 1);
    settle();
    EXPECT_EQ(focus(), sex);
}

TEST_F(HelpNavigation, ArrowsFollowTheArrowOrderOnAFreeFormPage)
{
    addPerson(1, QStringLiteral("张三"));
    addPerson(2, QStringLiteral("李四"));
    open("d_help_finishman", "T_RY_FINISHMAN");
    ASSERT_TRUE(focusOn(edit("xb_sexcode")));
    press(Qt::Key_Down);
    EXPECT_EQ(where(), QStringLiteral("mz_nationcode"));
    press(Qt::Key_PageUp);
    EXPECT_EQ(where(), QStringLiteral("xb_sexcode"));
    press(Qt::Key_Up);
    EXPECT_EQ(where(), QStringLiteral("ry_name"));
    EXPECT_EQ(dw()->getRow(), 1);

    // From arrow order 4, Down passes the read-only 5 on to 6.
    ASSERT_TRUE(focusOn(edit("zc_titlecode")));
    press(Qt::Key_Down);
    EXPECT_EQ(where(), QStringLiteral("ry_id"));
    // The largest arrow order wraps to 1, and 1 back to the largest.
    ASSERT_TRUE(focusOn(edit("ry_bplace")));
    press(Qt::Key_PageDown);
    EXPECT_EQ(where(), QStringLiteral("ry_name"));
}

TEST_F(HelpNavigation, ArrowsMoveRowsOnAGridAfterTheRowCheck)
{
    const char *F = "T_RY_FINISHMAN";
    attributes(F, "RY_NAME", {tab(1), arrow(1), required()});
    attributes(F, "MZ_NATIONCODE", {tab(2), arrow(2)});
    addPerson(1, QStringLiteral("张三"), {QVariant(), QStringLiteral("01")});
    addPerson(2, QStringLiteral("李四"), {QVariant(), QStringLiteral("02")});
    addPerson(3, QStringLiteral("王五"));
    open("d_help_grid", F);
    uo_helpsle_base *nation = edit("mz_nationcode");
    ASSERT_TRUE(focusOn(nation));
    ASSERT_EQ(dw()->getRow(), 1);

    press(Qt::Key_Up); // the first row stays
    EXPECT_EQ(dw()->getRow(), 1);
    press(Qt::Key_Down);
    EXPECT_EQ(dw()->getRow(), 2);
    EXPECT_EQ(nation->text(), QStringLiteral("蒙古族"));
    press(Qt::Key_PageDown);
    EXPECT_EQ(dw()->getRow(), 3);
    press(Qt::Key_Down); // the last row stays, no row is added
    EXPECT_EQ(dw()->getRow(), 3);
    EXPECT_EQ(dw()->rowCount(), 3);

    // A required name missing: the check's message, and the row stays.
    dw()->setItem(3, QStringLiteral("ry_name"), QString());
    ASSERT_TRUE(focusOn(nation));
    EXPECT_EQ(nation->ue_keynavigate(dwkeys::Up, 0), 1);
    EXPECT_EQ(dw()->getRow(), 3);
    EXPECT_EQ(ui::script::boxes().size(), 1);
}
