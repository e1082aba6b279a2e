/*
 * Builds the earlier-awards grid page. The constructor creates the controls and wires the buttons
 * and the retrieve end, and onOpen sets up and retrieves the grid for the tree's project. The
 * retrieve end pads the grid and renumbers it. Adding a row renumbers every row by its position,
 * while clearing a row gives its replacement the next free number instead.
 */
#include "zorvan/sections/w_award.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/ui/messages.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"

#include <QAbstractButton>
#include <QLabel>

w_award::w_award()
{
    p_xmbook = makePicture("p_xmbook", "xmbook.bmp");
    p_xm2 = makePicture("p_xm2", "xm2.bmp");
    st_xm2 = makeHeading("st_xm2", QStringLiteral("五、本项目曾获科技奖励情况"));
    dw_work = makeWork<uo_datawindow_table>();
    cb_sjadd = makeButton("cb_sjadd", QStringLiteral("增加奖项"));
    cb_sjdelete = makeButton("cb_sjdelete", QStringLiteral("删除奖项"));
    cb_delete = makeButton("cb_delete", QStringLiteral("清除奖项"));
    m_book = p_xmbook;
    m_picture = p_xm2;
    m_heading = st_xm2;
    m_body = dw_work;
    connect(dw_work, &dw::DataWindow::retrieveendEvent, this, [this](int, long &) {
        // This pads the grid up to kRows. If 5 rows are retrieved, 11 blank ones are added, and
        // numberRows then gives all 16 rows sj_id 1 to 16.
        for (int i = dw_work->rowCount() + 1; i <= kRows; ++i)
            dw_work->insertRow(0);
        numberRows();
    });
    connect(cb_sjadd, &QAbstractButton::clicked, this, [this] { runtime::guarded([this] { cb_sjadd_clicked(); }); });
    connect(cb_sjdelete, &QAbstractButton::clicked, this,
            [this] { runtime::guarded([this] { cb_sjdelete_clicked(); }); });
    connect(cb_delete, &QAbstractButton::clicked, this, [this] { runtime::guarded([this] { cb_delete_clicked(); }); });
    layoutPage();
}

void w_award::onOpen()
{
    w_datawindow_prompt::onOpen();
    // The tree's id is the retrieve's only argument. Rows are stamped later with rowProjectId,
    // which puts gs_guid in their place while no project is current.
    const QString id = sections::treeXmid();
    sections::setUpWork(dw_work, QStringLiteral("d_award"), {QStringLiteral("t_sj_getaward")}, this);
    dw_work->retrieve({id});
}

void w_award::numberRows()
{
    const QString id = sections::rowProjectId();
    const QVariant idValue = id.isNull() ? QVariant() : QVariant(id);
    for (int i = 1; i <= dw_work->rowCount(); ++i) {
        dw_work->setItem(i, QStringLiteral("xm_id"), idValue);
        dw_work->setItem(i, QStringLiteral("sj_id"), i);
    }
}

void w_award::cb_sjadd_clicked()
{
    dw_work->insertRow(0);
    numberRows();
}

void w_award::cb_sjdelete_clicked()
{
    dw_work->deleteRow(0);
}

void w_award::cb_delete_clicked()
{
    // The clear goes on only when the box returns 1, the first button.
    if (ui::messageBox(QStringLiteral("删除奖项"), QStringLiteral("确信删除当前奖项吗?"), ui::Icon::Question,
                       ui::Buttons::YesNo, 1)
        != 1)
        return;
    if (dw_work->getRow() == 0)
        return;
    dw_work->deleteRow(0);
    // The blank row that keeps the grid's size belongs to the project and
    // takes the next free number, so a later save never meets a row without key.
    const int row = dw_work->insertRow(0);
    const QString id = sections::rowProjectId();
    double largest = 0;
    // Example: with rows numbered 1 to 16 and row 4 cleared, the largest remaining sj_id is 16, so
    // the new blank row gets 17. A row with an empty sj_id counts as 0.
    for (int i = 1; i <= dw_work->rowCount(); ++i)
        if (i != row)
            largest = qMax(largest, dw_work->getItemNumber(i, QStringLiteral("sj_id")).value_or(0));
    dw_work->setItem(row, QStringLiteral("xm_id"), id.isNull() ? QVariant() : QVariant(id));
    dw_work->setItem(row, QStringLiteral("sj_id"), largest + 1);
}
