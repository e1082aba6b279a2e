// The export run: the transfer database is rebuilt from its template, the
// checked project goes into it, and only when all of it arrived is the
// database packed into the package, which replaces an earlier one only when
// it is complete.

#include "zorvan/exchange/w_export.h"

#include "platform/core/globals.h"
#include "platform/core/paths.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/db/transaction.h"
#include "platform/ui/messages.h"
#include "platform/zip/zipcontrol.h"
#include "pubqeld/database/datasources.h"
#include "pubqeld/services/messageroute.h"
#include "pubqeld/services/nvo_public_function.h"
#include "zorvan/exchange/projectexport.h"
#include "zorvan/exchange/transferformat.h"
#include "zorvan/navigation/leftovers.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace {

// True when path lies in folder or below it (both made absolute and clean,
// links resolved where they exist).
bool isInside(const QString &path, const QString &folder)
{
    auto clean = [](const QString &p) {
        QFileInfo fi(p);
        QString c = fi.exists() ? fi.canonicalFilePath() : QString();
        if (c.isEmpty()) {
            const QFileInfo dir(fi.absolutePath());
            const QString d = dir.exists() ? dir.canonicalFilePath() : QDir::cleanPath(dir.absoluteFilePath());
            c = d + QLatin1Char('/') + fi.fileName();
        }
        return QDir::cleanPath(c);
    };
    const QString f = clean(folder);
    const QString p = clean(path);
    return p == f || p.startsWith(f + QLatin1Char('/'));
}

} // namespace

bool w_export::wf_extractproject(const QString &id)
{
    const QScopedValueRollback<bool> told(m_projectTellsFullDisk, true);
    return exchange::extractProject(id, is_xmname, ole_zipnr, ole_zipbj);
}

bool w_export::wf_preparemov()
{
    if (!exchange::freshTransferDatabase())
        return false;

    dw_work->acceptText();
    showProgress(QStringLiteral("数据导出准备进度:"));
    wf_enablecheck(false);
    const int n = dw_work->rowCount();
    int total = 0;
    for (int i = 1; i <= n; ++i)
        if (dw_work->getItemString(i, QStringLiteral("xm_checked")) == QLatin1String("1"))
            ++total;
    int k = 0, failures = 0;
    is_xmname = QString(QLatin1String(""));
    for (int i = 1; i <= n; ++i) {
        if (dw_work->getItemString(i, QStringLiteral("xm_checked")) != QLatin1String("1"))
            continue;
        ++k;
        setProgress(k * 100 / total, QString::number(k) + QLatin1Char('/') + QString::number(total));
        const QString id = dw_work->getItemString(i, QStringLiteral("xm_id"));
        is_xmname = dw_work->getItemString(i, QStringLiteral("xm_name"));
        if (wf_extractproject(id))
            dw_work->setItem(i, QStringLiteral("xm_sended"), QStringLiteral("1"));
        else
            ++failures;
    }
    hideProgress();
    wf_enablecheck(true);
    if (failures > 0)
        ui::messageBox(uf_getdwmessagetitle(),
                       QStringLiteral("数据提取情况:") + QString::number(total - failures)
                           + QStringLiteral("个项目提取成功，") + QString::number(failures)
                           + QStringLiteral("个项目提取失败"),
                       ui::Icon::StopSign, ui::Buttons::OK);
    uf_releasetrans(gtr_mov);
    return failures == 0;
}

void w_export::wf_exportfile()
{
    int checked = 0;
    for (int i = 1; i <= dw_work->rowCount(); ++i) {
        if (dw_work->getItemString(i, QStringLiteral("xm_checked")) == QLatin1String("1"))
            ++checked;
        dw_work->setItem(i, QStringLiteral("xm_sended"), QStringLiteral("0"));
    }
    dw_work->acceptText();
    if (checked == 0) {
        ui::messageBox(exchange::kTitleDocExport, QStringLiteral("请选择要导出的项目!"), ui::Icon::StopSign);
        return;
    }
    if (checked > 1) {
        ui::messageBox(exchange::kTitleDocExport, QStringLiteral("一次只能导出一个项目的电子版推荐书主件!"),
                       ui::Icon::StopSign);
        return;
    }
    const bool floppy = rb_adriver->isChecked();
    if (floppy) {
        while (gnv_pubfunc.of_getdiskfreespace(QStringLiteral("A:")) == -1) {
            if (ui::messageBox(exchange::kTitleExport, QStringLiteral("请插入第 1 号软盘"), ui::Icon::Information,
                               ui::Buttons::OKCancel)
                == 2)
                return;
        }
        ole_zip->zipfilename = QStringLiteral("A:\\") + exchange::transferTag(gs_awardtype) + QStringLiteral(".DAT");
    } else {
        // Blanks around a typed path are no part of it, as in the dialog's
        // paths: kept, they made it relative to the working folder (the
        // installation folder), which the check below then refused.
        const QString target = sle_expfile->text().trimmed();
        if (target.isEmpty()) {
            ui::messageBox(exchange::kTitleExport, QStringLiteral("请指定输出文件！"), ui::Icon::StopSign);
            return;
        }
        // The package would replace files the program lives on (the databases,
        // the templates, the transfer database's template): the installation
        // folder takes packages only in its EXP folder.
        const QString native = paths::native(target);
        const QString install = exchange::installPath(QString());
        if (isInside(native, install) && !isInside(native, exchange::installPath(QStringLiteral("\\EXP")))) {
            ui::messageBox(
                exchange::kTitleExport,
                QStringLiteral("不能将项目数据输出文件放在系统安装目录(%1)中（EXP目录除外），请另选输出文件！")
                    .arg(QDir::toNativeSeparators(QDir::cleanPath(install))),
                ui::Icon::StopSign);
            return;
        }
        ole_zip->zipfilename = target;
    }
    ole_zip->filestoprocess = exchange::transferDatabasePath();
    if (!wf_preparemov())
        return;

    showProgress(QStringLiteral("项目数据导出进度:"));
    wf_enablecheck(false);
    ole_zip->multidiskmode = true;
    // The temporaries an earlier export to this package left when cut short.
    const QFileInfo package(paths::native(ole_zip->zipfilename));
    leftovers::removeTemporaries(package.absolutePath(), package.fileName());
    const int result = ole_zip->add(0);
    if (result == 0)
        ui::messageBox(exchange::kTitleDataExport, QStringLiteral("数据出错！"), ui::Icon::Exclamation);
    else if (floppy)
        ui::messageBox(exchange::kTitleExport, QStringLiteral("数据导出完成！请在磁盘上标明推荐单位及项目名称上报。"),
                       ui::Icon::Exclamation);
    else
        ui::messageBox(exchange::kTitleExport,
                       QStringLiteral("数据导出完成！请将项目数据输出文件:\n ") + ole_zip->zipfilename
                           + QStringLiteral(" \n拷贝上报。"),
                       ui::Icon::Exclamation);
    hideProgress();
    wf_enablecheck(true);
}
