// Checks of an editor of the table list.

#include "support/fakecontrol.h"
#include "support/fixture.h"

#include "platform/ui/messages.h"
#include "pubqeld/database/tablelistchecks.h"

namespace {

// Four columns, with bl_tno as the key; tabsequence 10 to 40 sets the order in which a row check
// visits columns.
const char *kList = R"json({
  "name": "d_tablelist",
  "update": { "table": "TB_BL_TABLELIST" },
  "columns": [
    { "name": "bl_tno", "dbname": "TB_BL_TABLELIST.BL_TNO", "type": "char(5)", "key": true, "tabsequence": 10 },
    { "name": "bl_tname", "dbname": "TB_BL_TABLELIST.BL_TNAME", "type": "char(40)", "tabsequence": 20 },
    { "name": "bl_ctname", "dbname": "TB_BL_TABLELIST.BL_CTNAME", "type": "char(100)", "tabsequence": 30 },
    { "name": "bl_memo", "dbname": "TB_BL_TABLELIST.BL_MEMO", "type": "char(100)", "tabsequence": 40 }
  ]
})json";

class TableListChecks : public TessalyTest
{
protected:
    // Enables box recording so checks can be read back through shown(). It then loads the
    // definition and adds rows 1 to 3: T_XM_BASEINFO, O'NEIL and " t_xm_baseinfo".
    void SetUp() override
    {
        TessalyTest::SetUp();
        ui::script::setEnabled(true);
        ASSERT_EQ(dw.store.setDefinition(dw::Definition::fromJson(kList)), 1);
        addRow(QStringLiteral("01"), QStringLiteral("T_XM_BASEINFO"), QStringLiteral("项目基本信息"));
        addRow(QStringLiteral("02"), QStringLiteral("O'NEIL"), QStringLiteral("人员"));
        addRow(QStringLiteral("03"), QStringLiteral(" t_xm_baseinfo"), QStringLiteral("单位"));
    }
    // Fills columns 1 to 3 (number, name, Chinese name) of a new row; bl_memo stays empty.
    void addRow(const QString &no, const QString &name, const QString &cname)
    {
        const int r = dw.store.insertRow(0);
        dw.store.setItem(r, 1, no);
        dw.store.setItem(r, 2, name);
        dw.store.setItem(r, 3, cname);
    }
    // Texts of all recorded boxes in the order they were shown.
    QStringList shown() const
    {
        QStringList out;
        for (const ui::ShownBox &b : ui::script::boxes())
            out.append(b.text);
        return out;
    }
    FakeControl dw;
};

} // namespace

// A result of 1 is a failure and 0 a pass. Column names match regardless of case, and a value of
// only blanks counts as empty, in both modes. bl_memo may stay empty, and an empty column name
// passes. The first recorded selection is the pair (1, 3).
TEST_F(TableListChecks, BlankValuesFailWithTheirColumnsMessageInAnyMode)
{
    for (int mode : {0, 1}) {
        EXPECT_EQ(uf_curcolvaild(&dw, QStringLiteral("Bl_TnO"), QStringLiteral("   "), mode), 1);
        EXPECT_EQ(uf_curcolvaild(&dw, QStringLiteral("BL_CTNAME"), QString(), mode), 1);
    }
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("表号必须填写，不能为空或空格!"),
                                    QStringLiteral("中文表名必须填写，不能为空或空格!"),
                                    QStringLiteral("表号必须填写，不能为空或空格!"),
                                    QStringLiteral("中文表名必须填写，不能为空或空格!")}));
    EXPECT_EQ(dw.selections.first(), qMakePair(1, 3));
    EXPECT_EQ(uf_curcolvaild(&dw, QStringLiteral("bl_memo"), QString(), 1), 0);
    EXPECT_EQ(uf_curcolvaild(&dw, QString(), QString(), 1), 0);
}

// Row 1 passes because no row comes before it, although row 3 holds the same name. From row 3 the
// value, trimmed and upper-cased, matches row 1. Mode 0 skips the uniqueness check.
TEST_F(TableListChecks, DuplicatesAreComparedTrimmedAndUpperCasedInEarlierRowsOnly)
{
    // The current row is the first holding the value, a later one holds it too.
    dw.store.setRow(1);
    EXPECT_EQ(uf_curcolvaild(&dw, QStringLiteral("bl_tname"), QStringLiteral("T_XM_BASEINFO"), 1), 0);
    // From row 3 the earlier row 1 is a duplicate, whatever the case and blanks.
    dw.store.setRow(3);
    EXPECT_EQ(uf_curcolvaild(&dw, QStringLiteral("bl_tname"), QStringLiteral(" t_xm_baseinfo"), 1), 1);
    // Only the lower-case spelling brings the uniqueness check.
    EXPECT_EQ(uf_curcolvaild(&dw, QStringLiteral("BL_TNAME"), QStringLiteral(" t_xm_baseinfo"), 1), 0);
    EXPECT_EQ(uf_curcolvaild(&dw, QStringLiteral("bl_tname"), QStringLiteral(" t_xm_baseinfo"), 0), 0);
    // A quote in the value is compared like any other character.
    EXPECT_EQ(uf_curcolvaild(&dw, QStringLiteral("bl_tname"), QStringLiteral("o'neil"), 1), 1);
    // Only the two duplicate failures show a box, one each.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("数据库中已有相同表名!"), QStringLiteral("数据库中已有相同表名!")}));
}

// Row 2's Chinese name is set to a blank and the check starts from bl_tno. The check fails, leaves
// the cursor on bl_ctname, and sets focus exactly once. Only that one message is shown.
TEST_F(TableListChecks, RowCheckStopsAtTheFirstFailingColumnWithTheFocusThere)
{
    dw.store.setRow(2);
    dw.store.setItem(2, 3, QStringLiteral(" "));
    dw.setColumn(QStringLiteral("bl_tno"));
    EXPECT_EQ(uf_currowvaild(&dw), 1);
    EXPECT_EQ(dw.getColumnName(), QStringLiteral("bl_ctname"));
    EXPECT_EQ(dw.focusCount, 1);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("中文表名必须填写，不能为空或空格!")});
    // The current column under its lower-case name is checked twice: unique first.
    dw.columnsSet.clear();
    dw.store.setItem(2, 3, QStringLiteral("人员"));
    dw.setColumn(QStringLiteral("bl_tno"));
    dw.columnsSet.clear();
    EXPECT_EQ(uf_currowvaild(&dw), 0);
    // On a pass the columns are visited in tabsequence order; bl_memo is not among those set.
    EXPECT_EQ(dw.columnsSet,
              (QStringList{QStringLiteral("bl_tno"), QStringLiteral("bl_tname"), QStringLiteral("bl_ctname")}));
    // A duplicate in the current column fails before the others are visited.
    dw.setColumn(QStringLiteral("bl_tno"));
    // The editor text "01" equals row 1's number, so row 2 fails on the current column first.
    dw.text = QStringLiteral("01");
    EXPECT_EQ(uf_currowvaild(&dw), 1);
    EXPECT_EQ(shown().last(), QStringLiteral("数据库中已有相同表号!"));
}
