#pragma once
// What the program must do itself because the engine is SQLite, where the
// original engine did it.
//
// - Key columns are declared NOT NULL: SQLite would accept NULL in a primary key.
// - Binary columns are declared BLOB; the driver returns other spellings as hex
//   text, and so it does for a blob read through an expression or a UNION,
//   where the declared type is lost: read blobs from their own column.
// - Dates and times are ISO text ("2004-03-09", "2004-03-09 14:07:05"); the
//   transaction binds QDate/QDateTime values so.
// - DDL takes part in the transaction (it does not commit on its own): COMMIT
//   after creating tables as after any other change.
// - Column widths are not enforced by SQLite: edits are limited in GBK bytes and
//   every value is checked before an update (exceedsWidth below), reported with
//   the original engine's code and text for string truncation.
// - There is no "ALTER TABLE ... MODIFY": a column's declared width is only a
//   note to the program, so widening a column has nothing to do:
//   Transaction::executeImmediate answers such a statement with success when
//   the table has the column (and with an error when it does not).

#include "platform/core/gbk.h"

#include <QString>
#include <sqlite3.h>

namespace db::dialect {

// The original engine's error for a string longer than its column.
inline constexpr qint64 kRightTruncationCode = -638;
inline const QString kRightTruncationText = QStringLiteral("Right truncation of string data");

// True when a text does not fit a column of widthBytes (GBK bytes); a width of
// 0 or less means no limit.
inline bool exceedsWidth(const QString &value, int widthBytes)
{
    return widthBytes > 0 && gbk::length(value) > widthBytes;
}

// True for a database code that tells of the database itself (no room, a
// read-only or damaged file, I/O, locks, memory), not of the data it was
// given: such a failure is never the typed data's fault.
inline bool isDatabaseFailure(qint64 dbCode)
{
    if (dbCode <= 0)
        return false;
    switch (int(dbCode & 0xff)) { // the primary code of an extended one
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_NOTADB:
        return true;
    default:
        return false;
    }
}

// True for a database code that tells of a write that found no room.
inline bool isNoRoom(qint64 dbCode)
{
    return dbCode > 0 && (dbCode & 0xff) == SQLITE_FULL;
}

} // namespace db::dialect
