#include "zorvan/exchange/projectimport.h"

#include "platform/core/globals.h"
#include "platform/db/dialect.h"
#include "platform/db/readonlyfile.h"
#include "platform/db/transaction.h"
#include "platform/os/files.h"
#include "platform/os/workfolder.h"
#include "platform/zip/zipcontrol.h"
#include "pubqeld/database/datasources.h"
#include "pubqeld/database/schema.h"
#include "pubqeld/services/blobfile.h"
#include "pubqeld/services/messageroute.h"
#include "zorvan/exchange/movcheck.h"
#include "zorvan/exchange/projectstage.h"
#include "zorvan/exchange/rowcopy.h"
#include "zorvan/exchange/transferformat.h"
#include "zorvan/exchange/zipmessages.h"
#include "zorvan/navigation/leftovers.h"

#include <QFile>

#include <cerrno>
#include <optional>

namespace exchange {

bool connectTransferDatabase()
{
    // The unpacking and the export release gtr_mov before they put another
    // file in the transfer database's place.
    if (gtr_mov && gtr_mov->isConnected() && gtr_mov->databaseFile() == transferDatabasePath())
        return true;
    if (gtr_mov)
        uf_releasetrans(gtr_mov);
    gtr_mov = new Transaction;
    if (uf_connecttrans(gtr_mov, QStringLiteral("ODBC"), uf_dbparm(QStringLiteral("QXMOV"))) != 0) {
        uf_releasetrans(gtr_mov);
        return false;
    }
    return true;
}

bool importProject(const QString &sourceId, const QString &targetId, const QString &name, ZipControl *nr,
                   ZipControl *bj)
{
    const QString failText = QStringLiteral("项目:") + name + QStringLiteral("\n 数据导入错误！");
    if (!isPackageProjectId(sourceId) || !isPackageProjectId(targetId) || !gtr_work) {
        uf_messagebox(failText);
        return false;
    }
    if (!connectTransferDatabase())
        return false;

    // Why the import failed, when the user can be told more than that it did.
    QString why;
    bool noRoom = false;
    // The package's own file, read straight for the texts and the document.
    std::optional<db::ReadOnlyFile> package(std::in_place, gtr_mov->databaseFile());
    // 0. A text the driver would cut (at a NUL) or change (bytes that are no
    // UTF-8), or that no typed text may hold: the project is not imported.
    if (const auto bad = unsavableTextColumn(*package, sourceId))
        why = columnFaultReason(*bad);
    bool ok = why.isEmpty();

    // 1. The document: read from the package and unpacked in a private folder.
    const QString prefix = documentPrefix(gs_awardtype);
    osfiles::WorkFolder work(installPath(leftovers::kProjectFolder));
    const int workError = work.error();
    QString restored;
    if (ok && !prefix.isNull()) {
        bool missing = false;
        const QByteArray blob = packedDocument(*package, documentTable(prefix), sourceId, &missing);
        ZipControl *zip = prefix == QLatin1String("NR") ? nr : bj;
        // Unpacked from memory into a private folder: the packed bytes need
        // no file of their own.
        if (blob.isEmpty() || !work.isValid()) {
            ok = false;
            noRoom = osfiles::isNoRoom(workError);
            if (missing)
                why = QStringLiteral("项目数据文件中没有该项目的文档！");
        } else {
            zip->extractdirectory = work.path();
            zip->extractmembers = {prefix + QStringLiteral(".CPY")};
            zip->exactmembers = true;
            const int unpacked = zip->extractFrom(blob);
            if (unpacked == 0)
                restored = work.path() + QLatin1Char('/') + prefix + QStringLiteral(".CPY");
            ok = unpacked == 0;
            noRoom = unpacked == zipctl::DiskFull;
        }
    }

    package.reset();

    // 2. The rows: the present project out and the package's in, one transaction.
    if (ok) {
        for (const QString &sql : deleteStatements(gs_year)) {
            if (gtr_work->executeKept(sql, {targetId}) != 0) {
                ok = false;
                noRoom = db::dialect::isNoRoom(gtr_work->SQLDBCode);
                break;
            }
        }
    }
    for (const MovTable &t : importTables()) {
        if (!ok)
            break;
        qint64 dbCode = 0;
        ok = copyRows(sourceId, targetId, t.dataObject, {t.table}, QString(), gs_year, gtr_mov, gtr_work, dbCode);
        noRoom = db::dialect::isNoRoom(dbCode);
    }
    // 3. The document waits beside the old one until the rows are committed.
    if (ok && !restored.isEmpty()) {
        ok = stageDocument(restored, prefix, targetId, gs_year, projectFingerprint(gtr_work, gs_year, targetId),
                           gtr_work->databaseFile());
        noRoom = !ok && osfiles::isNoRoom(errno);
    }
    if (ok && gtr_work->commit() != 0) {
        ok = false;
        noRoom = db::dialect::isNoRoom(gtr_work->SQLDBCode);
    }
    if (ok) {
        if (!restored.isEmpty())
            finishDocument(prefix, targetId);
    } else {
        gtr_work->rollback();
        if (!restored.isEmpty())
            dropStagedDocument(prefix, targetId);
    }
    // After a failure the next project reads through a connection of its
    // own, as every project did before the connection was kept for the run.
    if (!ok && gtr_mov)
        uf_releasetrans(gtr_mov);
    if (noRoom)
        why = kDiskFullText;
    if (!ok)
        uf_messagebox(why.isEmpty() ? failText : failText + QLatin1Char('\n') + why);
    return ok;
}

} // namespace exchange
