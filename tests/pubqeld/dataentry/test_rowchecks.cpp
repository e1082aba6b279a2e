// Row checks of the data-entry DataWindows: the clean-ups, the messages of the
// required, coded and unique rules with the focus where the user corrects the
// entry, and the mended faults (refused edit text, grid type names, blank
// values in unique grid columns).

#include "entrypage.h"

#include <QLineEdit>

#include "pubqeld/codehelp/uo_helpsle_base.h"

using namespace entrytest;

namespace {

class RowChecks : public EntryTest
{
protected:
    uo_datawindow_base *dw() { return static_cast<BasePage *>(page.data())->dw_work; }
    uo_helpsle_base *helper(const char *name) { return page->findChild<uo_helpsle_base *>(QString::fromLatin1(name)); }
    bool focusInDataWindow(dw::DataWindow *d) { return focus() && (focus() == d || d->isAncestorOf(focus())); }
    // Fills the required columns of a row so that only the case under test fails.
    void fill(int row) { dw()->setItem(row, QStringLiteral("xm_startdate"), QDate(2003, 5, 1)); }
};

} // namespace

TEST_F(RowChecks, RequiredColumnGivesItsMessageLogsItAndTakesTheFocus)
{
    addProject(QStringLiteral("P1"), QString());
    openBaseInfo();
    dw()->setFocusToControl();
    dw()->setColumn(QStringLiteral("xm_ename"));
    // A name of blanks only is blank.
    dw()->setItem(1, QStringLiteral("xm_name"), QStringLiteral("   "));
    EXPECT_EQ(dw()->of_checkrows(), 1);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("'项目名称''必须填写!")});
    EXPECT_EQ(error.Number, 4001);
    EXPECT_TRUE(logText().contains(QStringLiteral("发生错误原因：'项目名称''必须填写!")));
    EXPECT_TRUE(focusInDataWindow(dw()));
    EXPECT_EQ(dw()->getColumnName(), QStringLiteral("xm_name"));
    EXPECT_EQ(dw()->getRow(), 1);

    // Corrected, the next broken rule in column order is reported: the date.
    dw()->setItem(1, QStringLiteral("xm_name"), QStringLiteral("项目甲"));
    EXPECT_EQ(dw()->of_checkrows(), 1);
    EXPECT_EQ(boxTexts().constLast(), QStringLiteral("'项目起始时间''必须填写!"));
    EXPECT_EQ(dw()->getColumnName(), QStringLiteral("xm_startdate"));
    fill(1);
    EXPECT_EQ(dw()->of_checkrows(), 0);
    EXPECT_EQ(ui::script::boxes().size(), 2);
}

TEST_F(RowChecks, CodedColumnWhoseHelperShowsTextWithoutCode)
{
    addProject(QStringLiteral("P1"), QStringLiteral("项目甲"));
    openBaseInfo();
    fill(1);
    uo_helpsle_base *dept = helper("sel_bm_deptcode");
    ASSERT_NE(dept, nullptr);
    // The helper shows an entry but no code reached the column: message 1,
    // also though the column is required.
    dw()->setItem(1, QStringLiteral("bm_deptcode"), QVariant());
    dept->setText(QStringLiteral("没有这个单位"));
    EXPECT_EQ(dw()->of_checkrows(), 1);
    EXPECT_EQ(boxTexts().constLast(), QStringLiteral("'推荐单位'填写错误!"));
    EXPECT_EQ(focus(), dept);

    // An empty helper over an empty required column: message 2, focus on the helper.
    dept->setText(QString());
    dw()->setFocusToControl();
    EXPECT_EQ(dw()->of_checkrows(), 1);
    EXPECT_EQ(boxTexts().constLast(), QStringLiteral("'推荐单位''必须填写!"));
    EXPECT_EQ(focus(), dept);

    // Text the helper finds in its code table is committed as the code
    // before the column is judged: the row passes.
    dept->setText(QStringLiteral("北京市"));
    EXPECT_EQ(dw()->of_checkrows(), 0);
    EXPECT_EQ(dw()->getItemString(1, QStringLiteral("bm_deptcode")), QStringLiteral("11"));

    // A discipline typed instead of picked: the helper's message, and the
    // helper falls back to the column's (empty) code, which passes here.
    ui::script::setEnabled(true);
    uo_helpsle_base *major = helper("sel_xk_majorcode1");
    ASSERT_NE(major, nullptr);
    major->setText(QStringLiteral("没有的学科"));
    EXPECT_EQ(dw()->of_checkrows(), 0);
    ASSERT_EQ(ui::script::boxes().size(), 1);
    EXPECT_EQ(ui::script::boxes().at(0).title, QStringLiteral("学科代码"));
    EXPECT_EQ(ui::script::boxes().at(0).text,
              QStringLiteral("学科代码需选择输入，按下左上角项目内容栏“代码”按钮，可用鼠标双击输入!"));
    EXPECT_TRUE(dw()->getItemString(1, QStringLiteral("xk_majorcode1")).isEmpty());
}

TEST_F(RowChecks, UniqueValuesAreSearchedInTheOtherRowsOnly)
{
    addProject(QStringLiteral("P1"), QStringLiteral("Abc"), QStringLiteral("0001"));
    addProject(QStringLiteral("P2"), QStringLiteral(" abc "), QStringLiteral("0002"));
    addProject(QStringLiteral("P3"), QStringLiteral("甲　乙"), QStringLiteral("0003"));
    openBaseInfo();
    for (int row : {1, 2, 3})
        fill(row);

    // The current row's value, and the same value in another row.
    struct Case
    {
        int row;
        int other;
        const char *otherName;
        const char *rowName;
        const char *message;
    };
    const Case cases[] = {
        // letter case and surrounding blanks do not make values differ; the
        // repeat is found from either row, before or after the current one
        {2, 1, "Abc", " abc ", "数据库中已有相同的项目名称:'abc'!"},
        {1, 2, " abc ", "Abc", "数据库中已有相同的项目名称:'Abc'!"},
        {1, 3, "ABC", "Abc", "数据库中已有相同的项目名称:'Abc'!"},
        // an apostrophe is searched for as it stands
        {2, 1, "it's", "IT'S", "数据库中已有相同的项目名称:'IT'S'!"},
        {2, 1, "it''s", "it's", nullptr},
        // a full-width blank does make values differ
        {3, 1, "甲乙", "甲　乙", nullptr},
        {3, 1, "甲　乙", "甲　乙", "数据库中已有相同的项目名称:'甲　乙'!"},
        // upper case as the expression's upper() has it; only blanks trimmed
        {2, 1, "straße", "STRASSE", "数据库中已有相同的项目名称:'STRASSE'!"},
        {2, 1, "abc\t", "abc", nullptr},
        {2, 1, "a~b", "A~B", "数据库中已有相同的项目名称:'A~B'!"},
        {2, 1, "", "abc", nullptr},
    };
    for (const Case &c : cases) {
        ui::script::setEnabled(true);
        for (int row : {1, 2, 3})
            dw()->setItem(row, QStringLiteral("xm_name"), QStringLiteral("name %1").arg(row));
        dw()->setItem(c.other, QStringLiteral("xm_name"), QString::fromUtf8(c.otherName));
        dw()->setItem(c.row, QStringLiteral("xm_name"), QString::fromUtf8(c.rowName));
        dw()->setFocusToControl();
        dw()->setRow(c.row);
        dw()->setColumn(QStringLiteral("xm_ename"));
        const int result = dw()->of_checkrows();
        if (!c.message) {
            EXPECT_EQ(result, 0) << c.rowName;
            EXPECT_TRUE(ui::script::boxes().isEmpty()) << c.rowName;
            continue;
        }
        EXPECT_EQ(result, 1) << c.rowName;
        EXPECT_EQ(boxTexts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(dw()->getRow(), c.row);
        EXPECT_EQ(dw()->getColumnName(), QStringLiteral("xm_name"));
        // The whole text of the cell is selected, blanks around the value too.
        auto *edit = qobject_cast<QLineEdit *>(focus());
        ASSERT_TRUE(edit && focusInDataWindow(dw())) << c.rowName;
        EXPECT_EQ(edit->selectedText(), QString::fromUtf8(c.rowName)) << c.rowName;
    }
}

TEST_F(RowChecks, NameAndNoSpaceCleanUpsAreWrittenBackEvenWhenALaterRuleFails)
{
    addProject(QStringLiteral("P1"), QStringLiteral("项目甲"));
    openBaseInfo();
    dw()->setItem(1, QStringLiteral("xm_recomspec"), QStringLiteral(" 张 三　"));
    dw()->setItem(1, QStringLiteral("xm_topicword"), QStringLiteral(" 稀土　永磁 材料 "));
    // The date is missing: the check fails after the clean-ups.
    EXPECT_EQ(dw()->of_checkrows(), 1);
    EXPECT_EQ(dw()->getItemString(1, QStringLiteral("xm_recomspec")), QStringLiteral("张　三"));
    EXPECT_EQ(dw()->getItemString(1, QStringLiteral("xm_topicword")), QStringLiteral("稀土永磁材料"));
    // A three-character name keeps no blank; a null stays null.
    dw()->setItem(1, QStringLiteral("xm_recomspec"), QStringLiteral("欧阳 明月"));
    dw()->setItem(1, QStringLiteral("xm_topicword"), QVariant());
    fill(1);
    EXPECT_EQ(dw()->of_checkrows(), 0);
    EXPECT_EQ(dw()->getItemString(1, QStringLiteral("xm_recomspec")), QStringLiteral("欧阳明月"));
    EXPECT_TRUE(dw()->getItem(1, QStringLiteral("xm_topicword")).isNull());
}

TEST_F(RowChecks, TextRefusedByTheValidationRuleStopsTheCheckWithTheColumnsMessage)
{
    addProject(QStringLiteral("P1"), QStringLiteral("项目甲"), QStringLiteral("0001"));
    openBaseInfo();
    fill(1);
    dw()->setFocusToControl();
    dw()->setColumn(QStringLiteral("xm_pno"));
    QTest::keyClicks(focus(), QStringLiteral("12345"));
    EXPECT_EQ(dw()->getText(), QStringLiteral("12345"));
    // The rule allows four characters: the user sees why, the entry stays in
    // the cell to be corrected, and the old value is not checked instead.
    EXPECT_EQ(dw()->of_checkrows(), 1);
    ASSERT_EQ(ui::script::boxes().size(), 1);
    EXPECT_TRUE(boxTexts().constFirst().contains(QStringLiteral("12345")));
    EXPECT_EQ(dw()->getColumnName(), QStringLiteral("xm_pno"));
    EXPECT_EQ(dw()->getText(), QStringLiteral("12345"));
    EXPECT_EQ(dw()->getItemString(1, QStringLiteral("xm_pno")), QStringLiteral("0001"));
    EXPECT_TRUE(focusInDataWindow(dw()));
}

TEST_F(RowChecks, NoRowsOrNoSetUpPass)
{
    openBaseInfo();
    EXPECT_EQ(dw()->rowCount(), 0);
    EXPECT_EQ(dw()->of_checkrows(), 0);
    uo_datawindow_table bare;
    bare.dataStore()->setDefinition(definition("d_entry_getaward"));
    bare.insertRow(0);
    EXPECT_EQ(bare.of_checkrows(), 0);
    EXPECT_TRUE(ui::script::boxes().isEmpty());
}

TEST_F(RowChecks, ItemTextFollowsTheTypeName)
{
    uo_datawindow_table t;
    t.dataStore()->setDefinition(definition("d_entry_getaward"));
    t.insertRow(0);
    t.setItem(1, QStringLiteral("sj_id"), 12.5);
    t.setItem(1, QStringLiteral("sj_xmname"), QStringLiteral("  名称 "));
    t.setItem(1, QStringLiteral("sj_date"), QDate(2004, 3, 9));
    struct Case
    {
        int col;
        const char *type;
        const char *text;
    };
    const Case cases[] = {
        {4, "DATE", "2004.03"}, {4, "date", "2004.03"},  {4, " DATE", ""},      {3, "CHAR", "名称"},
        {3, "varchar", "名称"}, {3, "VARCHAR2", "名称"}, {2, "NUMBER", "12.5"}, {2, "numeric", "12.5"},
        {2, "FLOAT", "12.5"},   {3, "LONG RAW", ""},
    };
    for (const Case &c : cases) {
        const QString v = t.of_getitemtext(1, c.col, QString::fromLatin1(c.type));
        EXPECT_EQ(v, QString::fromUtf8(c.text)) << c.type;
        EXPECT_FALSE(v.isNull()) << c.type;
    }
    EXPECT_TRUE(t.of_getitemtext(1, 5, QStringLiteral("VARCHAR")).isNull()); // a null value
    EXPECT_EQ(t.of_getitemtext(1, 3, QString()), QString());
}

TEST_F(RowChecks, GridRowsReadVarchar2AndFloatAndKeepManyBlankRows)
{
    ASSERT_EQ(work->execute(QStringLiteral("INSERT INTO T_SJ_GETAWARD2005 (XM_ID, SJ_ID, SJ_XMNAME, SJ_GRADE)"
                                           " VALUES ('P1', 1, '奖项一', NULL), ('P1', 2, '奖项二', NULL),"
                                           " ('P1', 3, '奖项三', '一等')")),
              0);
    tablePage = show(new TablePage({"d_entry_getaward", {QStringLiteral("T_SJ_GETAWARD")}, {QStringLiteral("P1")}}));
    uo_datawindow_table *g = static_cast<TablePage *>(tablePage.data())->dw_work;
    ASSERT_EQ(g->rowCount(), 3);
    // Filled VARCHAR2 and FLOAT columns pass their required check; blank
    // grades in two rows are no repeat.
    for (int row : {1, 2, 3}) {
        g->setFocusToControl();
        g->setRow(row);
        EXPECT_EQ(g->of_checkrows(), 0) << row;
    }
    EXPECT_TRUE(ui::script::boxes().isEmpty());

    // A repeated grade is found from either row, the focus on the column.
    g->setItem(1, QStringLiteral("sj_grade"), QStringLiteral(" 一等"));
    for (int row : {1, 3}) {
        g->setRow(row);
        g->setColumn(QStringLiteral("sj_xmname"));
        EXPECT_EQ(g->of_checkrows(), 1) << row;
        EXPECT_EQ(g->getColumnName(), QStringLiteral("sj_grade"));
        EXPECT_EQ(g->getRow(), row);
    }
    EXPECT_EQ(boxTexts(), (QStringList{QStringLiteral("数据库中已有相同的奖励等级:'一等'!"),
                                       QStringLiteral("数据库中已有相同的奖励等级:'一等'!")}));

    // An empty required name is reported on the column.
    g->setItem(2, QStringLiteral("sj_xmname"), QString());
    g->setRow(2);
    EXPECT_EQ(g->of_checkrows(), 1);
    EXPECT_EQ(boxTexts().constLast(), QStringLiteral("'获奖项目名称''必须填写!"));
    EXPECT_EQ(g->getColumnName(), QStringLiteral("sj_xmname"));
}

TEST_F(RowChecks, BlankValuesInAUniqueGridColumnAreNoRepeat)
{
    // Cleared grid cells hold empty texts (the grid keeps no nil-is-null), a
    // never-filled one a null: neither is a repeat of the other.
    ASSERT_EQ(work->execute(QStringLiteral("INSERT INTO T_SJ_GETAWARD2005 (XM_ID, SJ_ID, SJ_XMNAME, SJ_GRADE)"
                                           " VALUES ('P1', 1, 'a', ''), ('P1', 2, 'b', '  '), ('P1', 3, 'c', NULL),"
                                           " ('P1', 4, 'd', '')")),
              0);
    tablePage = show(new TablePage({"d_entry_getaward", {QStringLiteral("T_SJ_GETAWARD")}, {QStringLiteral("P1")}}));
    uo_datawindow_table *g = static_cast<TablePage *>(tablePage.data())->dw_work;
    ASSERT_EQ(g->rowCount(), 4);
    ASSERT_TRUE(g->getItem(1, QStringLiteral("sj_grade")).isValid());
    ASSERT_FALSE(g->getItem(1, QStringLiteral("sj_grade")).isNull());
    for (int row : {1, 2, 3, 4}) {
        g->setFocusToControl();
        g->setRow(row);
        EXPECT_EQ(g->of_checkrows(), 0) << row;
    }
    EXPECT_TRUE(ui::script::boxes().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(RowChecks, OnlyColumnsInTheTabOrderAndNotReadOnlyAreChecked)
{
    addProject(QStringLiteral("P1"), QStringLiteral("项目甲"));
    openBaseInfo();
    fill(1);
    // xm_ename is empty; made required, whether it is checked shows.
    stru_column &r = dw()->istr_column[3];
    r.nullvaild = QStringLiteral("Y");
    const QString message = QStringLiteral("'") + r.dpcname + QStringLiteral("''必须填写!");
    struct Case
    {
        QString taborder;
        QString onlyread;
        bool checked;
    };
    const Case cases[] = {
        {QStringLiteral("2"), QStringLiteral("N"), true},
        {QStringLiteral("0"), QStringLiteral("N"), false},
        {QStringLiteral(""), QStringLiteral("N"), false},
        {QStringLiteral("x"), QStringLiteral("N"), false},
        {QStringLiteral("-1"), QStringLiteral("N"), false},
        {QStringLiteral("2"), QStringLiteral("Y"), false},
        {QStringLiteral("2"), QStringLiteral("y"), true}, // only "Y" counts
        {QString(), QStringLiteral("Y"), true},           // a null field: checked
        {QStringLiteral("0"), QString(), true},
    };
    for (const Case &c : cases) {
        ui::script::setEnabled(true);
        r.taborder = c.taborder;
        r.onlyread = c.onlyread;
        EXPECT_EQ(dw()->of_checkrows(), c.checked ? 1 : 0)
            << c.taborder.toStdString() << "/" << c.onlyread.toStdString();
        EXPECT_EQ(boxTexts(), c.checked ? QStringList{message} : QStringList{}) << c.taborder.toStdString();
    }
}
