// What a user of a data-entry page with code helpers sees and does: one key
// order through the plain columns and the helpers, the popup placed against
// the helper in use, helpers tall enough for their font, read-only helpers
// that look read-only, and flat code lists without room for expand marks.

#include "codehelppage.h"

#include "platform/datawindow/control/dwcelleditor.h"

#include <QLineEdit>
#include <QScrollBar>

using namespace codehelptest;

namespace {

class HelpPage : public CodeHelpPage
{
protected:
    void SetUp() override
    {
        CodeHelpPage::SetUp();
        if (HasFatalFailure())
            return;
        finishmanDictionary();
    }
    // Where the focus is: the code-entry edit's column, or the DataWindow's
    // current column.
    QString where() const
    {
        if (auto *e = qobject_cast<uo_helpsle_base *>(focus()))
            return dw()->istr_column[e->ii_column].colname.toLower();
        if (focus() && (focus() == dw() || dw()->isAncestorOf(focus())))
            return dw()->getColumnName().toLower();
        return QStringLiteral("elsewhere");
    }
    static QRect onScreen(const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }
};

} // namespace

TEST_F(HelpPage, TabEnterAndArrowsFollowOnePageOrderThroughTheHelpers)
{
    // The finishers' page of one row: 姓名 1, 性别 2 (coded), 身份证号 3. The
    // control's own Tab skipped the coded column and left the control, the
    // helper's Tab went back: 身份证号, 性别, 身份证号, ... for ever.
    const char *F = "T_RY_FINISHMAN";
    for (const char *c : {"MZ_NATIONCODE", "ZC_TITLECODE", "WP_EDUCODE", "RY_BPLACE"})
        attributes(F, c, {tab(0), arrow(0)});
    attributes(F, "RY_ID", {tab(3), arrow(3)});
    addPerson(1, QStringLiteral("张三"), {QStringLiteral("1")});
    open("d_help_finishman", F);
    dw()->setFocusToControl();
    dw()->setColumn(QStringLiteral("ry_name"));
    settle();
    ASSERT_EQ(where(), QStringLiteral("ry_name"));

    struct Step
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char *to;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier;
    const Step steps[] = {
        {Qt::Key_Tab, none, "xb_sexcode"},
        {Qt::Key_Tab, none, "ry_id"},
        {Qt::Key_Tab, none, "ry_name"},
        {Qt::Key_Tab, none, "xb_sexcode"},
        {Qt::Key_Backtab, shift, "ry_name"},
        {Qt::Key_Backtab, shift, "ry_id"},
        {Qt::Key_Backtab, shift, "xb_sexcode"},
        {Qt::Key_Return, none, "ry_id"},
        {Qt::Key_Return, none, "ry_name"},
        {Qt::Key_Return, none, "xb_sexcode"},
        {Qt::Key_Down, none, "ry_id"},
        {Qt::Key_Down, none, "ry_name"},
        {Qt::Key_Up, none, "ry_id"},
        {Qt::Key_Up, none, "xb_sexcode"},
        {Qt::Key_Up, none, "ry_name"},
    };
    int n = 0;
    for (const Step &s : steps) {
        QWidget *w = focus();
        ASSERT_NE(w, nullptr) << "step " << n;
        QTest::keyClick(w, s.key, s.mods);
        settle();
        EXPECT_EQ(where(), QString::fromLatin1(s.to)) << "step " << n;
        ++n;
    }
    EXPECT_EQ(dw()->getRow(), 1);
    EXPECT_TRUE(ui::script::boxes().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(HelpPage, AColumnTheObjectHidesIsOutOfThePageOrderAndTheRowCheck)
{
    // 民族 is required and in the orders, but the object does not show it.
    attributes("T_RY_FINISHMAN", "MZ_NATIONCODE", {tab(3), arrow(3), required()});
    addPerson(1, QStringLiteral("张三"), {QStringLiteral("1")});
    open("d_help_finishman_hidden", "T_RY_FINISHMAN");
    const int c = dw()->dataStore()->columnIndex(QStringLiteral("mz_nationcode"));
    EXPECT_EQ(dw()->istr_column[c].taborder, QStringLiteral("0"));
    EXPECT_EQ(dw()->istr_column[c].arroworder, QStringLiteral("0"));
    ASSERT_NE(dw()->istr_column[c].helpsle, nullptr);
    EXPECT_FALSE(dw()->istr_column[c].helpsle->isVisible());

    ASSERT_TRUE(focusOn(edit("xb_sexcode")));
    QTest::keyClick(focus(), Qt::Key_Return);
    settle();
    EXPECT_EQ(where(), QStringLiteral("zc_titlecode"));
    // The required but hidden column stops no check.
    EXPECT_EQ(dw()->of_checkrows(), 0);
    EXPECT_TRUE(ui::script::boxes().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
}

TEST(HelpPopupPlacement, BelowOrAboveTheFieldNeverOverIt)
{
    const QRect screen(0, 0, 1024, 768);
    const QSize popup(320, 420);
    struct Case
    {
        QRect field;
        QRect expected;
    };
    const Case cases[] = {
        // room below: right under the field
        {{100, 100, 200, 22}, {100, 122, 320, 420}},
        // no room below: right over it
        {{100, 600, 200, 22}, {100, 180, 320, 420}},
        // at the right edge: moved in, still under the field
        {{900, 100, 100, 22}, {704, 122, 320, 420}},
        // room on neither side: the roomier one, shortened
        {{100, 340, 200, 22}, {100, 362, 320, 406}},
        {{100, 380, 200, 22}, {100, 0, 320, 380}},
    };
    for (const Case &c : cases) {
        const QRect at = w_helptree_base::placement(c.field, screen, popup);
        EXPECT_EQ(at, c.expected) << c.field.y();
        EXPECT_FALSE(at.intersects(c.field)) << c.field.y();
        EXPECT_TRUE(screen.contains(at)) << c.field.y();
    }
}

TEST_F(HelpPage, ThePopupFollowsTheHelperInUse)
{
    // After Enter from 性别 to 民族 the popup stayed below 性别: over 民族.
    addPerson(1, QStringLiteral("张三"), {QStringLiteral("1"), QStringLiteral("01")});
    open("d_help_finishman", "T_RY_FINISHMAN");
    uo_helpsle_base *sex = edit("xb_sexcode");
    uo_helpsle_base *nation = edit("mz_nationcode");
    ASSERT_TRUE(focusOn(sex));
    ASSERT_NE(popup(), nullptr);
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_FALSE(onScreen(popup()).intersects(onScreen(sex)));

    QTest::keyClick(sex, Qt::Key_Return);
    settle();
    ASSERT_EQ(focus(), nation);
    ASSERT_TRUE(popup()->isVisible());
    const QRect at = onScreen(popup());
    const QRect field = onScreen(nation);
    EXPECT_FALSE(at.intersects(field));
    // Against the field: just below it or just above it.
    EXPECT_TRUE(at.top() == field.bottom() + 1 || at.bottom() + 1 == field.top())
        << at.top() << " " << at.bottom() << " field " << field.top() << " " << field.bottom();
    // For a look at the page by hand (xvfb-run with a window manager):
    // TESSALY_TEST_LINGER_MS keeps it on the screen that long.
    if (const int ms = qEnvironmentVariableIntValue("TESSALY_TEST_LINGER_MS"); ms > 0)
        QTest::qWait(ms);
}

// The code switch turned on while a field has the cursor: the popup comes up
// against that field, not where it was last (or at the screen's corner over
// the main window's toolbar), and above everything inside the field's window.
TEST_F(HelpPage, TheSwitchShowsThePopupBesideTheFieldInUse)
{
    addPerson(1, QStringLiteral("张三"), {QStringLiteral("1"), QStringLiteral("01")});
    open("d_help_finishman", "T_RY_FINISHMAN");
    uo_helpsle_base *nation = edit("mz_nationcode");
    gb_codehelp = false;
    ASSERT_TRUE(focusOn(nation));
    ASSERT_NE(popup(), nullptr);
    ASSERT_FALSE(popup()->isVisible());

    gb_codehelp = true;
    w_helptree_base::of_showcodehelp(true);
    settle();
    ASSERT_TRUE(popup()->isVisible());
    const QRect at = onScreen(popup());
    const QRect field = onScreen(nation);
    EXPECT_FALSE(at.intersects(field));
    EXPECT_TRUE(at.top() == field.bottom() + 1 || at.bottom() + 1 == field.top())
        << at.top() << " " << at.bottom() << " field " << field.top() << " " << field.bottom();
    // Inside the field's window, over what lies there.
    EXPECT_FALSE(popup()->isWindow());
    EXPECT_EQ(popup()->parentWidget(), nation->window());
    EXPECT_EQ(nation->window()->children().constLast(), popup());
}

TEST_F(HelpPage, HelpersAreAsTallAsTheirFontNeedsAndReadOnlyOnesLookReadOnly)
{
    gb_codehelp = false; // the page alone, without the popup
    addPerson(1, QStringLiteral("张三"), {QStringLiteral("1"), QStringLiteral("01")});
    open("d_help_finishman", "T_RY_FINISHMAN");
    uo_helpsle_base *sex = edit("xb_sexcode");
    // The cell is 19 pixels high; the edit with its frame needs more.
    const QRect cell = dw()->cellRect(0, dw()->dataStore()->columnIndex(QStringLiteral("xb_sexcode")));
    ASSERT_TRUE(cell.isValid());
    EXPECT_GE(sex->height(), sex->minimumSizeHint().height());
    EXPECT_GE(sex->height(), cell.height());
    const QPoint cellCentre = dw()->viewport()->mapTo(page, cell.center());
    EXPECT_LE(std::abs(sex->geometry().center().y() - cellCentre.y()), 1);

    // 文化程度 is read-only: no edit frame, the cell's background.
    uo_helpsle_base *edu = edit("wp_educode");
    EXPECT_TRUE(edu->DisplayOnly());
    EXPECT_FALSE(edu->hasFrame());
    EXPECT_TRUE(sex->hasFrame());
    EXPECT_EQ(edu->palette().color(QPalette::Base), dw()->viewport()->palette().color(QPalette::Base));
    if (const int ms = qEnvironmentVariableIntValue("TESSALY_TEST_LINGER_MS"); ms > 0)
        QTest::qWait(ms);
}

// Moving to a row out of sight makes it current before the page scrolls to
// it: the helpers wait for the scroll and go straight to the new row's cells,
// instead of being hidden (the cell out of sight) and shown again.
TEST_F(HelpPage, HelpersGoToARowOutOfSightWithoutBeingHidden)
{
    for (int no = 1; no <= 40; ++no)
        addPerson(no, QStringLiteral("人%1").arg(no), {QStringLiteral("1"), QStringLiteral("01")});
    open("d_help_finishman", "T_RY_FINISHMAN");
    uo_helpsle_base *sex = edit("xb_sexcode");
    ASSERT_TRUE(sex->isVisible());
    EventCount hides(QEvent::Hide);
    sex->installEventFilter(&hides);
    const int scrolled = dw()->verticalScrollBar()->value();
    dw()->scrollToRow(40);
    ASSERT_EQ(dw()->getRow(), 40);
    ASSERT_NE(dw()->verticalScrollBar()->value(), scrolled) << "the last row was in sight already";
    EXPECT_EQ(hides.n, 0);
    EXPECT_TRUE(sex->isVisible());
    const QRect cell = dw()->cellRect(0, dw()->dataStore()->columnIndex(QStringLiteral("xb_sexcode")));
    const QPoint cellCentre = dw()->viewport()->mapTo(page, cell.center());
    EXPECT_LE(std::abs(sex->geometry().center().y() - cellCentre.y()), 1);
    EXPECT_EQ(sex->geometry().left(), dw()->viewport()->mapTo(page, cell.topLeft()).x());
}

TEST(EditorRect, GrowsALowCellToTheEditorsNeedCentred)
{
    QLineEdit edit;
    const int need = edit.minimumSizeHint().height();
    const QRect low(10, 50, 100, need - 6);
    EXPECT_EQ(dw::editorRect(low, &edit), QRect(10, 47, 100, need));
    const QRect tall(10, 50, 100, need + 10);
    EXPECT_EQ(dw::editorRect(tall, &edit), tall);
}

TEST_F(HelpPage, FlatCodeListsKeepNoRoomForExpandMarks)
{
    exec(QStringLiteral("CREATE TABLE T_PLAIN2005 (ST_CODE VARCHAR(5), ST_CHDESCR VARCHAR(20))"));
    exec(QStringLiteral("INSERT INTO T_PLAIN2005 VALUES ('a', '甲')"));
    ASSERT_EQ(work->commit(), 0);
    uo_helptree flat;
    flat.of_filltree(QStringLiteral("T_PLAIN"), gs_year, work);
    EXPECT_FALSE(flat.rootIsDecorated());
    uo_helptree levels;
    levels.of_filltree(QStringLiteral("T_XK_MAJORCODE"), gs_year, work);
    EXPECT_TRUE(levels.rootIsDecorated());
}
