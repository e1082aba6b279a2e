#pragma once
// Small SQLite files for database tests, made with the SQLite C API, and
// data sources registered in the registry stand-in.

#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/registry/registry.h"

#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace dbtest {

// Creates (or extends) a database file with a script; false on any error.
inline bool makeDatabase(const QString &file, const char *script)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    char *err = nullptr;
    const int rc = sqlite3_exec(db, script, nullptr, nullptr, &err);
    if (err) {
        ADD_FAILURE() << err;
        sqlite3_free(err);
    }
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

inline void registerDataSource(const QString &dsn, const QString &file)
{
    registry::set(db::kOdbcIniKey + QLatin1Char('\\') + dsn, QStringLiteral("DatabaseFile"), file);
}

inline QString connectString(const QString &dsn)
{
    return QStringLiteral("ConnectString='DSN=%1;UID=dba;PWD=kqz_2958'").arg(dsn);
}

inline qint64 connect(Transaction &t, const QString &dsn)
{
    t.DBMS = QStringLiteral("ODBC");
    t.AutoCommit = false;
    t.DBParm = connectString(dsn);
    return t.connect();
}

// The settings table the start-up reads, with one row for key "QX".
inline const char *kGlobalTable = "CREATE TABLE TB_QX_GLOBAL (QX_KEY VARCHAR(2) NOT NULL PRIMARY KEY,"
                                  " QX_MAXFINISHMAN INTEGER, QX_MAXFINISHUNIT INTEGER, QX_ERRORMODE INTEGER,"
                                  " QX_AWARDTYPE VARCHAR(1), QX_AWARDNAME VARCHAR(40), QX_FORMNAME VARCHAR(60),"
                                  " QX_DBVERSION INTEGER);";

} // namespace dbtest
