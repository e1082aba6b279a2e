/*
 * Builds the export window and fills its project list. The constructor adds hidden radio buttons,
 * labels and the export button on top of ExchangeWindow, sets the titles and the d_exportlist
 * row-set, and wires the button to wf_exportfile. onOpen places the window, hides the progress
 * widgets, copies each project of the base list into dw_work with a starting check mark, then sets
 * the help text, binds the unit drop-down and removes leftover work folders. wf_commondeptcode
 * scans the same base list for one shared unit code.
 */
#include "zorvan/exchange/w_export.h"

#include "platform/core/gbk.h"
#include "platform/core/globals.h"
#include "platform/core/units.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/ui/messages.h"
#include "zorvan/exchange/baseinfolist.h"
#include "zorvan/exchange/transferformat.h"
#include "zorvan/navigation/leftovers.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

w_export::w_export(QWidget *parent)
    : ExchangeWindow(exchange::kTitleExport, QStringLiteral("xm_sended"), QStringLiteral("uo_scatter"), true, parent)
{
    // Both radio buttons are created but stay hidden; they exist as named objects only.
    rb_dpt = new QRadioButton(this);
    rb_dpt->setObjectName(QStringLiteral("rb_dpt"));
    rb_dpt->hide();
    rb_grp = new QRadioButton(this);
    rb_grp->setObjectName(QStringLiteral("rb_grp"));
    rb_grp->hide();
    p_export = new QLabel(this);
    p_export->setObjectName(QStringLiteral("p_export"));
    st_2 = new QLabel(this);
    st_2->setObjectName(QStringLiteral("st_2"));
    cb_export = new QPushButton(QStringLiteral("导出数据"), this);
    cb_export->setObjectName(QStringLiteral("cb_export"));
    placeCommandButtons({cb_export, cb_close});
    st_1->setText(QStringLiteral("项目数据导出"));
    gb_1->setTitle(QStringLiteral("输出到"));
    gb_2->setTitle(QStringLiteral("选择要导出的项目"));
    dw_work->setDataObject(QStringLiteral("d_exportlist"));
    connect(cb_export, &QPushButton::clicked, this, &w_export::wf_exportfile);
}

void w_export::onOpen()
{
    move(units::xToPixels(kX), units::yToPixels(kY));
    resize(units::xToPixels(kWidth), units::yToPixels(kHeight));
    hpb_zipprocess->setVisible(false);
    st_process->setVisible(false);
    // From here on idw_prompt points at the same prompt control as dw_prompt.
    idw_prompt = dw_prompt;
    const QString path = defaultPackagePath();
    // A null default path leaves the output field as it was.
    if (!path.isNull())
        sle_expfile->setText(path);

    // Without a base list the grid stays empty, and there is nothing to check or export.
    if (dw::DataWindow *base = exchange::baseInfoList()) {
        for (int i = 1; i <= base->rowCount(); ++i) {
            const QString id = base->getItemString(i, QStringLiteral("xm_id"));
            // Rows with a null or blank id never reach the grid.
            if (id.isNull() || id.trimmed().isEmpty())
                continue;
            const QString grpsnd = base->getItemString(i, QStringLiteral("xm_grpsndip"));
            const QString dptsnd = base->getItemString(i, QStringLiteral("xm_dptsndip"));
            const int row = dw_work->insertRow(0);
            dw_work->setItem(row, QStringLiteral("xm_id"), id);
            dw_work->setItem(row, QStringLiteral("xm_name"),
                             base->getItemString(i, QStringLiteral("xm_name")).trimmed());
            dw_work->setItem(row, QStringLiteral("xm_dptsndip"), dptsnd);
            dw_work->setItem(row, QStringLiteral("xm_grpsndip"), grpsnd);
            dw_work->setItem(row, QStringLiteral("bm_deptcode"), base->getItemString(i, QStringLiteral("bm_deptcode")));
            dw_work->setItem(row, QStringLiteral("xm_askno"), base->getItemString(i, QStringLiteral("xm_askno")));
            dw_work->setItem(row, QStringLiteral("xm_checkcode"),
                             base->getItemString(i, QStringLiteral("xm_checkcode")));
            // Checked when the group send is null, or when the department send is present but
            // blank: grpsnd null gives "1"; grpsnd set with dptsnd "" gives "1"; grpsnd set with
            // dptsnd null gives "0".
            const bool checked = grpsnd.isNull() || (!dptsnd.isNull() && dptsnd.trimmed().isEmpty());
            dw_work->setItem(row, QStringLiteral("xm_checked"), checked ? QStringLiteral("1") : QStringLiteral("0"));
            // Every row starts as not sent; the export run sets "1" for each project it moves.
            dw_work->setItem(row, QStringLiteral("xm_sended"), QStringLiteral("0"));
        }
    }
    setHelpText(
        QStringLiteral("【数据导出】\n"
                       " 1. 本功能用于以文件方式导出项目项目电子版推荐书，用以上报或备份。\n"
                       " 2. 项目完成人需将项目电子版推荐书(可通过网络上传)和《推荐书》等项目推荐材料一起上报到\n"
                       " 推荐单位。\n"
                       " 3. 推荐单位需用此功能将汇总并审查合格的所有项目电子版推荐书(通过网络上传)，和《项目汇总\n"
                       " 表》(调用汇总表功能打印)、《推荐书》(必须由本系统打印)等项目推荐材料一并推荐到Marvo。\n"));
    bindUnitDropDown();
    leftovers::removeWorkFolders();
}

QString w_export::wf_commondeptcode()
{
    QString kept;
    dw::DataWindow *base = exchange::baseInfoList();
    if (!base)
        return kept;
    for (int i = 1; i <= base->rowCount(); ++i) {
        const QString code = base->getItemString(i, QStringLiteral("bm_deptcode"));
        // Only codes exactly three long by gbk::length count: "101" and "101" give "101", "101"
        // and "102" give "###" at once, and no valid code leaves "".
        if (code.isNull() || gbk::length(code) != 3)
            continue;
        if (kept.isEmpty())
            kept = code;
        else if (code != kept)
            return QStringLiteral("###");
    }
    return kept;
}
