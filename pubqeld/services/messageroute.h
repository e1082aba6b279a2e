#pragma once
// The message route: data-entry messages (4001), alarms (4002) and database
// errors are put into the system object `error` and signalled; the
// application's system-error event hands them to uf_systemerror, which logs
// them and shows one box. Every call returns once the box is closed.

#include <QString>
#include <QtGlobal>

void uf_messagebox(const QString &text);
void uf_alarmmsgbox(const QString &text);
int uf_dberror(const QString &object, int number, const QString &text);
void uf_error(const QString &windowmenu, const QString &object, const QString &event, int line, int number,
              const QString &text, int &result);
void uf_setdwmessagetitle(const QString &title);
QString uf_getdwmessagetitle();

// The fixed text of database errors outside the detailed error mode.
inline const QString kDataEntryErrorText = QStringLiteral("数据填写错误");

// The program's words for a write that found no room (a full disk or quota):
// the save, the export and the import say it alike.
inline const QString kDiskFullText = QStringLiteral("磁盘已满！");

// The reason a failed database statement is told with: kDiskFullText for a
// write that found no room, else the database's own text.
QString databaseFailureText(qint64 dbCode, const QString &dbText);
