// Every DataWindow object of the section pages under every award kind that
// uses it, against that kind's seeded database: it loads and retrieves from
// the year's tables, each of its columns has a dictionary row, the columns
// the user types are numbered 1..n without gap or repeat (tab order, and
// arrow order in free-form objects) in the order the object shows them, and
// the required and read-only flags are the ones the pages rely on.

#include "sectiontest.h"
#include "support/kindname.h"

#include "platform/datawindow/control/dwcontrol.h"
#include "platform/datawindow/control/dwcontrol_p.h"
#include "platform/datawindow/datastore.h"
#include "platform/datawindow/definition.h"
#include "pubqeld/database/yearbinding.h"

#include <QDir>
#include <QRegularExpression>
#include <map>

using namespace sectiontest;

namespace {

// The objects of the pages, by the kinds under which their page opens.
QStringList objectsOf(int kind)
{
    QStringList out;
    const auto add = [&](const char *stem, std::initializer_list<int> kinds) {
        for (int k : kinds)
            if (k == kind)
                out << QString::fromLatin1(stem) + QString::number(k);
    };
    add("d_baseinfo", {1, 2, 3, 4, 5, 6});
    for (const char *s : {"d_brief", "d_estbkg", "d_innovation", "d_application", "d_recomadv", "d_provfile",
                          "d_studycont", "d_provappunit"})
        add(s, {2, 3, 4});
    for (const char *s : {"d_economy", "d_xmxy", "d_award", "d_provpatent"})
        add(s, {3, 4});
    add("d_compare", {1, 2, 3, 4, 5, 6});
    return out;
}

struct DictRow
{
    QString taborder, arroworder, required, readonly;
    bool found = false;
};

class Objects : public SectionTest, public ::testing::WithParamInterface<int>
{
protected:
    DictRow dictionary(const QString &table, const QString &column, bool yearCopy)
    {
        DictRow r;
        DynamicStagingArea c;
        const QString sql =
            QStringLiteral("SELECT LL_TABORDER, LL_ARROWORDER, LL_NULLVAILD, LL_ONLYREAD FROM TB_LL_COLLIST%1"
                           " WHERE BL_TNAME = ? AND LL_CNAME = ?")
                .arg(yearCopy ? gs_year : QString());
        QVariantList v;
        if (c.prepare(sql, work) == 0 && c.open({table, column}) == 0 && c.fetch(v) == 0) {
            r.found = true;
            r.taborder = v.value(0).toString().trimmed();
            r.arroworder = v.value(1).toString().trimmed();
            r.required = v.value(2).toString().trimmed();
            r.readonly = v.value(3).toString().trimmed();
        }
        c.close();
        return r;
    }
};

TEST_P(Objects, LoadRetrieveAndDictionary)
{
    const int kind = GetParam();
    start(kind);
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([A-Z0-9_]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QStringList required{QStringLiteral("T_XM_BASEINFO.XM_NAME"), QStringLiteral("T_XX_PARTICULAR.XX_BRIEF"),
                               QStringLiteral("T_XX_PARTICULAR.XX_ESTBKG"),
                               QStringLiteral("T_YY_APPLICATION.XX_INVENT")};
    const QStringList numbers{QStringLiteral("XM_ID"), QStringLiteral("SJ_ID"), QStringLiteral("CQ_ID"),
                              QStringLiteral("YY_ID"), QStringLiteral("XY_YEAR")};
    for (const QString &name : objectsOf(kind)) {
        SCOPED_TRACE(name.toStdString());
        const dw::Definition def = dw::Definition::load(name);
        ASSERT_TRUE(def.isValid());
        dw::DataStore ds;
        ASSERT_EQ(ds.setDataObject(name), 1);
        if (def.select.isEmpty()) {
            EXPECT_EQ(ds.insertRow(0), 1);
            continue;
        }
        const QString table = from.match(def.select).captured(1).toUpper();
        ASSERT_FALSE(table.isEmpty());
        ASSERT_TRUE(uf_binddstoyear(&ds, {table}, gs_year, work));
        EXPECT_GE(ds.retrieve({QStringLiteral("none")}), 0) << work->SQLErrText.toStdString();
        const bool grid = def.presentation == dw::Presentation::Grid;
        // The grids read the base dictionary, the other pages the year's copy.
        const bool yearCopy = !grid && !name.startsWith(u"d_provappunit");
        std::map<int, QString> tabs, arrows;
        QList<QPair<int, int>> order; // object tab sequence, dictionary order
        for (const dw::ColumnDef &c : def.columns) {
            const QStringList parts = c.dbName.toUpper().split(QLatin1Char('.'));
            ASSERT_EQ(parts.size(), 2) << c.dbName.toStdString();
            EXPECT_EQ(parts.at(0), table);
            const DictRow d = dictionary(parts.at(0), parts.at(1), yearCopy);
            EXPECT_TRUE(d.found) << c.dbName.toStdString();
            const bool visible = c.properties.value(QStringLiteral("visible"), QStringLiteral("1")) != u"0";
            const bool typed = visible && c.properties.value(QStringLiteral("tabsequence")).toInt() > 0;
            const QString qualified = parts.join(QLatin1Char('.'));
            if (typed) {
                EXPECT_EQ(d.required == u"Y", required.contains(qualified) && !grid) << qualified.toStdString();
            }
            if (numbers.contains(parts.at(1))) {
                EXPECT_EQ(d.readonly, QStringLiteral("Y")) << qualified.toStdString();
            }
            if (!typed) {
                if (visible) {
                    EXPECT_TRUE(d.taborder == u"0" || d.readonly == u"Y") << qualified.toStdString();
                }
                continue;
            }
            EXPECT_EQ(d.readonly, QStringLiteral("N")) << qualified.toStdString();
            const int t = d.taborder.toInt();
            EXPECT_FALSE(tabs.count(t)) << "tab order " << t << " repeated at " << qualified.toStdString();
            tabs[t] = qualified;
            order.append({c.properties.value(QStringLiteral("tabsequence")).toInt(), t});
            if (!grid) {
                const int a = d.arroworder.toInt();
                EXPECT_FALSE(arrows.count(a)) << "arrow order " << a << " repeated at " << qualified.toStdString();
                arrows[a] = qualified;
            }
        }
        // Dense 1..n.
        int expect = 1;
        for (const auto &[t, col] : tabs)
            EXPECT_EQ(t, expect++) << col.toStdString();
        if (!grid) {
            expect = 1;
            for (const auto &[a, col] : arrows)
                EXPECT_EQ(a, expect++) << col.toStdString();
            EXPECT_EQ(arrows.size(), tabs.size());
        }
        // The dictionary steps through the columns in the object's own order.
        std::sort(order.begin(), order.end());
        for (int i = 0; i < order.size(); ++i)
            EXPECT_EQ(order.at(i).second, i + 1);
    }
}

// The pages draw their labels once into a layer under the rows: every object
// shows, on two rows of values and after a move to the second, what drawing
// each of its objects in order shows.
TEST_P(Objects, FixedLayersShowWhatTheObjectsDraw)
{
    const int kind = GetParam();
    for (const QString &name : objectsOf(kind)) {
        SCOPED_TRACE(name.toStdString());
        dw::DataWindow dw;
        dw.resize(760, 520);
        ASSERT_EQ(dw.setDataObject(name), 1);
        dw::DataStore *ds = dw.dataStore();
        for (int row = 1; row <= 2; ++row) {
            ASSERT_EQ(ds->insertRow(0), row);
            for (int c = 1; c <= ds->columnCount(); ++c) {
                if (ds->columnType(c) == dw::ColumnType::String)
                    ds->setItem(row, c, QStringLiteral("第%1行的值，较长的一段文字用来折行显示").arg(row));
                else if (ds->columnType(c) != dw::ColumnType::Date && ds->columnType(c) != dw::ColumnType::DateTime)
                    ds->setItem(row, c, row * 7);
            }
        }
        dw.show();
        for (int row = 1; row <= 2; ++row) {
            dw.scrollToRow(row);
            QCoreApplication::processEvents();
            const QImage layered = dw.viewport()->grab().toImage();
            dw::detail::setBandLayers(false);
            const QImage drawn = dw.viewport()->grab().toImage();
            dw::detail::setBandLayers(true);
            EXPECT_EQ(layered, drawn) << "row " << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Objects, ::testing::Values(1, 2, 3, 4, 5, 6), testsupport::KindName());

} // namespace
