#pragma once
// The two data sources and the connections: linking an award kind registers
// QXWRK (the kind's work database) and QXMOV (the transfer database) and
// connects gtr_work; transactions are connected and released here; the
// program's settings are loaded from the work database.

#include <QString>

class Transaction;

// Links award kind "1".."6": 1 when its work database is connected, 0 when not.
int uf_linkaward(const QString &awardtype);
// Writes one data source (its key, its entry under "ODBC Data Sources",
// AutoStop, Start, Driver and DatabaseFile): 1 when every value was written,
// -1 when any write failed (each failure has shown its box).
int uf_registerdns(const QString &dsn, const QString &dbfile);
// Writes one registry string value: 1, or -1 after the box "数据库连接错误"
// (naming a full disk when the write found no room).
int uf_register(const QString &key, const QString &valuename, const QString &value);
// Sets DBMS, AutoCommit off and DBParm, and connects: 0 when connected, 1 after
// the connection error 2001 has been signalled.
int uf_connecttrans(Transaction *trans, const QString &dbms, const QString &dbparm);
// Disconnects and destroys the transaction; every global that held it
// (gtr_work, gtr_mov) and trans itself are null afterwards.
void uf_releasetrans(Transaction *&trans);
// Loads the seven settings of the row `key` of TB_QX_GLOBAL through gtr_work.
void uf_loadglobal(const QString &key);

// The DBParm of a data source, with the database user and password from the
// settings: ConnectString='DSN=<dsn>;UID=<user>;PWD=<password>'. Never log it.
QString uf_dbparm(const QString &dsn);

// What uf_loadglobal uses when the settings row is missing or unreadable.
inline constexpr int kDefaultMaxFinishMan = 15;
inline constexpr int kDefaultMaxFinishUnit = 10;
inline constexpr int kDefaultErrorMode = 0;
