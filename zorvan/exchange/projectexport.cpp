#include "zorvan/exchange/projectexport.h"

#include "platform/core/globals.h"
#include "platform/db/dialect.h"
#include "platform/db/transaction.h"
#include "platform/os/files.h"
#include "platform/os/workfolder.h"
#include "platform/ui/messages.h"
#include "platform/zip/zipcontrol.h"
#include "pubqeld/database/datasources.h"
#include "pubqeld/database/schema.h"
#include "pubqeld/services/blobfile.h"
#include "pubqeld/services/messageroute.h"
#include "pubqeld/services/nvo_public_function.h"
#include "pubqeld/services/projectdoc.h"
#include "zorvan/exchange/rowcopy.h"
#include "zorvan/exchange/transferformat.h"
#include "zorvan/kinds/awardkinds.h"
#include "zorvan/navigation/leftovers.h"

#include <QFile>

#include <cerrno>

namespace exchange {

void clearMovProject(const QString &id)
{
    if (!gtr_mov)
        return;
    for (const schema::Table &t : schema::Schema::builtin().tables(schema::TableSet::Project))
        gtr_mov->execute(QStringLiteral("DELETE FROM %1 WHERE XM_ID = ?").arg(t.name), {id});
    gtr_mov->commit();
}

bool extractProject(const QString &id, const QString &name, ZipControl *nr, ZipControl *bj)
{
    bool ok = true;
    // A step that failed for want of room: the failure is told as a full
    // disk, as the import tells it.
    bool noRoom = false;
    // Whether the failure has been told with its reason.
    bool told = false;
    clearMovProject(id);

    const QString prefix = documentPrefix(gs_awardtype);
    // A kind with a document prefix has its words for the project and the document.
    const kinds::AwardKind *dk = kinds::awardKind(gs_awardtype);
    if (!prefix.isNull()) {
        ZipControl *zip = prefix == QLatin1String("NR") ? nr : bj;
        // The document copy and its archive are made in a private folder, so
        // nothing of another run or another program can be taken for them.
        osfiles::WorkFolder work(installPath(leftovers::kExportFolder));
        noRoom = !work.isValid() && osfiles::isNoRoom(work.error());
        const QString copy = work.path() + QLatin1Char('/') + prefix + QStringLiteral(".CPY");
        const QString packed = work.path() + QLatin1Char('/') + prefix + QStringLiteral(".TMP");
        const QString doc = uf_projectdocpath(prefix, id);
        QByteArray blob;
        // A document that Word (or the word processor) holds locked is not taken.
        if (work.isValid() && !doc.isNull() && gnv_pubfunc.of_canopen(doc)) {
            errno = 0;
            if (!osfiles::copyFile(doc, copy, osfiles::Replace::Always)) {
                noRoom = osfiles::isNoRoom(errno);
            } else {
                zip->filestoprocess = copy;
                zip->zipfilename = packed;
                zip->multidiskmode = false;
                // The control tells its other failures in its own box; a
                // full disk is told once, as this project's reason.
                const auto watch = QObject::connect(zip, &ZipControl::error, zip, [&noRoom](quint16 code) {
                    noRoom = noRoom || code == zipctl::DiskFull;
                });
                if (zip->add(0) != 0)
                    uf_readblobfile(packed, blob);
                QObject::disconnect(watch);
            }
        }
        if (blob.isEmpty()) {
            uf_messagebox(dk->exportLabel + name + QLatin1Char('\n') + dk->exportDocument + QLatin1Char('\n')
                          + (noRoom ? kDiskFullText
                                    : QStringLiteral("导出失败，请关闭WORD或重新启动计算机，然后执行数据导出功能！")));
            ok = false;
            told = true;
        } else {
            const QString table = documentTable(prefix);
            if (gtr_mov->execute(QStringLiteral("INSERT INTO %1 (XM_ID, %2) VALUES (?, ?)").arg(table, kDocumentColumn),
                                 {id, blob})
                != 0) {
                noRoom = db::dialect::isNoRoom(gtr_mov->SQLDBCode);
                ui::messageBox(kTitleCopyError, QStringLiteral("'") + table + QStringLiteral("'Update错误！"),
                               ui::Icon::StopSign, ui::Buttons::OK);
                ok = false;
            }
        }
    }

    for (const MovTable &t : exportTables()) {
        if (!ok)
            break;
        qint64 dbCode = 0;
        ok = copyRows(id, id, t.dataObject, {t.table}, gs_year, QString(), gtr_work, gtr_mov, dbCode);
        noRoom = db::dialect::isNoRoom(dbCode);
    }
    if (ok && gtr_mov->commit() != 0) {
        ok = false;
        noRoom = db::dialect::isNoRoom(gtr_mov->SQLDBCode);
    }
    if (!ok) {
        gtr_mov->rollback();
        clearMovProject(id);
        if (noRoom && !told && dk)
            uf_messagebox(dk->exportLabel + name + QLatin1Char('\n') + kDiskFullText);
    }
    return ok;
}

bool freshTransferDatabase()
{
    const QString templ = installPath(QStringLiteral("\\FRM\\DB.ORG"));
    const QString mov = transferDatabasePath();
    // Nothing may hold the file open while it is replaced: a closed
    // descriptor of an open SQLite file would drop that connection's locks.
    if (gtr_mov)
        uf_releasetrans(gtr_mov);
    // A journal left by an interrupted run belongs to the old file; rolled
    // into the fresh copy it would damage it.
    QFile::remove(mov + QStringLiteral("-journal"));
    gnv_pubfunc.of_deletefile(mov, false);
    errno = 0;
    if (!gnv_pubfunc.of_copyfile(templ, mov, false)) {
        ui::messageBox(uf_getdwmessagetitle(),
                       osfiles::isNoRoom(errno) ? kDiskFullText
                                                : QStringLiteral("数据导出错误,请重新启动计算机后再导出数据！"),
                       ui::Icon::StopSign, ui::Buttons::OK);
        return false;
    }
    gtr_mov = new Transaction;
    if (uf_connecttrans(gtr_mov, QStringLiteral("ODBC"), uf_dbparm(QStringLiteral("QXMOV"))) != 0) {
        uf_releasetrans(gtr_mov);
        return false;
    }
    return true;
}

} // namespace exchange
