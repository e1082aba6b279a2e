#pragma once
// The row copy between the work database and the transfer database: all rows
// of one project in one table, read through the source transaction with a
// row-set definition, given the target id and inserted through the target
// transaction. The copy never commits: the caller commits once, when every
// table of the project has been copied, or rolls back.

#include <QString>
#include <QStringList>

class Transaction;

// True when the rows were read and inserted. A failed read or insert shows a
// box titled "数据转储错误" naming the table (tables[0]) and answers false.
bool uf_transdata(const QString &sourceId, const QString &targetId, const QString &dataObject,
                  const QStringList &tables, const QString &sourceSuffix, const QString &targetSuffix,
                  Transaction *source, Transaction *target);

namespace exchange {
// uf_transdata, telling in dbCode the database's code of a failed write (0
// for a failure of any other kind).
bool copyRows(const QString &sourceId, const QString &targetId, const QString &dataObject, const QStringList &tables,
              const QString &sourceSuffix, const QString &targetSuffix, Transaction *source, Transaction *target,
              qint64 &dbCode);
} // namespace exchange

// The same routine under its second name.
bool uf_transxm(const QString &sourceId, const QString &targetId, const QString &dataObject, const QStringList &tables,
                const QString &sourceSuffix, const QString &targetSuffix, Transaction *source, Transaction *target);
