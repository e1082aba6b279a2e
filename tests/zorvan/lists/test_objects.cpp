// The list objects of each kind against that kind's seeded database: every
// column of the table and nothing else, sorted by the number, retrieving from
// the year's table; each shown column's dictionary row numbers it 1..n in the
// object's order (tab and arrow); number and name required, the number
// unique; the experts' number read-only, the others typed; hidden columns out
// of every order.

#include "listfixture.h"

#include "platform/datawindow/datastore.h"
#include "platform/datawindow/definition.h"
#include "pubqeld/database/yearbinding.h"

#include <map>

using namespace listtest;

namespace {

// One list object to check: its award kind, the table name without the year, and the column names
// of its number and its name.
struct ObjectCase
{
    int kind;
    const char *object;
    const char *table;
    const char *number;
    const char *name;
};

// gtest finds this overload by argument-dependent lookup and uses it to name the parameter in
// failure output.
void PrintTo(const ObjectCase &c, std::ostream *os)
{
    *os << c.object << " (kind " << c.kind << ")";
}

class ListObjects : public ListTest, public ::testing::WithParamInterface<ObjectCase>
{
protected:
    // Lists the year table's columns in declaration order (cid), upper-cased, so they can be
    // compared with the definition's column names.
    QStringList tableColumns(const QString &table)
    {
        QList<QVariantList> rows;
        EXPECT_EQ(work->selectRows(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"),
                                   {table + gs_year}, rows),
                  0);
        QStringList out;
        for (const QVariantList &row : rows)
            out << row.value(0).toString().toUpper();
        return out;
    }
    // Reads one column's row from the year's column dictionary and keys its fields by name, with
    // values trimmed. If the query fails, the map stays empty and every check that follows fails
    // on empty values.
    QMap<QString, QString> dictionary(const QString &table, const QString &column)
    {
        QList<QVariantList> rows;
        QMap<QString, QString> out;
        if (work->selectRows(
                QStringLiteral("SELECT LL_TABORDER, LL_ARROWORDER, LL_NULLVAILD, LL_INQUEVAILD, LL_ONLYREAD,"
                               " LL_DPCNAME FROM TB_LL_COLLIST%1 WHERE BL_TNAME = ? AND LL_CNAME = ?")
                    .arg(gs_year),
                {table, column}, rows)
            == 0) {
            // These keys must stay in the same order as the fields in the SELECT above.
            const QStringList names{"tab", "arrow", "required", "unique", "readonly", "display"};
            for (int i = 0; i < names.size(); ++i)
                out.insert(names.at(i), rows.constFirst().value(i).toString().trimmed());
        }
        return out;
    }
};

} // namespace

TEST_P(ListObjects, ColumnsOrdersAndRules)
{
    const ObjectCase c = GetParam();
    start(c.kind);
    const QString table = QString::fromLatin1(c.table);
    const dw::Definition def = dw::Definition::load(QString::fromLatin1(c.object));
    ASSERT_TRUE(def.isValid());
    // Rows are sorted by the number column, written as TABLE.COLUMN with the column upper-cased.
    EXPECT_TRUE(
        def.select.endsWith(QStringLiteral("ORDER BY %1.%2").arg(table, QString::fromLatin1(c.number).toUpper())))
        << def.select.toStdString();

    dw::DataStore ds;
    ASSERT_EQ(ds.setDataObject(QString::fromLatin1(c.object)), 1);
    // The data store is bound to the year's table, and the retrieve must then succeed against it.
    ASSERT_TRUE(uf_binddstoyear(&ds, {table}, gs_year, work));
    EXPECT_EQ(ds.retrieve({QStringLiteral("none")}), 0) << work->SQLErrText.toStdString();

    QStringList columns;
    std::map<int, QString> tabs, arrows;
    QList<QPair<int, int>> order;
    for (const dw::ColumnDef &col : def.columns) {
        // dbName has the form "table.column", and section 1 keeps what follows the first dot.
        const QString column = col.dbName.section(QLatin1Char('.'), 1).toUpper();
        columns << column;
        SCOPED_TRACE(column.toStdString());
        const QMap<QString, QString> d = dictionary(table, column);
        // A column counts as shown unless its visible property is exactly "0", and a missing
        // property counts as shown.
        const bool visible = col.properties.value(QStringLiteral("visible"), QStringLiteral("1")) != u"0";
        const bool isNumber = column == QString::fromLatin1(c.number).toUpper();
        const bool isName = column == QString::fromLatin1(c.name).toUpper();
        // Exactly the number, the name and XM_ID are required.
        EXPECT_EQ(d.value("required") == u"Y", isNumber || isName || column == u"XM_ID");
        if (isNumber || isName) {
            EXPECT_TRUE(visible);
        }
        if (isNumber) {
            EXPECT_EQ(d.value("unique"), QStringLiteral("Y"));
        }
        // XM_ID has to be hidden. Hidden columns must have no tab order, either empty or 0, and
        // they stay out of the order checks below.
        if (!visible || column == u"XM_ID") {
            EXPECT_FALSE(visible);
            EXPECT_TRUE(d.value("tab").isEmpty() || d.value("tab") == u"0") << d.value("tab").toStdString();
            continue;
        }
        // Only the experts' number, zj_no, is read-only. It has tab sequence 0 and also stays out
        // of the order maps.
        const bool readOnly = isNumber && QLatin1String(c.number) == u"zj_no";
        EXPECT_EQ(d.value("readonly"), readOnly ? QStringLiteral("Y") : QStringLiteral("N"));
        EXPECT_FALSE(d.value("display").isEmpty());
        if (readOnly) {
            EXPECT_EQ(col.properties.value(QStringLiteral("tabsequence")), QStringLiteral("0"));
            continue;
        }
        // Each tab and arrow value may appear only once among the typed columns. The maps keep
        // each value for the 1..n check that follows.
        const int t = d.value("tab").toInt(), a = d.value("arrow").toInt();
        EXPECT_FALSE(tabs.count(t)) << t;
        EXPECT_FALSE(arrows.count(a)) << a;
        tabs[t] = column;
        arrows[a] = column;
        // Pairs the object's own tab sequence with the dictionary's tab. Sorting by the first
        // value and expecting the second to read 1, 2, 3 shows that both give the same order.
        order.append({col.properties.value(QStringLiteral("tabsequence")).toInt(), t});
    }
    // The object holds exactly the table's columns, in the table's order.
    EXPECT_EQ(columns, tableColumns(table));
    int expect = 1;
    // std::map walks its keys in ascending order, so this checks they run 1..n with no gap. For
    // example, {1, 2, 4} fails at 4, where 3 is expected.
    for (const auto &[t, col] : tabs)
        EXPECT_EQ(t, expect++) << col.toStdString();
    expect = 1;
    for (const auto &[a, col] : arrows)
        EXPECT_EQ(a, expect++) << col.toStdString();
    std::sort(order.begin(), order.end());
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ(order.at(i).second, i + 1);
}

// The name generator uses the object name, so each instance is reported under its object.
INSTANTIATE_TEST_SUITE_P(Objects, ListObjects,
                         ::testing::Values(ObjectCase{2, "d_finishman2", "T_RY_FINISHMAN", "ry_no", "ry_name"},
                                           ObjectCase{3, "d_finishman3", "T_RY_FINISHMAN", "ry_no", "ry_name"},
                                           ObjectCase{4, "d_finishman4", "T_RY_FINISHMAN", "ry_no", "ry_name"},
                                           ObjectCase{6, "d_finishman6", "T_RY_FINISHMAN", "ry_no", "ry_name"},
                                           ObjectCase{4, "d_finishunit4", "T_DW_FINISHUNIT", "dw_no", "dw_name"},
                                           ObjectCase{6, "d_finishunit6", "T_DW_FINISHUNIT", "dw_no", "dw_name"},
                                           ObjectCase{2, "d_specadv2", "T_YJ_SPECADV", "zj_no", "zj_name"}),
                         [](const auto &info) { return std::string(info.param.object); });

// Every column the forms of kinds 2 to 4 print shows on the finishers' and
// units' pages.
TEST(ListObjectsPrinted, GeneratorColumnsAreShown)
{
    // The finisher, unit and expert lists hold the column names the printed forms use. Each name
    // must be a shown column of every object paired with it below.
    const QStringList finisher{"ry_name",       "xb_sexcode",  "ry_no",       "ry_birthday",      "ry_place",
                               "mz_nationcode", "ry_id",       "dp_sectcode", "ry_overseanation", "ry_position",
                               "sf_homecoming", "gg_date",     "ry_unit",     "ry_bplace",        "ry_unittel",
                               "ry_postaddr",   "ry_postcode", "ry_homeaddr", "ry_hometel",       "ry_emailbox",
                               "ry_mpno",       "ry_grduniv",  "wp_educode",  "ry_grdtime",       "zc_titlecode",
                               "ry_specmajor",  "xw_degcode",  "ry_rcvhonor", "ry_jiondate",      "ry_finishdate",
                               "ry_contribute"};
    const QStringList unit{"dw_name",      "dw_attach", "dw_no",       "dx_unprocode", "dw_fax",      "dw_rperson",
                           "dw_rtelphone", "ry_mpno",   "dw_postaddr", "dw_postcode",  "dw_emailbox", "dw_contribute"};
    const QStringList expert{"zj_name",     "zj_id",        "zj_unit", "zj_telephone", "zj_postaddr", "zj_postcode",
                             "zj_emailbox", "ys_acadecode", "zj_spec", "zj_career",    "zj_advice"};
    const QList<QPair<const char *, QStringList>> cases{{"d_finishman2", finisher},
                                                        {"d_finishman3", finisher},
                                                        {"d_finishman4", finisher},
                                                        {"d_finishunit4", unit},
                                                        {"d_specadv2", expert}};
    for (const auto &[object, printed] : cases) {
        const dw::Definition def = dw::Definition::load(QString::fromLatin1(object));
        ASSERT_TRUE(def.isValid()) << object;
        QStringList shown;
        for (const dw::ColumnDef &col : def.columns)
            if (col.properties.value(QStringLiteral("visible"), QStringLiteral("1")) != u"0")
                shown << col.name;
        for (const QString &column : printed)
            EXPECT_TRUE(shown.contains(column)) << object << " " << column.toStdString();
    }
}
