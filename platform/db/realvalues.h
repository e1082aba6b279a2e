#pragma once
// Reading REAL values as the database holds them. The SQLite ODBC driver hands
// every REAL value over as text of 15 significant digits, so 9007199254740992
// would come back as 9007199254740990 and an export and import would change
// it. A SELECT with REAL columns is therefore run once more, wrapped so that
// those columns pass through the connection's exact_real() function (the
// shortest text that reads back as the same double, registered with the
// hardening), and the reader turns that text back into the double.
//
// The columns of a statement are found by running it plain the first time its
// text is seen; the answer is kept per statement text for the process.

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <utility>

namespace db {

// The SQL function's name, registered on every connection.
inline constexpr char kExactRealFunction[] = "exact_real";

// The SELECT that reads the given columns (from 0) of sql through
// exact_real(), in the same order, with the same parameters and names.
QString exactRealSelect(const QString &sql, const QStringList &names, const QList<int> &realColumns);

// Prepares sql on q, binds params (through db::bindable) and runs it so that
// its REAL columns are read exactly; realColumns receives them. False with
// q.lastError() set when preparing or running fails.
bool execReading(QSqlQuery &q, const QString &sql, const QVariantList &params, QList<int> *realColumns);

// For a statement whose columns execReading has already seen: the text that
// reads its REAL columns exactly (sql itself when it has none), and those
// columns. Empty while the statement has not been run yet.
std::optional<std::pair<QString, QList<int>>> knownReading(const QString &sql);

// Value i of the current row of q: a column in realColumns becomes a double
// again (null stays null).
QVariant readValue(const QSqlQuery &q, int i, const QList<int> &realColumns);

} // namespace db
