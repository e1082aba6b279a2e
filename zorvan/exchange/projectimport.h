#pragma once
// One project from the transfer database (DAT\VNMOV.DB, reached as QXMOV)
// into the year tables of the work database. Everything is read and checked
// first (rows, document blob, the document unpacked into a private folder);
// then, in one transaction on gtr_work, the project stored under the target
// id is deleted from every table the import fills and the package's rows are
// inserted; only after the commit does the document take its place. A
// failure leaves the present project and its document as they were. Free of
// widgets, used by the import window.

#include <QString>

class ZipControl;

namespace exchange {

// Connects gtr_mov to the transfer database, or keeps it when it is
// connected to it already: the listing's connection serves the import run
// that follows it (each connection reads the file's schema again). False
// after the connection error.
bool connectTransferDatabase();

// True when the project is stored under targetId; false after the failure
// message "项目:<name>\n 数据导入错误！" (or the connection error).
bool importProject(const QString &sourceId, const QString &targetId, const QString &name, ZipControl *nr,
                   ZipControl *bj);

} // namespace exchange
