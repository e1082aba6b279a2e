/*
 * Provides ProofGrid, the base of the proof-catalogue grids, and two grids built on it. build
 * creates the controls and wires the buttons and the retrieve end. Each subclass chooses the
 * table, DataObject stem, fill rule, number column and row count through overrides, which onOpen
 * and the retrieve end call. The fill rule decides what the retrieve end does: OneRow applies the
 * first-row rule, Numbered pads to rows() and renumbers, and AsRetrieved leaves the rows alone.
 */
#include "zorvan/sections/w_provgrids.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "pubqeld/database/yearbinding.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "zorvan/kinds/awardkinds.h"

#include <QAbstractButton>
#include <QLabel>

namespace sections {

namespace {

constexpr int kGridTop = 190;

} // namespace

ProofGrid::ProofGrid() = default;

void ProofGrid::build()
{
    p_1 = makePicture("p_1", "p1.bmp");
    st_heading = makeHeading("st_heading", QString());
    p_xmbook = makePicture("p_xmbook", "xmbook.bmp");
    dw_work = makeWork<uo_datawindow_table>();
    cb_zladd = makeButton("cb_zladd", QStringLiteral("增加"));
    cb_zldelete = makeButton("cb_zldelete", QStringLiteral("删除"));
    m_book = p_xmbook;
    m_picture = p_1;
    m_heading = st_heading;
    m_body = dw_work;
    // The grid starts higher than the frame's default of 300 units.
    m_bodyTop = kGridTop;
    connect(dw_work, &dw::DataWindow::retrieveendEvent, this, [this](int, long &) {
        const QString id = rowProjectId();
        const Fill f = fill();
        if (f == Fill::OneRow)
            firstRow(dw_work, id);
        if (f != Fill::Numbered)
            return;
        for (int i = dw_work->rowCount() + 1; i <= rows(); ++i)
            dw_work->insertRow(0);
        numberRows();
    });
    connect(cb_zladd, &QAbstractButton::clicked, this, [this] { runtime::guarded([this] { cb_zladd_clicked(); }); });
    connect(cb_zldelete, &QAbstractButton::clicked, this,
            [this] { runtime::guarded([this] { cb_zldelete_clicked(); }); });
    layoutPage();
}

void ProofGrid::onOpen()
{
    // In place of the frame's open: the definition's place, no prompt strip.
    const Kind k = kindLayout();
    // A null heading from the kind keeps the constructor's heading and the frame's height rule.
    // Otherwise the page is laid out again, so that the overlap test below reads the grid's new
    // rectangle.
    if (!k.heading.isNull()) {
        st_heading->setText(k.heading);
        m_bodyHeight = k.height;
        layoutPage();
    }
    // The grid reaches over the strip, which shows no prompts here: its
    // lines would stick out at both ends of the grid.
    if (dw_prompt && dw_work->geometry().intersects(dw_prompt->geometry())) {
        dw_prompt->hide();
        ln_1->hide();
        ln_2->hide();
    }
    dw_work->setDataObject(kinds::dataObject(stem()));
    paintPage(dw_work);
    const QString id = treeXmid();
    // The steps run in the order binding, set-up, drop-downs, then retrieve. The drop-down lists
    // are found through the DataObject set above.
    uf_binddwtoyear(dw_work, {table()}, gs_year, gtr_work);
    dw_work->of_initcolumns(this);
    loadDropDowns(dw_work);
    dw_work->retrieve({id});
}

void ProofGrid::numberRows()
{
    const QString id = rowProjectId();
    const QVariant idValue = id.isNull() ? QVariant() : QVariant(id);
    const QString number = numberColumn();
    for (int i = 1; i <= dw_work->rowCount(); ++i) {
        dw_work->setItem(i, QStringLiteral("xm_id"), idValue);
        // An empty number column, as in the one-row catalogue, stamps only the project id.
        if (!number.isEmpty())
            dw_work->setItem(i, number, i);
    }
}

void ProofGrid::cb_zladd_clicked()
{
    dw_work->insertRow(0);
    numberRows();
}

void ProofGrid::cb_zldelete_clicked()
{
    dw_work->deleteRow(0);
}

ProofGrid::Kind ProofGrid::kindLayout() const
{
    return {kinds::heading(className()), kinds::gridHeight(className())};
}

bool ProofGrid::oneRowCatalogue()
{
    const kinds::AwardKind *kind = kinds::current();
    return kind && kind->oneRowCatalogue;
}

} // namespace sections

// --- w_provpatent ----------------------------------------------------------------

w_provpatent::w_provpatent()
{
    build();
    // build left the heading empty. onOpen may still replace this text with the kind's heading.
    st_heading->setText(QStringLiteral("主要知识产权证明目录"));
}

QString w_provpatent::table() const
{
    return QStringLiteral("t_zl_patent");
}

QString w_provpatent::stem() const
{
    return QStringLiteral("d_provpatent");
}

sections::ProofGrid::Fill w_provpatent::fill() const
{
    // Beside the one-row catalogue the grid shows what was retrieved.
    return oneRowCatalogue() ? Fill::AsRetrieved : Fill::Numbered;
}

QString w_provpatent::numberColumn() const
{
    return QStringLiteral("cq_id");
}

int w_provpatent::rows() const
{
    // A Numbered retrieve pads the patent grid to 23 rows. If 20 rows are retrieved, 3 blank ones
    // are added, and cq_id then runs from 1 to 23 over all of them.
    return 23;
}

// --- w_provappunit ---------------------------------------------------------------

w_provappunit::w_provappunit()
{
    build();
    st_heading->setText(QStringLiteral("主要证明目录"));
}

void w_provappunit::onOpen()
{
    // A catalogue of one row per project: nothing to add.
    cb_zladd->setVisible(!oneRowCatalogue());
    ProofGrid::onOpen();
}

QString w_provappunit::table() const
{
    // The table and the fill rule follow the same kind flag. A one-row catalogue binds
    // t_fj_catalog and gets the first-row rule; otherwise t_fj_appunit is padded to 24 numbered
    // rows.
    return oneRowCatalogue() ? QStringLiteral("t_fj_catalog") : QStringLiteral("t_fj_appunit");
}

QString w_provappunit::stem() const
{
    return QStringLiteral("d_provappunit");
}

sections::ProofGrid::Fill w_provappunit::fill() const
{
    return oneRowCatalogue() ? Fill::OneRow : Fill::Numbered;
}

QString w_provappunit::numberColumn() const
{
    return oneRowCatalogue() ? QString() : QStringLiteral("yy_id");
}

int w_provappunit::rows() const
{
    return 24;
}
