// The long texts: brief, innovation points and background; the recommending
// unit's opinion; the attachment catalogue and the end mark. They go to the
// document as stored, and only when their table holds the project's row.

#include "vellisk/generators/generation.h"

#include "platform/datawindow/datastore.h"

namespace generators {

void Generation::descriptions()
{
    dw::DataStore *brief = open("d_gj_brief", "t_xx_particular");
    if (brief->rowCount() > 0)
        toBookmark(QStringLiteral("xx_brief"), brief->getItemString(1, QStringLiteral("xx_brief")));

    dw::DataStore *innovation = open("d_gj_innovation", "t_yy_application");
    m_table += 1;
    if (innovation->rowCount() > 0) {
        gotoCell(m_table, 1);
        typeText(innovation->getItemString(1, QStringLiteral("xx_invent")));
    }

    m_table += 1;
    dw::DataStore *background = open("d_gj_estbkg", "t_xx_particular");
    if (background->rowCount() > 0)
        toBookmark(QStringLiteral("xx_estbkg"), background->getItemString(1, QStringLiteral("xx_estbkg")));
}

void Generation::opinion()
{
    dw::DataStore *advice = open("d_gj_advice", "t_yj_recomadv");
    if (m_kind == Kind::Progress)
        m_table += 1;
    if (advice->rowCount() > 0)
        toBookmark(QStringLiteral("xx_recomadv"), advice->getItemString(1, QStringLiteral("xx_recomadv")));
}

void Generation::proofFiles()
{
    dw::DataStore *files = open("d_gj_provefile", "t_fj_provefile");
    if (files->rowCount() > 0)
        toBookmark(QStringLiteral("fj_cont"), files->getItemString(1, QStringLiteral("fj_cont")));
    toBookmark(QStringLiteral("ending"), QStringLiteral("-"));
}

} // namespace generators
