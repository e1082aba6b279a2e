/*
 * Builds the finishing units' list page with a picture, a heading, a plain uo_datawindow_base list
 * and three command buttons, handed to the ListPage base before wire() and layoutPage(). Its
 * heading is taken from its label after a retrieve. Its summaries write every unit's name to t_dws
 * and the first unit's fax to t_fax.
 */
#include "zorvan/lists/w_finishunit.h"

#include "platform/core/globals.h"
#include "platform/ui/messages.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "zorvan/lists/summaries.h"
#include "zorvan/navigation/uo_xm_dirtree.h"

#include <QAbstractButton>
#include <QLabel>

w_finishunit::w_finishunit() : ListPage("w_finishunit")
{
    p_xmbook = makePicture("p_xmbook", "xmbook.bmp");
    dw_work = makeWork<uo_datawindow_base>();
    p_xm1 = makePicture("p_xm1", "xm1.bmp");
    st_heading = makeHeading("st_heading", QStringLiteral("主要完成单位情况"));
    cb_save = makeButton("cb_save", QStringLiteral("检查(&S)"));
    cb_add = makeButton("cb_add", QStringLiteral("增加(&A)"));
    cb_delete = makeButton("cb_delete", QStringLiteral("删除(&D)"));
    m_book = p_xmbook;
    m_picture = p_xm1;
    m_heading = st_heading;
    m_body = dw_work;
    wire();
    layoutPage();
}

void w_finishunit::headingAfterRetrieve()
{
    headingFromLabel(st_heading);
}

void w_finishunit::writeSummaries()
{
    wf_setbaseinfotext();
}

void w_finishunit::wf_setbaseinfotext()
{
    QStringList names;
    // Every row adds its dw_name. Only row 1 writes the fax, so with no rows t_fax keeps its old
    // text.
    for (int row = 1; row <= dw_work->rowCount(); ++row) {
        names << dw_work->getItemString(row, QStringLiteral("dw_name"));
        if (row == 1)
            lists::setBaseInfoText("t_fax", dw_work->getItemString(1, QStringLiteral("dw_fax")));
    }
    lists::setBaseInfoText("t_dws", lists::joinNames(names));
}

int w_finishunit::askDelete(const QString &name)
{
    // The title is fixed here rather than taken from uf_getdwmessagetitle, and the unit name
    // stands on a line of its own.
    return ui::messageBox(QStringLiteral("Ardelis"),
                          QStringLiteral("您确信要删除完成单位\n'") + name + QStringLiteral("'!"),
                          ui::Icon::Exclamation, ui::Buttons::YesNo);
}
