// Unpacking, listing and importing. A package is untrusted: it is unpacked
// into a private folder, its transfer database is checked before it is put in
// place, and each imported project replaces the present one in a single
// transaction on the work database, its document following only after the
// commit. A failure at any step leaves the present project as it was.

#include "zorvan/exchange/w_import.h"

#include "platform/core/globals.h"
#include "platform/core/logging.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/datawindow/datastore.h"
#include "platform/db/transaction.h"
#include "platform/ui/messages.h"
#include "platform/zip/zipcontrol.h"
#include "pubqeld/database/datasources.h"
#include "pubqeld/database/yearbinding.h"
#include "pubqeld/services/blobfile.h"
#include "pubqeld/services/messageroute.h"
#include "zorvan/exchange/baseinfolist.h"
#include "zorvan/exchange/movcheck.h"
#include "zorvan/exchange/projectimport.h"
#include "zorvan/exchange/projectstage.h"
#include "zorvan/exchange/rowcopy.h"
#include "zorvan/exchange/transferformat.h"
#include "zorvan/exchange/waitmessage.h"
#include "zorvan/exchange/zipmessages.h"
#include "zorvan/navigation/leftovers.h"
#include "zorvan/navigation/projectrows.h"
#include "zorvan/shell/calls.h"
#include "zorvan/shell/lookup.h"
#include "zorvan/startup/stringhelpers.h"

#include "platform/os/files.h"
#include "platform/os/workfolder.h"
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

// A checked file takes the transfer database's place. On a failure errno
// tells why.
bool placeTransferDatabase(const QString &source, const QString &target)
{
    // A journal beside the old file would be rolled into the new one.
    QFile::remove(target + QStringLiteral("-journal"));
    // On one file system the old file goes first: renamed over it, the new
    // one would be written out at once (ext4 does so for a file that replaces
    // another), and the document's sync that follows waited behind it. The
    // transfer database is scratch that needs no sync: it is read only right
    // after it is put here, and the export writes it anew. (Across file
    // systems the copy below replaces it, the old one kept until it is done.)
    struct stat from, into;
    if (::stat(QFile::encodeName(source).constData(), &from) == 0
        && ::stat(QFile::encodeName(QFileInfo(target).path()).constData(), &into) == 0 && from.st_dev == into.st_dev)
        QFile::remove(target);
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0) {
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadUser);
        return true;
    }
    // Another file system: a whole copy (every write checked, synced) takes
    // the target's place in one rename.
    if (!osfiles::copyFile(source, target, osfiles::Replace::Always))
        return false;
    QFile::remove(target + QStringLiteral("-journal"));
    // The transfer database that came in a package is only read.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    return true;
}

} // namespace

void w_import::wf_unpackfile()
{
    for (int row = dw_work->rowCount(); row >= 1; --row)
        dw_work->deleteRow(row);

    if (rb_adriver->isChecked()) {
        const QString tag = exchange::transferTag(gs_awardtype);
        if (!tag.isNull())
            ole_zip->zipfilename = QStringLiteral("A:\\") + tag + QStringLiteral(".DAT");
    } else {
        if (sle_expfile->text().trimmed().isEmpty()) {
            ui::messageBox(exchange::kTitleExport, QStringLiteral("请指定输出文件！"), ui::Icon::StopSign);
            return;
        }
        ole_zip->zipfilename = sle_expfile->text();
    }

    showProgress(QStringLiteral("项目数据提取进度:"));
    wf_enablecheck(false);
    // Every package is unpacked into a fresh folder of its own, so nothing of
    // an earlier package can be taken for this one's.
    osfiles::WorkFolder unpack(exchange::installPath(leftovers::kPackageFolder));
    const bool noRoomForFolder = !unpack.isValid() && osfiles::isNoRoom(unpack.error());
    const QString keptDirectory = ole_zip->extractdirectory;
    int result = 1;
    if (unpack.isValid()) {
        ole_zip->extractdirectory = unpack.path();
        ole_zip->extractmembers = {QStringLiteral("VNMOV.DB")};
        ole_zip->exactmembers = true;
        result = ole_zip->extract(0);
        ole_zip->extractdirectory = keptDirectory;
    }
    hideProgress();
    wf_enablecheck(true);
    if (result != 0) {
        // One box. The zip control has told in its own box why it refused
        // the package (outside its folder, a bomb, cut, no zip) or found no
        // room: "磁盘错误！" after that blamed the user's disk for a bad
        // package. It tells nothing of a package without the transfer
        // database, nor of its folder that could not be made, nor of a stop.
        if (result == zipctl::kMissingMember)
            zipError(zipctl::ArchiveDamaged, ole_zip->lastError());
        else if (noRoomForFolder)
            ui::messageBox(exchange::kTitleDataImport, kDiskFullText, ui::Icon::StopSign);
        else if (!unpack.isValid() || result == 1)
            ui::messageBox(exchange::kTitleDataImport, QStringLiteral("磁盘错误！"), ui::Icon::Exclamation);
        return;
    }

    const QString unpacked = unpack.path() + QStringLiteral("/VNMOV.DB");
    exchange::PackageFindings findings;
    const QString problem = exchange::checkTransferDatabase(unpacked, &findings);
    if (!problem.isEmpty()) {
        qCWarning(lcZip) << "transfer package refused:" << problem;
        ui::messageBox(exchange::kTitleDataImport,
                       findings.column ? exchange::kDamagedPackageText + QLatin1Char('\n')
                                             + exchange::columnFaultReason(*findings.column)
                                       : exchange::kDamagedPackageText,
                       ui::Icon::StopSign);
        return;
    }
    if (gtr_mov)
        uf_releasetrans(gtr_mov);
    if (!placeTransferDatabase(unpacked, exchange::transferDatabasePath())) {
        ui::messageBox(exchange::kTitleDataImport,
                       osfiles::isNoRoom(errno) ? kDiskFullText
                                                : QStringLiteral("数据导入错误,请重新启动计算机后再导入数据！"),
                       ui::Icon::StopSign);
        return;
    }
    wf_listmovprojects(findings.namesNotUtf8);
    cb_import->setEnabled(dw_work->rowCount() > 0);
}

void w_import::wf_listmovprojects(const QHash<QString, QString> &namesNotUtf8)
{
    int count = 0;
    bool damaged = false;
    if (exchange::connectTransferDatabase()) {
        exchange::initResources();
        dw::DataStore ds;
        ds.setDataObject(QStringLiteral("ds_import"));
        ds.setTransObject(gtr_mov);
        QObject::connect(&ds, &dw::DataStore::dbError, [](dw::DbErrorEvent &e) { e.result = 1; });
        count = ds.retrieve({gs_awardtype});
        if (count < 0) {
            damaged = true;
            count = 0;
        }
        for (int i = 1; i <= count; ++i) {
            const int row = dw_work->insertRow(0);
            const QString rcvip = ds.getItemString(i, QStringLiteral("xm_grprcvip"));
            const QString id = ds.getItemString(i, QStringLiteral("xm_id"));
            dw_work->setItem(row, QStringLiteral("xm_id"), id);
            dw_work->setItem(row, QStringLiteral("bm_deptcode"), ds.getItemString(i, QStringLiteral("bm_deptcode")));
            // A name whose bytes are no UTF-8 is shown as UTF-8 decodes it, not
            // as the driver made it (the import refuses such a project, naming it).
            dw_work->setItem(row, QStringLiteral("xm_name"),
                             namesNotUtf8.value(id, ds.getItemString(i, QStringLiteral("xm_name"))));
            dw_work->setItem(row, QStringLiteral("xm_askno"), ds.getItemString(i, QStringLiteral("xm_askno")));
            dw_work->setItem(row, QStringLiteral("xm_checkcode"), ds.getItemString(i, QStringLiteral("xm_checkcode")));
            if (!rcvip.isNull() && rcvip.isEmpty())
                dw_work->setItem(row, QStringLiteral("xm_checked"), QStringLiteral("1"));
            dw_work->setItem(row, QStringLiteral("xm_recieved"), QStringLiteral("0"));
            dw_work->setItem(row, QStringLiteral("xm_grprcvip"), rcvip);
        }
    }
    // Kept for the import of what was listed.
    if (count <= 0 && gtr_mov)
        uf_releasetrans(gtr_mov);
    if (count > 0)
        ui::messageBox(exchange::kTitleDataImport,
                       QStringLiteral("成功提取") + QString::number(count)
                           + QStringLiteral("个项目数据，请点击'导入数据'按钮导入数据！"),
                       ui::Icon::Exclamation);
    else if (damaged)
        ui::messageBox(exchange::kTitleDataImport, exchange::kDamagedPackageText, ui::Icon::StopSign);
    else
        ui::messageBox(exchange::kTitleDataImport, QStringLiteral("没有项目数据！"), ui::Icon::Exclamation);
}

bool w_import::wf_importproject(const QString &sourceId, const QString &targetId)
{
    const QScopedValueRollback<bool> told(m_projectTellsFullDisk, true);
    return exchange::importProject(sourceId, targetId, is_xmname, ole_zipnr, ole_zipbj);
}

void w_import::wf_importchecked(bool)
{
    int chosen = 0;
    for (int i = 1; i <= dw_work->rowCount(); ++i)
        if (dw_work->getItemString(i, QStringLiteral("xm_checked")) == QLatin1String("1"))
            ++chosen;
    if (chosen == 0) {
        ui::messageBox(exchange::kTitleImport, QStringLiteral("请选择要导入的项目!"), ui::Icon::StopSign);
        return;
    }
    exchange::settleOwnPendingImports(gtr_work);
    showProgress(QStringLiteral("项目数据导入进度:"));
    wf_enablecheck(false);
    int handled = 0;
    dw_work->acceptText();
    int imported = 0, failed = 0;
    dw::DataWindow *base = exchange::baseInfoList();
    // Each imported project's row of the base page is read again as it is
    // imported; the page is read whole only when that fails.
    bool wholeRead = false;
    for (int i = 1; i <= dw_work->rowCount(); ++i) {
        QString checked = dw_work->getItemString(i, QStringLiteral("xm_checked"));
        uf_normalstring(checked);
        if (checked != QLatin1String("1"))
            continue;
        ++handled;
        const QString counter = QString::number(handled) + QLatin1Char('/') + QString::number(chosen);
        setProgress(int(100.0 * handled / chosen), counter);
        const QString id = dw_work->getItemString(i, QStringLiteral("xm_id"));
        const QString name = dw_work->getItemString(i, QStringLiteral("xm_name"));
        const QString askno = dw_work->getItemString(i, QStringLiteral("xm_askno"));
        is_xmname = name;

        int answer = 0;
        int row = 0; // the project's row of the base page
        const int idColumn = base ? base->dataStore()->columnIndex(QStringLiteral("xm_id")) : 0;
        const QString wanted = uf_nulltostr(id);
        for (int r = base ? base->rowCount() : 0; r >= 1; --r) {
            if (uf_nulltostr(base->getItemString(r, idColumn)) != wanted)
                continue;
            row = r;
            answer = ui::messageBox(
                exchange::kTitleDataImport,
                QStringLiteral("数据库中已有项目:\n  ") + base->getItemString(r, QStringLiteral("xm_name"))
                    + QStringLiteral("  \n若要覆盖该项目,请选'是'键,若不覆盖该项目,请选'否'键,按'取消'中止汇总"),
                ui::Icon::StopSign, ui::Buttons::YesNoCancel, 1);
            break;
        }
        if (answer == 0 || answer == 1) {
            if (answer == 0 && base) {
                row = base->insertRow(0);
                base->setItem(row, QStringLiteral("xm_id"), id);
                base->setItem(row, QStringLiteral("xm_name"), name);
                base->setItem(row, QStringLiteral("xm_askno"), askno);
            }
            exchange::showWaitMessage(QStringLiteral("正在导入项目: ") + counter);
            if (wf_importproject(id, id)) {
                dw_work->setItem(i, QStringLiteral("xm_recieved"), QStringLiteral("1"));
                ++imported;
                if (base && !navigation::refreshProjectRow(base, row))
                    wholeRead = true;
            } else {
                ++failed;
                if (answer == 0 && base)
                    base->deleteRow(row); // never stored
            }
            exchange::closeWaitMessage();
        }
        if (answer == 3)
            break;
    }
    if (gtr_mov)
        uf_releasetrans(gtr_mov);
    ui::messageBox(uf_getdwmessagetitle(),
                   QStringLiteral("数据导入情况:") + QString::number(imported) + QStringLiteral("个项目成功导入，")
                       + QString::number(failed) + QStringLiteral("个项目导入失败"),
                   ui::Icon::Exclamation);
    hideProgress();
    wf_enablecheck(true);

    // The main window shows the year's projects again.
    setUpdatesEnabled(false);
    qint64 rows = 0;
    if (base)
        rows = exchange::settleBaseInfoList(base, wholeRead);
    else
        rows = uf_getxmnum(gs_year, gtr_work);
    if (QWidget *main = shell::findMainWindow()) {
        if (auto *list = shell::offered<shell::ProjectListCalls>(main, QStringLiteral("tv_allxm")))
            list->of_filllist(true);
        if (auto *tree = shell::offered<shell::SectionTreeCalls>(main, QStringLiteral("tv_dir")))
            tree->of_openxm(tree->of_getcurxmid());
        if (auto *calls = shell::offered<shell::MainWindowCalls>(main)) {
            calls->afterImport(rows);
            calls->wf_setnavbuttons();
        }
    }
    setVisible(true);
    setUpdatesEnabled(true);
}
