/*
 * Builds the base-information page, whose retrieve end keeps the section tree's current project in
 * step with the grid. It copies the current row's xm_id into is_xmid, or adds a placeholder row
 * when the year has no projects.
 */
#include "zorvan/sections/w_baseinfo.h"

#include "platform/core/globals.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "zorvan/kinds/awardkinds.h"
#include "zorvan/sections/sectiontree.h"

#include <QLabel>

w_baseinfo::w_baseinfo()
{
    dw_work = makeWork<uo_datawindow_base>();
    p_xm1 = makePicture("p_xm1", "xm1.bmp");
    st_xm1 = makeHeading("st_xm1", QStringLiteral("一、项目基本情况"));
    p_xmbook = makePicture("p_xmbook", "xmbook.bmp");
    m_book = p_xmbook;
    m_picture = p_xm1;
    m_heading = st_xm1;
    m_body = dw_work;
    connect(dw_work, &dw::DataWindow::retrieveendEvent, this, [this](int, long &) {
        if (dw_work->rowCount() == 0) {
            // The placeholder: no project, no id.
            dw_work->insertRow(0);
            return;
        }
        sections::setDirTreeXmid(dw_work->getItemString(dw_work->getRow(), QStringLiteral("xm_id")));
    });
    layoutPage();
}

void w_baseinfo::onOpen()
{
    w_datawindow_prompt::onOpen();
    st_xm1->setText(kinds::heading(className(), st_xm1->text()));
    // The set-up must come before oneRowAtATime below, because its row fitting does nothing until
    // the DataObject is set.
    sections::setUpWork(dw_work, QStringLiteral("d_baseinfo"), {QStringLiteral("t_xm_baseinfo")}, this);
    // One project at a time: the list holds every project of the year.
    oneRowAtATime();
    // The retrieve takes no argument, so it lists all the projects of the year.
    dw_work->retrieve();
}
