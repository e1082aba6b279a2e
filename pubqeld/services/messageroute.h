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

// The program's words for a folder that cannot be written (read-only, or
// without write permission for the user), followed by the folder.
inline const QString kFolderNotWritableText = QStringLiteral("文件夹不能写入：");

// Why a write into the installation's data folder (DAT: the databases, the
// project documents) failed, when the user can mend the cause: kDiskFullText
// when it found no room, kFolderNotWritableText and the folder when the
// folder cannot be written. Null for any other cause. From the errno of a
// failed file write, or the database's code of a failed statement.
QString dataWriteFailureText(int osError);
QString databaseWriteFailureText(qint64 dbCode);

// The reason a failed database statement is told with: the cause above when
// it is one, else the database's own text.
QString databaseFailureText(qint64 dbCode, const QString &dbText);
