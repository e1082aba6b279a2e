/*
 * Copies every row of one project in one row-set definition from a source transaction to a target
 * one, under a new project id, and reports any failure in a stop box. copyRows does the work: it
 * binds one DataStore per side to the tables with its year suffix, retrieves by the source id,
 * copies the primary buffer across, stamps each row with the target id and updates the target
 * without committing. uf_transdata and uf_transxm only forward to it and drop dbCode.
 */
#include "zorvan/exchange/rowcopy.h"

#include "platform/datawindow/datastore.h"
#include "platform/ui/messages.h"
#include "pubqeld/database/yearbinding.h"
#include "zorvan/exchange/transferformat.h"

namespace {

// Always answers false, so a caller can return it directly. It quotes tables[0], or empty quotes
// when tables is empty, followed by what.
bool refuse(const QStringList &tables, const QString &what)
{
    ui::messageBox(exchange::kTitleCopyError, QStringLiteral("'") + tables.value(0) + QStringLiteral("'") + what,
                   ui::Icon::StopSign, ui::Buttons::OK);
    return false;
}

} // namespace

bool exchange::copyRows(const QString &sourceId, const QString &targetId, const QString &dataObject,
                        const QStringList &tables, const QString &sourceSuffix, const QString &targetSuffix,
                        Transaction *source, Transaction *target, qint64 &dbCode)
{
    // Reset first, so any failure before the target's write reports 0.
    dbCode = 0;
    exchange::initResources();
    dw::DataStore from;
    // setDataObject must answer exactly 1, and a failed year binding is reported as the same read
    // error.
    if (from.setDataObject(dataObject) != 1 || !uf_binddstoyear(&from, tables, sourceSuffix, source))
        return refuse(tables, QStringLiteral("读取错误！"));
    // The engine's own box would come on top of ours; the failure is ours to tell.
    QObject::connect(&from, &dw::DataStore::dbError, [](dw::DbErrorEvent &e) { e.result = 1; });
    if (from.retrieve({sourceId}) < 0)
        return refuse(tables, QStringLiteral("读取错误！"));

    dw::DataStore to;
    if (to.setDataObject(dataObject) != 1 || !uf_binddstoyear(&to, tables, targetSuffix, target))
        return refuse(tables, QStringLiteral("Update错误！"));
    // Records the database's code of a failed write for the caller, and sets result to 1 to keep
    // the engine's own box away, as on the source side.
    QObject::connect(&to, &dw::DataStore::dbError, [&dbCode](dw::DbErrorEvent &e) {
        dbCode = e.code;
        e.result = 1;
    });
    // With no source rows nothing is copied and the update still runs; otherwise source rows 1 to
    // rowCount go into the target's primary buffer before its row 1.
    if (from.rowCount() > 0 && from.rowsCopy(1, from.rowCount(), dw::Buffer::Primary, &to, 1, dw::Buffer::Primary) != 1)
        return refuse(tables, QStringLiteral("Update错误！"));
    // Rows are numbered from 1, and every copied row gets the target id, so rows read under one id
    // are inserted under another.
    for (int row = 1; row <= to.rowCount(); ++row)
        to.setItem(row, QStringLiteral("xm_id"), targetId);
    if (to.update(false, true) == -1)
        return refuse(tables, QStringLiteral("Update错误！"));
    return true;
}

bool uf_transdata(const QString &sourceId, const QString &targetId, const QString &dataObject,
                  const QStringList &tables, const QString &sourceSuffix, const QString &targetSuffix,
                  Transaction *source, Transaction *target)
{
    qint64 dbCode = 0;
    return exchange::copyRows(sourceId, targetId, dataObject, tables, sourceSuffix, targetSuffix, source, target,
                              dbCode);
}

bool uf_transxm(const QString &sourceId, const QString &targetId, const QString &dataObject, const QStringList &tables,
                const QString &sourceSuffix, const QString &targetSuffix, Transaction *source, Transaction *target)
{
    return uf_transdata(sourceId, targetId, dataObject, tables, sourceSuffix, targetSuffix, source, target);
}
