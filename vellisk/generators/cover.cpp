// The cover: the year, the base-information table (table 1), the investment
// and the plan cells that complete it.

#include "vellisk/generators/generation.h"

#include "platform/core/globals.h"
#include "platform/datawindow/datastore.h"
#include "pubqeld/codehelp/codetranslate.h"
#include "pubqeld/services/textfunctions.h"
#include "vellisk/generators/format.h"

namespace generators {

// Table 1 is filled strictly in sequence: each next call moves its step count of cells from the
// previous one, so every step here must match the template's layout of table 1 for the kind. Since
// the three kinds send different cells, changing one branch shifts all the cells after it.
void Generation::cover()
{
    dw::DataStore *base = store("d_gj_baseinfo");
    dw::DataStore *men = store("d_gj_finishman");
    // Reads from m_baseRow, which prologue sets; run calls cover only after prologue has found a
    // base row.
    auto item = [&](const char *column) { return base->getItemString(m_baseRow, QString::fromLatin1(column)); };

    toBookmark(QStringLiteral("year"), gs_year);
    // m_table is the shared table counter; plan and the form writers advance it from here.
    m_table = 1;
    gotoCell(m_table, 1);
    next(1, m_groupText);
    if (m_kind == Kind::Progress)
        next(2, m_awardSortText);
    next(2, trim(item("xm_no")));
    next(2, trim(item("xm_name")));

    // The finisher list, and the contact values of the first finisher named.
    const int limit = m_kind == Kind::Progress ? 10 : m_kind == Kind::Invention ? 6 : 5;
    // Starts as empty text, not null, so a project without finishers writes an empty cell.
    QString list = QStringLiteral("");
    for (int i = 1; i <= men->rowCount() && i <= limit; ++i) {
        const QString name = orEmpty(uf_normalname(trim(men->getItemString(i, QStringLiteral("ry_name")))));
        QString entry = name;
        // Invention entries carry the home address in parentheses after the name, as
        // "name(address)".
        if (m_kind == Kind::Invention)
            entry = name + QLatin1Char('(') + orEmpty(trim(men->getItemString(i, QStringLiteral("ry_homeaddr"))))
                    + QLatin1Char(')');
        // The first non-empty entry becomes the contact that plan writes. A finisher whose entry
        // comes out empty leaves the list empty, so the following finisher becomes the contact and
        // no comma is written for the empty one.
        if (list.isEmpty()) {
            list = entry;
            m_contact.name = name;
            m_contact.unitTel = trim(men->getItemString(i, QStringLiteral("ry_unittel")));
            m_contact.homeTel = trim(men->getItemString(i, QStringLiteral("ry_hometel")));
            m_contact.email = trim(men->getItemString(i, QStringLiteral("ry_emailbox")));
            m_contact.mobile = trim(men->getItemString(i, QStringLiteral("ry_mpno")));
        } else {
            list += QLatin1Char(',') + entry;
        }
    }
    next(2, list);

    if (m_kind == Kind::Progress) {
        dw::DataStore *units = store("d_gj_finishunit");
        QString unitList = QStringLiteral("");
        // At most five units are listed, joined by commas.
        for (int i = 1; i <= units->rowCount() && i <= 5; ++i) {
            const QString name = orEmpty(trim(units->getItemString(i, QStringLiteral("dw_name"))));
            unitList = unitList.isEmpty() ? name : unitList + QLatin1Char(',') + name;
        }
        next(2, unitList);
    }

    const QString dept = trim(item("bm_deptcode"));
    switch (m_kind) {
    case Kind::Invention:
        next(2, code("t_bm_recomdept", dept));
        break;
    case Kind::Progress:
        next(1, QStringLiteral("推荐单位"));
        next(1, code("t_bm_recomdept", dept));
        break;
    case Kind::Science:
        // Kept for experts, which chooses between the unit and expert chapters with it; it is set
        // only for Science.
        m_deptCode = dept;
        // Code "000" means an expert recommended the project, so the expert's name replaces the
        // unit lookup.
        if (!dept.isNull() && dept == QLatin1String("000")) {
            next(1, QStringLiteral("推荐专家"));
            next(1, trim(item("xm_recomspec")));
        } else {
            next(1, QStringLiteral("推荐单位"));
            next(1, code("t_bm_recomdept", dept));
        }
        break;
    }

    // Only Invention and Progress have the public and secrecy cells.
    if (m_kind != Kind::Science) {
        next(2, code("t_kf_yesnocode", trim(item("sf_public"))));
        next(4, code("t_mj_secrcode", trim(item("mj_secrcode"))));
        next(4, trim(dayText(base->getItemDate(m_baseRow, QStringLiteral("xm_fixsecrdate")))));
        next(4, trim(item("xm_secrterm")));
        next(4, trim(item("xm_fixsecrorgan")));
    }
    next(2, trim(item("xm_topicword")));
    const QString code3 = trim(item("xk_majorcode3"));
    // Each discipline code gets two cells: its translated name three steps on, then the raw code
    // two steps on.
    next(3, uf_xkcodetochinese(m_code1, gs_year, gtr_work));
    next(2, m_code1);
    next(3, uf_xkcodetochinese(m_code2, gs_year, gtr_work));
    next(2, m_code2);
    next(3, uf_xkcodetochinese(code3, gs_year, gtr_work));
    next(2, code3);
    next(2, code("t_hy_etradecode", trim(item("hy_etradecode"))));
    next(2, code("t_ly_socucode", trim(item("ly_socucode"))));
}

void Generation::investment()
{
    // Loads the economy store on demand; prologue does not open it.
    dw::DataStore *economy = open("d_gj_economy", "t_xx_invest");
    if (economy->getRow() > 0) {
        // A null amount masks to null and trim keeps it null, which the isEmpty test below treats
        // as empty.
        m_invest = trim(mask(economy->getItemNumber(1, QStringLiteral("xx_investgross"))));
        m_reward = trim(mask(economy->getItemNumber(1, QStringLiteral("xx_rewardterm"))));
    }
    // Without an investment row, or with a null amount, the cell stays empty
    // rather than showing the unit alone.
    const bool written = !m_invest.isEmpty() && m_invest != QLatin1String("0");
    next(2, written ? m_invest + QStringLiteral("万元") : QStringLiteral(""));
}

// Writes the contact cover chose, so it must run after cover.
void Generation::plan()
{
    dw::DataStore *base = store("d_gj_baseinfo");
    // The date goes through the "yyyy.MM.dd" text before uf_datetochinese renders it in month
    // form.
    auto month = [&](const char *column) {
        return uf_datetochinese(trim(dayText(base->getItemDate(m_baseRow, QString::fromLatin1(column)))),
                                QStringLiteral("month"));
    };
    next(2, trim(base->getItemString(m_baseRow, QStringLiteral("xm_planname"))));
    next(2, m_contact.name);
    next(2, m_contact.unitTel);
    next(4, m_contact.homeTel);
    next(4, m_contact.mobile);
    next(4, m_contact.email);
    next(3, month("xm_startdate"));
    next(2, month("xm_finishdate"));
    // Steps past table 1, so the following writers start on table 2.
    m_table += 1;
}

} // namespace generators
