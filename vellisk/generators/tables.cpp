// The economic-benefit table, the awards table (copied as the rows need) and
// the intellectual-property table.

#include "vellisk/generators/generation.h"

#include "platform/datawindow/datastore.h"
#include "vellisk/generators/format.h"

#include <array>
#include <optional>

namespace generators {

void Generation::economy()
{
    // Null and "0" both print as an empty cell, so a zero investment or reward leaves its cell
    // blank.
    auto shown = [](const QString &t) { return t.isNull() || t == QLatin1String("0") ? QStringLiteral("") : t; };
    // Moves two tables on from where the previous step left the counter.
    m_table += 2;
    gotoCell(m_table, 1);
    next(2, shown(m_invest));
    next(2, shown(m_reward));
    gotoCell(m_table, 10);

    dw::DataStore *years = open("d_gj_xmxy", "T_XY_MILEAGE");
    // The year grid is filled only when there are exactly three yearly rows; with any other count
    // the grid and its totals stay blank.
    if (years->rowCount() == 3) {
        static const char *const columns[] = {"xy_addinterest", "xy_addtax", "xy_getfrgexch", "xy_savegross"};
        // Each total starts at zero and is emptied for good once a year lacks that column: with
        // 1.5, none, 2 it is reset at year two and stays reset.
        std::array<std::optional<Decimal>, 4> totals;
        totals.fill(Decimal{});
        for (int i = 1; i <= 3; ++i) {
            next(1, trim(years->getItemString(i, QStringLiteral("xy_year"))));
            for (int c = 0; c < 4; ++c) {
                const std::optional<double> v = years->getItemNumber(i, QString::fromLatin1(columns[c]));
                if (v && totals[c])
                    *totals[c] += Decimal::fromDouble(*v);
                else
                    totals[c].reset();
                next(1, shown(trim(mask(v))));
            }
        }
        for (int c = 0; c < 4; ++c) {
            // Every total but zero is written, a negative one too.
            const bool written = totals[c] && !totals[c]->isZero();
            // The first total is reached with a step of 2 and the other three with a step of 1; an
            // unknown or zero total leaves its cell empty.
            next(c == 0 ? 2 : 1, written ? mask(*totals[c]) : QStringLiteral(""));
        }
    }

    // The two texts belong to the investment row: without it there is
    // nothing to read, whatever the yearly rows.
    dw::DataStore *invest = store("d_gj_economy");
    if (invest->getRow() > 0) {
        toBookmark(QStringLiteral("xx_calcbase"), invest->getItemString(1, QStringLiteral("xx_calcbase")));
        toBookmark(QStringLiteral("xx_socibenefit"), invest->getItemString(1, QStringLiteral("xx_socibenefit")));
    }
}

void Generation::awards()
{
    dw::DataStore *awards = open("d_gj_award", "t_sj_getaward");
    // One more table for every 16 rows past the first 16. The copies are made
    // through the checked entry points, so a template without the table or
    // its paste mark stops the generator.
    const int n = awards->rowCount();
    // Worked counts: 16 rows give 31/16 - 1 = 0 copies, 17 rows give 1, 33 give 2, and no rows
    // give 0.
    const int copies = n > 0 ? (n + 15) / 16 - 1 : 0;
    if (copies > 0)
        copy(QStringLiteral("award"));
    for (int i = 0; i < copies; ++i)
        paste(QStringLiteral("awardnew"));
    // The invention award advances the counter but fills nothing when the list has no current row;
    // the other kinds fill from row 1 regardless.
    if (m_kind == Kind::Invention) {
        const int current = awards->getRow();
        m_table += 1;
        if (current <= 0)
            return;
    } else {
        m_table += 1;
    }
    gotoCell(m_table, 5);
    for (int i = 1; i <= awards->rowCount(); ++i) {
        const QString values[] = {
            orEmpty(trim(awards->getItemString(i, QStringLiteral("sj_xmname")))),
            orEmpty(trim(monthText(awards->getItemDate(i, QStringLiteral("sj_date"))))),
            orEmpty(trim(awards->getItemString(i, QStringLiteral("sj_name")))),
            orEmpty(trim(awards->getItemString(i, QStringLiteral("sj_grade")))),
            orEmpty(trim(awards->getItemString(i, QStringLiteral("sj_grantdept")))),
        };
        // A row whose five values are all empty writes no cells at all.
        bool blank = true;
        for (const QString &v : values)
            blank = blank && v.isEmpty();
        if (!blank)
            for (const QString &v : values)
                next(1, v);
        // After every 16th row number, blank rows counted, the cursor moves to cell 5 of the next
        // copy, unless that row was the last.
        if (i % 16 == 0 && i < awards->rowCount()) {
            m_table += 1;
            gotoCell(m_table, 5);
        }
    }
}

void Generation::patents()
{
    dw::DataStore *rights;
    // The progress award stays on the current table, moves to its cell 5 before reading, and stops
    // without a current row; the other kinds move one table on first.
    if (m_kind == Kind::Progress) {
        gotoCell(m_table, 5);
        rights = open("d_gj_patent", "t_zl_patent");
        if (rights->getRow() <= 0)
            return;
    } else {
        rights = open("d_gj_patent", "t_zl_patent");
        m_table += 1;
        gotoCell(m_table, 5);
    }
    for (int i = 1; i <= rights->rowCount(); ++i) {
        auto text = [&](const char *column) { return trim(rights->getItemString(i, QString::fromLatin1(column))); };
        const QString nation = orEmpty(code("t_gb_nationcode", text("cq_nation")));
        const QString appNo = orEmpty(text("cq_appno"));
        const QString no = orEmpty(text("cq_no"));
        const QString name = orEmpty(text("cq_name"));
        const QString sort = orEmpty(code("t_cq_sortcode", text("cq_sortcode")));
        const QString values[] = {name, sort, nation, appNo, no};
        bool blank = true;
        for (const QString &v : values)
            blank = blank && trim(v).isEmpty();
        if (blank)
            continue;
        for (const QString &v : values)
            next(1, v);
    }
}

} // namespace generators
