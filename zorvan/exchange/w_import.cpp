/*
 * Sets up the import window over ExchangeWindow and gives it its unit list, type-ahead and project
 * numbering. The constructor builds the controls and wires the retrieve button to wf_unpackfile
 * and the import button to wf_importchecked. onOpen sizes the window, points the zip control at
 * the IMP folder, fills the unit list from gtr_work for gs_year, settles pending imports and
 * removes leftover work folders. wf_newxmid reads the rows a caller passes and depends on gs_year.
 */
#include "zorvan/exchange/w_import.h"

#include "platform/core/gbk.h"
#include "platform/core/globals.h"
#include "platform/core/units.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/datawindow/datastore.h"
#include "platform/db/transaction.h"
#include "platform/zip/zipcontrol.h"
#include "pubqeld/database/datasources.h"
#include "pubqeld/database/yearbinding.h"
#include "pubqeld/services/sorting.h"
#include "pubqeld/services/textfunctions.h"
#include "zorvan/exchange/projectstage.h"
#include "zorvan/exchange/transferformat.h"
#include "zorvan/navigation/leftovers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

w_import::w_import(QWidget *parent)
    : ExchangeWindow(exchange::kTitleImport, QStringLiteral("xm_recieved"), QStringLiteral("uo_gather"), false, parent)
{
    st_2 = new QLabel(QStringLiteral("推荐单位:"), this);
    st_2->setObjectName(QStringLiteral("st_2"));
    p_import = new QLabel(this);
    p_import->setObjectName(QStringLiteral("p_import"));
    rb_all = new QRadioButton(this);
    rb_all->setObjectName(QStringLiteral("rb_all"));
    rb_all->hide();
    rb_lastest = new QRadioButton(this);
    rb_lastest->setObjectName(QStringLiteral("rb_lastest"));
    rb_lastest->hide();
    st_4 = new QLabel(this);
    st_4->setObjectName(QStringLiteral("st_4"));
    ddlb_dept = new QComboBox(this);
    ddlb_dept->setObjectName(QStringLiteral("ddlb_dept"));
    ddlb_dept->setEditable(true);
    // Typed text never becomes a new item; deptTypeAhead picks an existing one instead.
    ddlb_dept->setInsertPolicy(QComboBox::NoInsert);
    st_3 = new QLabel(this);
    st_3->setObjectName(QStringLiteral("st_3"));
    cb_retrieve = new QPushButton(QStringLiteral("提取数据"), this);
    cb_retrieve->setObjectName(QStringLiteral("cb_retrieve"));
    cb_import = new QPushButton(QStringLiteral("导入数据"), this);
    cb_import->setObjectName(QStringLiteral("cb_import"));
    // Stays off until wf_unpackfile lists at least one project.
    cb_import->setEnabled(false);
    st_1->setText(QStringLiteral("项目数据导入"));
    gb_1->setTitle(QStringLiteral("数据来源"));
    gb_2->setTitle(QStringLiteral("选择要导入的项目"));
    // The unit list sits in the source group beside the choice of medium.
    st_2->setGeometry(140, 104, 70, 22);
    ddlb_dept->setGeometry(210, 104, 300, 24);
    placeCommandButtons({cb_retrieve, cb_import, cb_close});
    dw_work->setDataObject(QStringLiteral("d_importlist"));
    connect(cb_retrieve, &QPushButton::clicked, this, &w_import::wf_unpackfile);
    connect(cb_import, &QPushButton::clicked, this, [this] { wf_importchecked(false); });
    // The type-ahead runs when a typed text is confirmed (Enter or leaving the field).
    connect(ddlb_dept->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // editingFinished can fire for Enter and again when focus leaves; the modified flag,
        // cleared here, lets only the first one after real typing run the type-ahead.
        if (ddlb_dept->lineEdit()->isModified()) {
            ddlb_dept->lineEdit()->setModified(false);
            deptTypeAhead();
        }
    });
}

void w_import::onOpen()
{
    move(units::xToPixels(kX), units::yToPixels(kY));
    resize(units::xToPixels(kWidth), units::yToPixels(kHeight));
    hpb_zipprocess->setVisible(false);
    st_process->setVisible(false);
    idw_prompt = dw_prompt;
    // wf_unpackfile swaps in its own folder for one extraction and restores this one after.
    ole_zip->extractdirectory = exchange::installPath(QStringLiteral("\\IMP"));
    const QString path = defaultPackagePath();
    if (!path.isNull())
        sle_expfile->setText(path);
    setHelpText(QStringLiteral(
        "【数据导入】\n"
        " 1. 本功能可用于:\n"
        "    (1) 推荐单位汇总本单位项目完成人以网络方式(通过Internet)或文件方式(软盘或文件)上报的项目电子版推荐书。\n"
        "    (2) 重新导入以文件方式导出的备份项目电子版推荐书。\n"
        " 2. 推荐单位只有输入正确的口令方可接收本单位项目数据。"));

    // Item 0 stands for all units; the prefix search in deptTypeAhead starts after it.
    ddlb_dept->addItem(QStringLiteral("*** 全部推荐单位"));
    if (gtr_work && gtr_work->isConnected()) {
        dw::DataStore units;
        units.setDataObject(QStringLiteral("d_dept"));
        uf_binddstoyear(&units, {QStringLiteral("T_BM_RECOMDEPT")}, gs_year, gtr_work);
        const int n = units.retrieve();
        // Rows are 1-based; each item is the unit code, a space and the trimmed name.
        for (int i = 1; i <= n; ++i)
            ddlb_dept->addItem(units.getItemString(i, QStringLiteral("st_code")) + QLatin1Char(' ')
                               + units.getItemString(i, QStringLiteral("st_chdescr")).trimmed());
    }
    // The prompt is edit text only, not an item of the list.
    ddlb_dept->setEditText(QStringLiteral("请选择推荐部门..."));
    bindUnitDropDown();
    // A document left waiting by an interrupted import is settled first.
    exchange::recoverPendingImports(gtr_work);
    leftovers::removeWorkFolders();
}

void w_import::onClose()
{
    // Listed and closed without an import: nothing else releases it.
    if (gtr_mov)
        uf_releasetrans(gtr_mov);
}

// Two passes. The first picks the first unit after item 0 whose text starts with the typed text,
// so "12" picks "1203 …" and an empty entry picks item 1.
void w_import::deptTypeAhead()
{
    const QString typed = ddlb_dept->currentText().trimmed();
    for (int i = 1; i < ddlb_dept->count(); ++i) {
        if (ddlb_dept->itemText(i).startsWith(typed)) {
            ddlb_dept->setCurrentIndex(i);
            ddlb_dept->setEditText(ddlb_dept->itemText(i));
            return;
        }
    }
    // Failing a prefix, each item from 0 on is chosen in turn until one whose uf_getpym result,
    // over the trimmed text and its GBK length, contains the typed text in upper case.
    for (int i = 0; i < ddlb_dept->count(); ++i) {
        ddlb_dept->setCurrentIndex(i);
        const QString text = ddlb_dept->itemText(i).trimmed();
        ddlb_dept->setEditText(ddlb_dept->itemText(i));
        if (uf_getpym(text, gbk::length(text)).contains(typed.toUpper()))
            return;
    }
}

// Sorts the last three characters of each xm_id and returns gs_year plus the serial after the
// first gap, or after the last serial. Serials 001, 002, 005 break at i = 2 and give 003; 001, 002
// run out at i = 2 and also give 003; a null or empty list gives 001.
QString w_import::wf_newxmid(dw::DataWindow *list)
{
    QStringList serials;
    const int n = list ? list->rowCount() : 0;
    for (int row = 1; row <= n; ++row)
        serials << list->getItemString(row, QStringLiteral("xm_id")).right(3);
    uf_sortstring(serials);
    // A lowest serial above 001, compared as text, leaves 001 free: 002, 003 gives 001.
    if (!serials.isEmpty() && serials.first() > QLatin1String("001"))
        return gs_year + QStringLiteral("001");
    int i = 1;
    if (n == 0) {
        serials = {QStringLiteral("0")};
    } else {
        for (i = 1; i <= n - 1; ++i) {
            const QString a = serials[i - 1], b = serials[i];
            // A null serial is never taken as the edge of a gap.
            if (!a.isNull() && !b.isNull() && a.toLongLong() + 1 < b.toLongLong())
                break;
        }
    }
    const QString next =
        QStringLiteral("00") + QString::number(serials[std::min(i, int(serials.size())) - 1].toLongLong() + 1);
    return gs_year + next.right(3);
}
