#pragma once
// How a transaction's DBParm becomes a connection: the data source is looked up
// in the registry stand-in's ODBC entries ("DatabaseFile"), and the file is
// reached through unixODBC with the SQLite3 ODBC driver by a DSN-less driver
// connection string. Pure functions, tested on their text.

#include <QString>

namespace db {

// The registry key of the per-user ODBC data sources.
inline const QString kOdbcIniKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI");
// The driver's name in /etc/odbcinst.ini (package libsqliteodbc).
inline const QString kDriverName = QStringLiteral("SQLite3");
// How long a statement waits for a lock held by another connection.
inline constexpr int kDefaultLockTimeoutMs = 10000;

// What a DBParm asks for: ConnectString='DSN=...;UID=...;PWD=...'.
struct ConnectRequest
{
    QString dsn;
    QString user;
    QString password;
};

// Parses a DBParm. False, with an error text that never holds the password,
// when it is not a connect string of that form.
bool parseDBParm(const QString &dbparm, ConnectRequest &out, QString &errorText);

// The "DatabaseFile" of a data source, or a null text when the data source or
// its file entry is not registered.
QString resolveDataSource(const QString &dsn);

// The driver's connection string has no quoting: a ';' cuts it and the rest
// becomes options. A database path is therefore absolute and made of letters,
// digits, blanks inside names and "/._-+~@,()". Qt's ODBC driver also reads a
// name containing ".dsn" as a file data source, so that is refused too.
bool isSafeDatabasePath(const QString &path);
// User ids and passwords go into the same string.
bool isSafeCredential(const QString &value);

// "DRIVER=SQLite3;Database=<file>;NoCreat=1;SyncPragma=FULL;JournalMode=DELETE;
// BigInt=1;Timeout=<ms>": never create a missing file, full sync, the rollback
// journal, 64-bit integers and a finite lock wait. The file must be safe.
QString driverConnectString(const QString &databaseFile, int lockTimeoutMs = kDefaultLockTimeoutMs);

} // namespace db
