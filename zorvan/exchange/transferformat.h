#pragma once
// What the writer and the reader of a transfer package agree on: the transfer
// tag and the document prefix of each award kind, the fourteen project tables
// with their row-set definitions, where each kind's document travels inside
// the transfer database, and the checks on project ids that arrive in one.

#include <QList>
#include <QString>
#include <QStringList>

namespace exchange {

struct MovTable
{
    QString table;      // base name, e.g. T_XM_BASEINFO
    QString dataObject; // row-set definition, e.g. D_MOV_BASEINFO
};

// The fourteen tables in the order the export copies them.
const QList<MovTable> &exportTables();
// The same tables in the order the import copies them.
const QList<MovTable> &importTables();

// "ZG", "ZR", "FM", "JB", "GJ", "CX" for kinds "1".."6"; null otherwise.
QString transferTag(const QString &kind);
// "ZG", "NR", "NR", "NR", "GJ", "CX" for kinds "1".."6"; null otherwise.
QString documentPrefix(const QString &kind);
// Every document prefix, in the order the removal goes through them.
const QStringList &documentPrefixes();

// The table and column of the transfer database holding a prefix's zipped
// document: T_NR_STUDYCONT.NR_CONT for NR, T_XM_SPECBOOK.NR_CONT for the others.
QString documentTable(const QString &prefix);
inline const QString kDocumentColumn = QStringLiteral("NR_CONT");

// A project id as it may arrive in a package and become a file name or a
// key: not empty, at most 40 characters, no leading or trailing blanks, no
// "\", "/", ":", "..", quotes, NUL or control characters.
bool isPackageProjectId(const QString &id);

// The installation folder joined with a tail such as "\DAT\VNMOV.DB".
QString installPath(const QString &tail);

// The transfer database: DAT\VNMOV.DB of the installation, the file behind
// QXMOV that a package brings and an export writes.
QString transferDatabasePath();

// Registers the exchange's DataWindow objects (once; later calls do nothing).
void initResources();

// Message-box titles of the exchange.
inline const QString kTitleExport = QStringLiteral("项目数据导出");
inline const QString kTitleImport = QStringLiteral("项目数据导入");
inline const QString kTitleDataExport = QStringLiteral("数据导出");
inline const QString kTitleDataImport = QStringLiteral("数据导入");
inline const QString kTitleDocExport = QStringLiteral("电子版推荐书主件导出");
inline const QString kTitleNextDisk = QStringLiteral("数导出据");
inline const QString kTitleCopyError = QStringLiteral("数据转储错误");

} // namespace exchange
