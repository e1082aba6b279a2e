// The repeated forms: main finishers (all kinds), finishing units (kind 4)
// and recommending experts (kind 2, which keeps either the recommending
// unit's chapter or the experts').

#include "vellisk/generators/generation.h"

#include "platform/datawindow/datastore.h"
#include "vellisk/generators/format.h"

namespace generators {

// The blank form is copied once and pasted as often as needed: nothing is
// written into the forms before all copies stand, so every copy is the same.
void Generation::duplicateUnits()
{
    // The bookmark is copied only when a second unit exists, and one copy is pasted for each unit
    // after the first: three units give two pastes.
    dw::DataStore *units = store("d_gj_finishunit");
    if (units->rowCount() >= 2)
        copy(QStringLiteral("dw_wcdw"));
    for (int i = 2; i <= units->rowCount(); ++i)
        paste(QStringLiteral("dw_wcdwnew"));
}

void Generation::duplicateFinishers()
{
    dw::DataStore *men = store("d_gj_finishman");
    if (men->rowCount() >= 2)
        copy(QStringLiteral("ry_wcry"));
    for (int i = 2; i <= men->rowCount(); ++i)
        paste(QStringLiteral("ry_new"));
}

// Science steps over two tables before its forms and over a third, writing nothing, when the store
// has no current row. The other kinds step over one table.
void Generation::fillFinishers()
{
    dw::DataStore *men = store("d_gj_finishman");
    if (m_kind == Kind::Science) {
        const int current = men->getRow();
        m_table += 2;
        if (current <= 0) {
            m_table += 1;
            return;
        }
    } else {
        m_table += 1;
    }
    // Relies on duplicateFinishers having made one form per finisher in consecutive tables. Each
    // finisher fills one table and advances the counter.
    for (int i = 1; i <= men->rowCount(); ++i) {
        auto text = [&](const char *column) { return trim(men->getItemString(i, QString::fromLatin1(column))); };
        auto coded = [&](const char *column, const char *table) { return code(table, text(column)); };
        auto month = [&](const char *column) {
            return trim(monthText(men->getItemDate(i, QString::fromLatin1(column))));
        };
        const QString start = month("ry_jiondate");
        const QString end = month("ry_finishdate");
        // The period is null unless both months exist, for example "自2019.01至2020.12".
        const QString period =
            start.isNull() || end.isNull() ? QString() : QStringLiteral("自") + start + QStringLiteral("至") + end;
        const bool progress = m_kind == Kind::Progress;

        gotoCell(m_table, 1);
        next(1, text("ry_name"));
        next(2, coded("xb_sexcode", "t_xb_sexcode"));
        next(2, trim(numberText(men->getItemNumber(i, QStringLiteral("ry_no")))));
        next(2, month("ry_birthday"));
        next(2, text("ry_place"));
        next(2, coded("mz_nationcode", "t_mz_nationcode"));
        next(2, text("ry_id"));
        next(2, coded("dp_sectcode", "t_dp_sectcode"));
        next(2, text("ry_overseanation"));
        next(2, text("ry_position"));
        next(2, coded("sf_homecoming", "t_sf_yesnocode"));
        next(2, month("gg_date"));
        next(2, text("ry_unit"));
        next(2, coded("ry_bplace", "t_sf_province"));
        next(2, text("ry_unittel"));
        // Progress forms put the postal address and postcode before the home address and
        // telephone; the other kinds put them in the reverse order.
        next(2, text(progress ? "ry_postaddr" : "ry_homeaddr"));
        next(2, text(progress ? "ry_postcode" : "ry_hometel"));
        next(2, text(progress ? "ry_homeaddr" : "ry_postaddr"));
        next(2, text(progress ? "ry_hometel" : "ry_postcode"));
        next(2, text("ry_emailbox"));
        next(2, text("ry_mpno"));
        next(2, text("ry_grduniv"));
        next(2, coded("wp_educode", "t_wp_educode"));
        next(2, month("ry_grdtime"));
        next(2, coded("zc_titlecode", "t_zc_titlecode"));
        next(2, text("ry_specmajor"));
        next(2, coded("xw_degcode", "t_xw_degcode"));
        next(2, text("ry_rcvhonor"));
        next(2, period);
        // The contribution text is written without trimming.
        next(2, men->getItemString(i, QStringLiteral("ry_contribute")));
        m_table += 1;
    }
    // Without a finisher the template's blank form stays: the counter steps
    // over it as kind 2 does, so the next tables are found in their places.
    if (m_kind != Kind::Science && men->rowCount() <= 0)
        m_table += 1;
}

// Runs only for Progress and continues from the table counter fillFinishers left, where
// duplicateUnits placed one form per unit.
void Generation::fillUnits()
{
    dw::DataStore *units = store("d_gj_finishunit");
    for (int i = 1; i <= units->rowCount(); ++i) {
        auto text = [&](const char *column) { return trim(units->getItemString(i, QString::fromLatin1(column))); };
        gotoCell(m_table, 1);
        next(1, text("dw_name"));
        next(2, code("t_sf_province", text("dw_attach")));
        next(2, wholeText(units->getItemNumber(i, QStringLiteral("dw_no"))));
        next(2, code("t_dw_unprocode", text("dx_unprocode")));
        next(2, text("dw_fax"));
        next(2, text("dw_rperson"));
        next(2, text("dw_rtelphone"));
        next(2, text("ry_mpno"));
        next(2, text("dw_postaddr"));
        next(2, text("dw_postcode"));
        next(2, text("dw_emailbox"));
        next(2, text("dw_contribute"));
        m_table += 1;
    }
    // With no unit, the template's blank form is stepped over so the later tables keep their
    // numbers.
    if (units->rowCount() <= 0)
        m_table += 1;
}

void Generation::experts()
{
    dw::DataStore *advice = open("d_gj_advice", "t_yj_recomadv");
    dw::DataStore *experts = open("d_gj_specadv", "t_yj_specadv");
    // A null code, which cover leaves for kinds other than Science or when no department code is
    // stored, counts the same as "000" and selects the experts' chapter.
    const bool byUnit = !m_deptCode.isNull() && m_deptCode != QLatin1String("000");
    QString names = QStringLiteral("");
    if (byUnit) {
        if (advice->rowCount() > 0)
            toBookmark(QStringLiteral("xx_recomadv"), advice->getItemString(1, QStringLiteral("xx_recomadv")));
        // The unit branch writes the numeral 七 at del_experts. The expert branch instead writes 六
        // at del_recomadv and 七 at seven.
        toBookmark(QStringLiteral("del_experts"), QStringLiteral("七"));
    } else {
        toBookmark(QStringLiteral("del_recomadv"), QStringLiteral("六"));
        // Unlike the finisher and unit forms, the expert form is copied even when there are fewer
        // than two experts.
        copy(QStringLiteral("experts"));
        for (int i = 2; i <= experts->rowCount(); ++i)
            paste(QStringLiteral("experts_new"));
        for (int i = 1; i <= experts->rowCount(); ++i) {
            auto text = [&](const char *column) {
                return trim(experts->getItemString(i, QString::fromLatin1(column)));
            };
            const QString name = text("zj_name");
            gotoCell(m_table, 1);
            next(2, name);
            // A null name is joined as empty text, so it still takes its place between commas.
            names = names.isEmpty() ? orEmpty(name) : names + QLatin1Char(',') + orEmpty(name);
            next(2, text("zj_id"));
            next(3, text("zj_unit"));
            next(2, text("zj_telephone"));
            next(3, text("zj_postaddr"));
            next(2, text("zj_postcode"));
            next(3, text("zj_emailbox"));
            next(2, code("t_ys_acadecode", text("ys_acadecode")));
            next(3, text("zj_spec"));
            next(3, text("zj_career"));
            next(2, text("zj_advice"));
            m_table += 1;
        }
        toBookmark(QStringLiteral("seven"), QStringLiteral("七"));
    }
    // Recommended by experts (also when no recommender is recorded, since the
    // experts' chapter is the one kept then): the cover names them.
    if (!byUnit) {
        // After the expert forms, control goes back to table 1 to write the expert heading and the
        // joined names.
        gotoCell(1, 8);
        next(1, QStringLiteral("推荐专家"));
        next(1, names);
    }
}

} // namespace generators
