#pragma once
// The buffers of a DataStore (private to the engine). With ShareData several
// DataStores hold the same RowSet.

#include "platform/datawindow/types.h"

#include <QList>
#include <QPointer>
#include <QVariant>

namespace dw {

class DataStore;

struct Row
{
    QList<QVariant> values;
    QList<QVariant> original; // as retrieved or as of the last ResetUpdate
    QList<bool> modified;     // item status
    RowStatus status = RowStatus::NotModified;
};

struct RowSet
{
    QList<Row> primary;
    QList<Row> filtered;
    QList<Row> deleted;
    // Every DataStore showing these buffers (the first is the primary one).
    QList<QPointer<DataStore>> users;

    QList<Row> &buffer(Buffer b) { return b == Buffer::Primary ? primary : b == Buffer::Filter ? filtered : deleted; }
    const QList<Row> &buffer(Buffer b) const
    {
        return b == Buffer::Primary ? primary : b == Buffer::Filter ? filtered : deleted;
    }
};

} // namespace dw
