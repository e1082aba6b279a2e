#include "zorvan/sections/w_provfile.h"

#include "platform/core/globals.h"
#include "pubqeld/database/yearbinding.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "zorvan/kinds/awardkinds.h"

#include <QLabel>

namespace sections {

ProvFilePage::ProvFilePage() = default;

void ProvFilePage::finish(QLabel *book, QLabel *picture)
{
    m_book = book;
    m_picture = picture;
    m_heading = st_heading;
    m_body = dw_work;
    connect(dw_work, &dw::DataWindow::retrieveendEvent, this, [this](int, long &) {
        const QString id = rowProjectId();
        // The first-row rule of the project kinds.
        const kinds::AwardKind *kind = kinds::current();
        if (kind && kind->projectForm)
            firstRow(dw_work, id);
    });
    layoutPage();
}

void ProvFilePage::onOpen()
{
    // In place of the frame's open: the definition's place, no prompt strip.
    const QString heading = kinds::heading(className());
    if (!heading.isNull())
        st_heading->setText(heading);
    dw_work->setDataObject(kinds::dataObject(QStringLiteral("d_provfile")));
    paintPage(dw_work);
    const QString id = treeXmid();
    // The set-up before the binding, as these pages do it; the two touch
    // different properties, so the order changes nothing.
    dw_work->of_initcolumns(this);
    uf_binddwtoyear(dw_work, {QStringLiteral("t_fj_provefile")}, gs_year, gtr_work);
    dw_work->retrieve({id});
}

} // namespace sections

w_provfile::w_provfile()
{
    dw_work = makeWork<uo_datawindow_base>();
    p_xmbook = makePicture("p_xmbook", "xmbook.bmp");
    p_xm2 = makePicture("p_xm2", "xm2.bmp");
    st_heading = makeHeading("st_heading", QStringLiteral("主要附件目录"));
    finish(p_xmbook, p_xm2);
}

w_provfile1::w_provfile1()
{
    p_xmbook = makePicture("p_xmbook", "xmbook.bmp");
    dw_work = makeWork<uo_datawindow_base>();
    p_xm1 = makePicture("p_xm1", "xm1.bmp");
    st_heading = makeHeading("st_heading", QStringLiteral("主要证明目录"));
    finish(p_xmbook, p_xm1);
}
