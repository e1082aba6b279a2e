/*
 * Builds the recommending experts' list page, which renumbers its own rows. The experts' names,
 * joined, are the page's summary: writeSummaries stores them in xm_recomspec of the current
 * base-information row. cb_save_clicked refuses a save when the joined names are longer than that
 * column's width in bytes.
 */
#include "zorvan/lists/w_specadv.h"

#include "platform/core/gbk.h"
#include "platform/core/globals.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/ui/messages.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "pubqeld/services/messageroute.h"
#include "zorvan/lists/summaries.h"
#include "zorvan/navigation/uo_xm_dirtree.h"
#include "zorvan/shell/lookup.h"

#include <QAbstractButton>
#include <QLabel>

namespace {
// The width of xm_recomspec in the year's project table, in GBK bytes.
constexpr int kRecomSpecBytes = 60;
} // namespace

w_specadv::w_specadv() : ListPage("w_specadv")
{
    p_xmbook = makePicture("p_xmbook", "xmbook.bmp");
    dw_work = makeWork<uo_datawindow_base>();
    p_xm2 = makePicture("p_xm2", "xm2.bmp");
    st_xm2 = makeHeading("st_xm2", QStringLiteral("推荐专家意见"));
    cb_save = makeButton("cb_save", QStringLiteral("检查(&S)"));
    cb_add = makeButton("cb_add", QStringLiteral("增加(&A)"));
    cb_delete = makeButton("cb_delete", QStringLiteral("删除(&D)"));
    m_book = p_xmbook;
    m_picture = p_xm2;
    m_heading = st_xm2;
    m_body = dw_work;
    wire();
    layoutPage();
}

QString w_specadv::recommendingExperts() const
{
    QStringList names;
    // Every row's zj_name goes in, and joinNames drops the null and blank ones.
    for (int row = 1; row <= dw_work->rowCount(); ++row)
        names << dw_work->getItemString(row, QStringLiteral("zj_name"));
    return lists::joinNames(names);
}

void w_specadv::wf_setrecomspec()
{
    const QString joined = recommendingExperts();
    dw::DataWindow *base = shell::baseInfo();
    // The stored value is read from the row the base information is on, and any write goes to that
    // same row.
    const int row = base->getRow();
    const QString stored = base->getItemString(row, QStringLiteral("xm_recomspec"));
    // Opening a project must not mark its base information changed.
    if ((stored.isNull() ? QString(QLatin1String("")) : stored) == joined)
        return;
    base->setItem(row, QStringLiteral("xm_recomspec"), joined);
}

void w_specadv::writeSummaries()
{
    // Only kind 2 has the experts' page, and its form prints xm_recomspec.
    wf_setrecomspec();
}

void w_specadv::cb_save_clicked()
{
    // acceptText comes first, so text still being typed is in its row before renumbering and
    // checking.
    dw_work->acceptText();
    // Renumbered first, so that the chapter shows the numbers the rows carry.
    renumber();
    wf_refreshtree();
    // A result of 1 from of_checkrows ends the save before the length check and the summaries.
    if (dw_work->of_checkrows() == 1)
        return;
    // The limit counts GBK bytes, not characters. Ten three-character names make 30 characters of
    // two bytes each plus nine one-byte commas, 69 bytes in all, so they are refused.
    if (gbk::length(recommendingExperts()) > kRecomSpecBytes) {
        ui::messageBox(uf_getdwmessagetitle(), QStringLiteral("推荐专家姓名合计不能超过60个字节!"),
                       ui::Icon::Exclamation, ui::Buttons::OK);
        return;
    }
    // Only a save that passes both checks writes the summaries.
    summaries();
}

int w_specadv::askDelete(const QString &name)
{
    return ui::messageBox(uf_getdwmessagetitle(), QStringLiteral("您确信要删除推荐专家'") + name + QStringLiteral("'!"),
                          ui::Icon::Question, ui::Buttons::YesNo);
}
