// Object definitions, the property store, Describe and Modify.

#include "support/fixture.h"

#include "platform/datawindow/datastore.h"
#include "platform/datawindow/definition.h"
#include "platform/datawindow/properties.h"

namespace {

const char *kPersons = R"json({
  "name": "d_persons",
  "presentation": "grid",
  "select": "SELECT T_XM_FINISHMAN.XM_ID, T_XM_FINISHMAN.RY_NO, T_XM_FINISHMAN.RY_NAME FROM T_XM_FINISHMAN WHERE T_XM_FINISHMAN.XM_ID = :as_xmid",
  "arguments": [ { "name": "as_xmid", "type": "string" } ],
  "update": { "table": "T_XM_FINISHMAN" },
  "columns": [
    { "name": "xm_id", "dbname": "T_XM_FINISHMAN.XM_ID", "type": "char(40)", "key": true },
    { "name": "ry_no", "dbname": "T_XM_FINISHMAN.RY_NO", "type": "long", "key": true,
      "tabsequence": 10, "x": 10, "y": 4, "width": 200, "height": 72,
      "label": { "text": "序号" } },
    { "name": "RY_NAME", "dbname": "T_XM_FINISHMAN.RY_NAME", "type": "char(20)",
      "tabsequence": 20, "edit": { "limit": 20, "nilisnull": true },
      "background": { "color": 16771016 } }
  ],
  "objects": [
    { "name": "l_1", "type": "line", "band": "header" },
    { "name": "c_count", "type": "compute", "expression": "rowcount()" }
  ]
})json";

} // namespace

class DefinitionTest : public TessalyTest
{};

TEST_F(DefinitionTest, ParsesColumnsArgumentsAndObjects)
{
    QString error;
    const dw::Definition d = dw::Definition::fromJson(kPersons, &error);
    ASSERT_TRUE(d.isValid()) << error.toStdString();
    EXPECT_EQ(d.presentation, dw::Presentation::Grid);
    // The JSON sets no processing value, yet this grid definition reports "1".
    EXPECT_EQ(d.processing, QStringLiteral("1"));
    ASSERT_EQ(d.columns.size(), 3);
    EXPECT_EQ(d.columns[1].type, dw::ColumnType::Long);
    // The width comes from the declared type: char(20) gives 20.
    EXPECT_EQ(d.columns[2].width, 20);
    EXPECT_TRUE(d.columns[0].key);
    EXPECT_EQ(d.columns[2].properties.value(QStringLiteral("edit.limit")), QStringLiteral("20"));
    // Column lookup ignores case and counts from 1, so "ry_name" finds RY_NAME, the third column.
    EXPECT_EQ(d.columnIndex(QStringLiteral("ry_name")), 3);
    ASSERT_EQ(d.arguments.size(), 1);
    QStringList names;
    for (const dw::ObjectDef &o : d.objects)
        names.append(o.name);
    // Objects follow the column order, and each label becomes an object named column + "_t" just
    // before its column. Columns without a label add nothing, and the objects listed in the JSON
    // come last.
    EXPECT_EQ(names, (QStringList{QStringLiteral("xm_id"), QStringLiteral("ry_no_t"), QStringLiteral("ry_no"),
                                  QStringLiteral("RY_NAME"), QStringLiteral("l_1"), QStringLiteral("c_count")}));
}

TEST_F(DefinitionTest, MalformedDefinitionsAreRefusedWithAReason)
{
    // The inputs are unparseable JSON, a definition without a name, one without columns, two
    // column names differing only in case, and an object reusing a column's name.
    const char *bad[] = {
        "{",
        R"({"columns": [{"name": "a"}]})",
        R"({"name": "x"})",
        R"({"name": "x", "columns": [{"name": "a"}, {"name": "A"}]})",
        R"({"name": "x", "columns": [{"name": "a"}], "objects": [{"name": "a", "type": "text"}]})",
    };
    for (const char *json : bad) {
        QString error;
        EXPECT_FALSE(dw::Definition::fromJson(json, &error).isValid()) << json;
        // A refusal must always come with a non-empty reason.
        EXPECT_FALSE(error.isEmpty()) << json;
    }
}

TEST_F(DefinitionTest, LoadsCompiledInObjectsByNameInAnyCase)
{
    // Compiled-in objects are found whatever the case of the name. An unknown name gives an
    // invalid definition, not a failure.
    const dw::Definition years = dw::Definition::load(QStringLiteral("DS_DATYEARS"));
    ASSERT_TRUE(years.isValid());
    EXPECT_EQ(years.columns[0].dbName, QStringLiteral("TB_ND_YEAR.ND_YEAR"));
    EXPECT_TRUE(dw::Definition::load(QStringLiteral("D_COUNTPNO")).isValid());
    EXPECT_FALSE(dw::Definition::load(QStringLiteral("d_nosuchobject")).isValid());
}

// Describe answers from a property store built straight from a definition, with no DataStore
// around it.
TEST_F(DefinitionTest, DescribeAnswersPropertiesObjectsAndColumnNumbers)
{
    const dw::PropertyStore p(dw::Definition::fromJson(kPersons));
    struct
    {
        const char *path;
        // Describe answers "!" for an unknown object, an unknown property or a column number past
        // the end (#4 of three columns). It answers "?" for a known property that has no value.
        const char *answer;
    } cases[] = {
        {"DataWindow.Table.UpdateTable", "T_XM_FINISHMAN"},
        {"datawindow.processing", "1"},
        {"DataWindow.Column.Count", "3"},
        {"DataWindow.objects", "xm_id\try_no_t\try_no\tRY_NAME\tl_1\tc_count"},
        {"#3.Name", "RY_NAME"},
        {"#4.Name", "!"},
        {"ry_name.dbName", "T_XM_FINISHMAN.RY_NAME"},
        {"ry_name.Edit.Limit", "20"},
        {"ry_name.Background.Color", "16771016"},
        {"ry_no.TabSequence", "10"},
        {"xm_id.TabSequence", "0"},
        {"ry_name.Validation", "?"},
        {"ry_name.NoSuchProperty", "!"},
        {"nosuchobject.x", "!"},
        {"ry_no_t.type", "text"},
        {"ry_no_t.text", "序号"},
        {"ry_no_t.band", "header"},
        {"L_1.Type", "line"},
        {"l_1.pen.color", "0"},
        {"c_count.type", "compute"},
        {"ry_no.coltype", "long"},
    };
    // Defaults answer for properties the JSON leaves out: xm_id's tab sequence and l_1's pen
    // colour read "0". The label object ry_no_t takes the header band and the column label's text.
    for (const auto &c : cases)
        EXPECT_EQ(p.describe(QString::fromUtf8(c.path)), QString::fromUtf8(c.answer)) << c.path;
}

TEST_F(DefinitionTest, ModifyTakesValuesRaw)
{
    dw::PropertyStore p(dw::Definition::fromJson(kPersons));
    struct
    {
        const char *assignment;
        const char *path;
        // Modify returns an empty string on success and an error text otherwise. Each case is read
        // back through lowercase paths, so property names ignore case.
        const char *value;
    } cases[] = {
        {"ry_name.Initial=''", "ry_name.initial", "?"},
        {"ry_name.Initial='abc'", "ry_name.initial", "abc"},
        {"ry_name.Format='yyyy.mm'", "ry_name.format", "yyyy.mm"},
        // Quotes inside a quoted value stay as they are.
        {"ry_name.Validation='match(gettext(), '^[A-Z]')'", "ry_name.validation", "match(gettext(), '^[A-Z]')"},
        {"ry_name.ValidationMsg='日期填写格式为:YYYY.MM.DD(如2001.10.18)'", "ry_name.validationmsg",
         "日期填写格式为:YYYY.MM.DD(如2001.10.18)"},
        {"ry_name.Background.Color=16771016", "ry_name.background.color", "16771016"},
        {"#2.TabSequence=0", "ry_no.tabsequence", "0"},
        {"DataWindow.Table.Select=\"SELECT 'a' FROM T\"", "datawindow.table.select", "SELECT 'a' FROM T"},
        {"l_1.pen.color=255", "l_1.pen.color", "255"},
        // Tilde escapes are not interpreted: the value is stored as written.
        {"ry_name.Initial='a~'b'", "ry_name.initial", "a~'b"},
    };
    // An empty quoted value reads back as "?", like a property never set. A value in double quotes
    // may hold single quotes.
    for (const auto &c : cases) {
        EXPECT_EQ(p.modify(QString::fromUtf8(c.assignment)), QString()) << c.assignment;
        EXPECT_EQ(p.describe(QString::fromUtf8(c.path)), QString::fromUtf8(c.value)) << c.assignment;
    }
    // These are refused: an unknown object, an assignment without '=', the read-only object list,
    // and an object's type.
    EXPECT_FALSE(p.modify(QStringLiteral("nosuch.color=1")).isEmpty());
    EXPECT_FALSE(p.modify(QStringLiteral("ry_name.color")).isEmpty());
    EXPECT_FALSE(p.modify(QStringLiteral("DataWindow.objects='x'")).isEmpty());
    EXPECT_FALSE(p.modify(QStringLiteral("ry_name.type=text")).isEmpty());
}

// Stores of one object share what is made from it: a Modify, or the SELECT
// re-pointed at a year, stays with the store that made it.
TEST_F(DefinitionTest, AModifyStaysWithItsStore)
{
    // The lowercase name loads the same compiled-in object the earlier test loads as "D_COUNTPNO".
    const QString object = QStringLiteral("d_countpno");
    dw::DataStore first;
    ASSERT_EQ(first.setDataObject(object), 1);
    const QString select = first.describe(QStringLiteral("DataWindow.Table.Select"));
    const QString color = first.describe(QStringLiteral("xm_id.Color"));
    EXPECT_EQ(first.modify(QStringLiteral("xm_id.Color='255'")), QString());
    // After this, the first store's SELECT names only XM_ID, while the second store must still
    // show the object as loaded.
    EXPECT_EQ(first.modify(QStringLiteral("DataWindow.Table.Select='SELECT XM_ID FROM T_XM_BASEINFO2005'")), QString());
    EXPECT_EQ(first.describe(QStringLiteral("xm_id.Color")), QStringLiteral("255"));

    dw::DataStore second;
    ASSERT_EQ(second.setDataObject(object), 1);
    EXPECT_EQ(second.describe(QStringLiteral("xm_id.Color")), color);
    EXPECT_EQ(second.describe(QStringLiteral("DataWindow.Table.Select")), select);
    // XM_ID is still column 1 in the second store, found case-insensitively.
    EXPECT_EQ(second.columnIndex(QStringLiteral("XM_ID")), 1);
    // Set again, the first store is the object as loaded too.
    ASSERT_EQ(first.setDataObject(object), 1);
    // Calling setDataObject again on the first store drops its own earlier Modify.
    EXPECT_EQ(first.describe(QStringLiteral("xm_id.Color")), color);
    EXPECT_EQ(first.describe(QStringLiteral("DataWindow.Table.Select")), select);
}

TEST_F(DefinitionTest, DataStoreDescribeEvaluatesAndReportsModify)
{
    dw::DataStore ds;
    // setDefinition returns 1 on success, as setDataObject does later in this test.
    ASSERT_EQ(ds.setDefinition(dw::Definition::fromJson(kPersons)), 1);
    // This adds row 1, the row that setItem and Evaluate use next.
    ds.insertRow(0);
    ds.setItem(1, QStringLiteral("ry_no"), 5);
    // Evaluate runs the expression on row 1, where ry_no is 5, so 5 * 2 gives "10".
    EXPECT_EQ(ds.describe(QStringLiteral("Evaluate('ry_no * 2', 1)")), QStringLiteral("10"));
    // Two paths separated by a space answer one value per line: x is 10 and y is 4.
    EXPECT_EQ(ds.describe(QStringLiteral("ry_no.x ry_no.y")), QStringLiteral("10\n4"));
    QStringList changed;
    QObject::connect(&ds, &dw::DataStore::propertyChanged,
                     [&](const QString &o, const QString &p) { changed.append(o + u'.' + p); });
    EXPECT_EQ(ds.modify(QStringLiteral("ry_name.Protect=1")), QString());
    EXPECT_TRUE(ds.column(3).protect());
    // The signal names the object as defined, RY_NAME, and the property in lowercase, even though
    // Modify wrote ry_name.Protect.
    EXPECT_EQ(changed, QStringList{QStringLiteral("RY_NAME.protect")});
    EXPECT_EQ(ds.column(2).labelText(), QStringLiteral("序号"));
    EXPECT_EQ(ds.column(3).limit(), 20);
    EXPECT_TRUE(ds.column(3).nilIsNull());
    // 16771016 is 255·65536 + 231·256 + 200. The stored value therefore holds blue in the high
    // byte and red in the low byte, which gives rgb(200, 231, 255).
    EXPECT_EQ(ds.column(3).backgroundColor(), dw::rgb(200, 231, 255));
    // A store without an object answers "!" and refuses Modify.
    dw::DataStore empty;
    EXPECT_EQ(empty.describe(QStringLiteral("DataWindow.objects")), QStringLiteral("!"));
    EXPECT_FALSE(empty.modify(QStringLiteral("a.color=1")).isEmpty());
    // An unknown object name makes setDataObject return -1.
    EXPECT_EQ(empty.setDataObject(QStringLiteral("d_nosuchobject")), -1);
}
