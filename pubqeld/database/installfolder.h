#pragma once
// The installation folder and the registry entries of the program and of its
// two data sources.

#include <QString>

inline const QString kQxstaKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\QXSTA");
inline const QString kOdbcIniKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI");

// The installation folder stored under valuename; derived from the current
// folder (and stored) when the value is missing.
QString uf_getsubpath(const QString &valuename);
// The installation folder a start in the current folder works on, as
// uf_getsubpath derives it when nothing is recorded; null when unknown.
QString installFolderHere();
// Forgets the installation folder and removes the keys of QXWRK and QXMOV.
void uf_deletesubpath();
// Removes one data source and its entry in the list of data sources.
void uf_deletedns(const QString &dsn);
