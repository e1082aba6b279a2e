// Key navigation of the data-entry DataWindows, driven by simulated keys: the
// Enter key in the dictionary's tab order, the arrow and page keys in its
// arrow order (free-form) or from row to row after the row check (grid), and
// the deletion of all rows.

#include "entrypage.h"

#include "platform/datawindow/control/dwkeys.h"
#include "pubqeld/codehelp/uo_helpsle_base.h"

using namespace entrytest;

namespace {

class Keys : public EntryTest
{
protected:
    uo_datawindow_base *openFilledBaseInfo()
    {
        addProject(QStringLiteral("P1"), QStringLiteral("项目甲"), QStringLiteral("0001"),
                   QStringLiteral("2003-05-01"));
        uo_datawindow_base *d = openBaseInfo()->dw_work;
        d->setFocusToControl();
        d->setColumn(QStringLiteral("xm_name"));
        return d;
    }
    // Where the focus is: "sel_..." for a helper, else the DataWindow's column.
    QString where(dw::DataWindow *d) const
    {
        QWidget *f = focus();
        if (auto *h = qobject_cast<uo_helpsle_base *>(f))
            return h->objectName();
        if (f && (f == d || d->isAncestorOf(f)))
            return d->getColumnName();
        return QStringLiteral("elsewhere");
    }
    void expectPath(dw::DataWindow *d, Qt::Key key, const QStringList &path)
    {
        for (const QString &step : path) {
            press(key);
            EXPECT_EQ(where(d), step) << "key " << key;
        }
    }
};

} // namespace

TEST_F(Keys, EnterFollowsTheTabOrderSkippingReadOnlyColumnsAndWraps)
{
    uo_datawindow_base *d = openFilledBaseInfo();
    ASSERT_EQ(where(d), QStringLiteral("xm_name"));
    // Coded columns are reached through their helpers; the read-only
    // xm_secrterm (70) is passed over; after the highest order comes 10.
    expectPath(d, Qt::Key_Return,
               {QStringLiteral("xm_ename"), QStringLiteral("sel_bm_deptcode"), QStringLiteral("sel_xk_majorcode1"),
                QStringLiteral("xm_recomspec"), QStringLiteral("xm_topicword"), QStringLiteral("xm_startdate"),
                QStringLiteral("xm_pno"), QStringLiteral("xm_name")});
    EXPECT_EQ(d->getRow(), 1);
    EXPECT_TRUE(ui::script::boxes().isEmpty());

    // Keys with Shift or Control are left alone; Tab follows the same order
    // as Enter, and Shift+Tab goes back through it.
    EXPECT_EQ(d->of_keynavigate(dwkeys::Enter, dwkeys::ShiftFlag), 0);
    EXPECT_EQ(d->of_keynavigate(dwkeys::Down, dwkeys::ControlFlag), 0);
    EXPECT_EQ(d->of_keynavigate(dwkeys::Tab, dwkeys::ControlFlag), 0);
    EXPECT_EQ(where(d), QStringLiteral("xm_name"));
    EXPECT_EQ(d->of_keynavigate(dwkeys::Tab, 0), 1);
    EXPECT_EQ(where(d), QStringLiteral("xm_ename"));
    EXPECT_EQ(d->of_keynavigate(dwkeys::Tab, dwkeys::ShiftFlag), 1);
    EXPECT_EQ(where(d), QStringLiteral("xm_name"));

    // Tab order 100 keeps the Enter key on the base variant.
    d->istr_column[2].taborder = QStringLiteral("100");
    press(Qt::Key_Return);
    EXPECT_EQ(where(d), QStringLiteral("xm_name"));
}

TEST_F(Keys, EnterLeavesTheOnlyEditableColumnWhereItIs)
{
    uo_datawindow_base *d = openFilledBaseInfo();
    for (int i = 1; i <= d->ii_colcount; ++i)
        if (i != 2)
            d->istr_column[i].onlyread = QStringLiteral("Y");
    EXPECT_EQ(d->of_keynavigate(dwkeys::Enter, 0), 1);
    EXPECT_EQ(where(d), QStringLiteral("xm_name"));

    // The text typed there is taken by Tab and Enter although the column
    // stays the same.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        const QString text = key == Qt::Key_Tab ? QStringLiteral("Project B") : QStringLiteral("Project C");
        QTest::keyClick(focus(), Qt::Key_End);
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(focus(), Qt::Key_Backspace);
        QTest::keyClicks(focus(), text);
        press(key);
        EXPECT_EQ(d->getItemString(1, QStringLiteral("xm_name")).trimmed(), text) << "key " << key;
        EXPECT_EQ(where(d), QStringLiteral("xm_name"));
    }
}

TEST_F(Keys, ArrowAndPageKeysFollowTheArrowOrderInFreeForm)
{
    uo_datawindow_base *d = openFilledBaseInfo();
    // Up from the first arrow order wraps to the highest.
    expectPath(d, Qt::Key_Up, {QStringLiteral("xm_pno"), QStringLiteral("xm_startdate")});
    expectPath(d, Qt::Key_PageUp, {QStringLiteral("xm_topicword")});
    // Down and Page Down, over the read-only column, wrapping to order 1.
    d->setColumn(QStringLiteral("xm_startdate"));
    expectPath(d, Qt::Key_Down, {QStringLiteral("xm_pno"), QStringLiteral("xm_name")});
    expectPath(d, Qt::Key_PageDown, {QStringLiteral("xm_ename"), QStringLiteral("sel_bm_deptcode")});
    EXPECT_EQ(d->getRow(), 1);
    EXPECT_TRUE(ui::script::boxes().isEmpty());
}

TEST_F(Keys, ArrowAndPageKeysMoveRowsInAGridAfterTheRowCheck)
{
    ASSERT_EQ(work->execute(QStringLiteral("INSERT INTO T_RY_FINISHMAN2005 (XM_ID, RY_NO, RY_NAME, RY_ID)"
                                           " VALUES ('P1', 1, '张三', '1'), ('P1', 2, '李四', '2'),"
                                           " ('P1', 3, '王五', '3')")),
              0);
    page = show(new BasePage({"d_entry_finishman", {QStringLiteral("T_RY_FINISHMAN")}, {QStringLiteral("P1")}}));
    uo_datawindow_base *d = static_cast<BasePage *>(page.data())->dw_work;
    ASSERT_EQ(d->rowCount(), 3);
    d->setFocusToControl();
    d->setColumn(QStringLiteral("ry_id"));
    struct Step
    {
        Qt::Key key;
        int row;
    };
    const Step steps[] = {
        {Qt::Key_Down, 2}, {Qt::Key_PageDown, 3}, {Qt::Key_Down, 3}, // at the last row no row is added
        {Qt::Key_Up, 2},   {Qt::Key_PageUp, 1},   {Qt::Key_Up, 1},
    };
    for (const Step &s : steps) {
        press(s.key);
        EXPECT_EQ(d->getRow(), s.row) << s.key;
        EXPECT_EQ(d->getColumnName(), QStringLiteral("ry_id")) << s.key;
    }
    EXPECT_EQ(d->rowCount(), 3);
    // The check cleaned the names it passed.
    EXPECT_EQ(d->getItemString(1, QStringLiteral("ry_name")), QStringLiteral("张　三"));

    // A move after a passing check answers 0.
    EXPECT_EQ(d->of_keynavigate(dwkeys::PageDown, 0), 0);
    EXPECT_EQ(d->getRow(), 2);
    EXPECT_EQ(d->of_keynavigate(dwkeys::Up, 0), 0);
    EXPECT_EQ(d->getRow(), 1);

    // A row that fails its check keeps the user on it.
    d->setItem(1, QStringLiteral("ry_name"), QString());
    press(Qt::Key_Down);
    EXPECT_EQ(d->getRow(), 1);
    EXPECT_EQ(d->getColumnName(), QStringLiteral("ry_name"));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("'姓名''必须填写!")});
    // The key answers 1 then: the move is not made.
    EXPECT_EQ(d->of_keynavigate(dwkeys::Down, 0), 1);
    EXPECT_EQ(d->getRow(), 1);
}

TEST_F(Keys, GridVariantHandlesEnterOnly)
{
    ASSERT_EQ(work->execute(QStringLiteral("INSERT INTO T_SJ_GETAWARD2005 (XM_ID, SJ_ID, SJ_XMNAME)"
                                           " VALUES ('P1', 1, '奖项一'), ('P1', 2, '奖项二')")),
              0);
    tablePage = show(new TablePage({"d_entry_getaward", {QStringLiteral("T_SJ_GETAWARD")}, {QStringLiteral("P1")}}));
    uo_datawindow_table *g = static_cast<TablePage *>(tablePage.data())->dw_work;
    g->setFocusToControl();
    g->setColumn(QStringLiteral("sj_xmname"));
    expectPath(
        g, Qt::Key_Return,
        {QStringLiteral("sj_date"), QStringLiteral("sj_grade"), QStringLiteral("sj_id"), QStringLiteral("sj_xmname")});
    EXPECT_EQ(g->getRow(), 1);
    // Tab order 100 means nothing special here.
    g->istr_column[3].taborder = QStringLiteral("100");
    EXPECT_EQ(g->of_keynavigate(dwkeys::Enter, 0), 1);
    EXPECT_EQ(where(g), QStringLiteral("sj_id"));
    // The arrow and page keys are not the grid variant's.
    for (int key : {dwkeys::Up, dwkeys::Down, dwkeys::PageUp, dwkeys::PageDown})
        EXPECT_EQ(g->of_keynavigate(key, 0), 0) << key;
    EXPECT_EQ(g->getRow(), 1);
}

TEST_F(Keys, DeleteAllRowsLeavesTheDatabaseToUpdate)
{
    ASSERT_EQ(work->execute(QStringLiteral("INSERT INTO T_SJ_GETAWARD2005 (XM_ID, SJ_ID, SJ_XMNAME)"
                                           " VALUES ('P1', 1, 'a'), ('P1', 2, 'b'), ('P1', 3, 'c')")),
              0);
    tablePage = show(new TablePage({"d_entry_getaward", {QStringLiteral("T_SJ_GETAWARD")}, {QStringLiteral("P1")}}));
    uo_datawindow_table *g = static_cast<TablePage *>(tablePage.data())->dw_work;
    ASSERT_EQ(g->rowCount(), 3);
    g->of_deleteallrows();
    EXPECT_EQ(g->rowCount(), 0);
    EXPECT_EQ(g->deletedCount(), 3);
    const auto count = [&] {
        QVariantList row;
        work->selectInto(QStringLiteral("SELECT COUNT(*) FROM T_SJ_GETAWARD2005"), {}, row);
        return row.value(0).toInt();
    };
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(g->update(), 1);
    EXPECT_EQ(count(), 0);
    g->of_deleteallrows(); // an empty DataWindow stays as it is
    EXPECT_EQ(g->deletedCount(), 0);
}

TEST_F(Keys, ASharedOrderTakesTheLowerColumnAndTheCurrentColumnFollowsAHelperTarget)
{
    uo_datawindow_base *d = openFilledBaseInfo();
    // xm_ename (column 3) now shares tab order 3 with the coded bm_deptcode
    // (column 4) and is read-only: the order is passed over as a whole, and
    // Enter goes on to order 4, the discipline's helper.
    d->istr_column[3].taborder = QStringLiteral("3");
    d->istr_column[3].onlyread = QStringLiteral("Y");
    EXPECT_EQ(d->of_keynavigate(dwkeys::Enter, 0), 1);
    EXPECT_EQ(where(d), QStringLiteral("sel_xk_majorcode1"));
    // The helper has the focus, and the DataWindow's current column follows it.
    EXPECT_EQ(d->getColumnName(), QStringLiteral("xk_majorcode1"));

    // A shared arrow order (xm_ename and bm_deptcode both 2): the lower
    // column is taken while editable; read-only, the order is passed over.
    d->istr_column[3].taborder = QStringLiteral("2");
    d->istr_column[3].onlyread = QStringLiteral("N");
    d->istr_column[4].arroworder = QStringLiteral("2");
    d->setFocusToControl();
    d->setColumn(QStringLiteral("xm_name"));
    EXPECT_EQ(d->of_keynavigate(dwkeys::Down, 0), 1);
    EXPECT_EQ(where(d), QStringLiteral("xm_ename"));
    d->istr_column[3].onlyread = QStringLiteral("Y");
    d->setColumn(QStringLiteral("xm_name"));
    EXPECT_EQ(d->of_keynavigate(dwkeys::Down, 0), 1);
    EXPECT_EQ(where(d), QStringLiteral("sel_xk_majorcode1"));
    EXPECT_EQ(d->getColumnName(), QStringLiteral("xk_majorcode1"));
}
