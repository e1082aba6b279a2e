#include "pubqeld/services/messageroute.h"

#include "platform/core/globals.h"
#include "platform/core/paths.h"
#include "platform/core/runtime.h"
#include "platform/db/dialect.h"
#include "platform/os/files.h"
#include "pubqeld/database/installfolder.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace {

// The data folder when the user cannot write it (a read-only file system, no
// write permission); null when he can, or it cannot be told.
QString unwritableDataFolder()
{
    const QString folder = paths::join(uf_getsubpath(QStringLiteral("QELD")), QStringLiteral("\\DAT"));
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0 || (errno != EROFS && errno != EACCES))
        return {};
    return folder;
}

// Each route fills the whole error object: a field an earlier error set
// (window, object, event, line) must not reappear in this one's box or log.
ErrorObject errorOf(int number, const QString &text)
{
    ErrorObject e;
    e.Number = number;
    e.Text = text;
    return e;
}

} // namespace

void uf_messagebox(const QString &text)
{
    runtime::signalError(errorOf(4001, text));
}

void uf_alarmmsgbox(const QString &text)
{
    runtime::signalError(errorOf(4002, text));
}

int uf_dberror(const QString &object, int number, const QString &text)
{
    // A full disk or a data folder that cannot be written in the program's
    // words, as an alarm; the database's own text and code go into the log
    // beside it.
    if (const QString cause = databaseWriteFailureText(number); !cause.isNull()) {
        ErrorObject e = errorOf(4002, cause);
        e.Object = object;
        e.Reason = QStringLiteral("%1（数据库错误代码：%2）").arg(text).arg(number);
        runtime::signalError(std::move(e));
        return 1;
    }
    // A failure of the database itself (a full disk, a read-only file) is
    // told with the database's reason in any mode: it is no data-entry fault.
    if (gi_errormode == 1 || db::dialect::isDatabaseFailure(number)) {
        ErrorObject e = errorOf(number, text);
        e.Object = object;
        // The database's own code and text: never read as a runtime error.
        e.source = ErrorObject::Source::Database;
        runtime::signalError(std::move(e));
    } else {
        runtime::signalError(errorOf(4001, kDataEntryErrorText));
    }
    return 1;
}

void uf_error(const QString &windowmenu, const QString &object, const QString &event, int line, int number,
              const QString &text, int &result)
{
    if (gi_errormode == 1) {
        ErrorObject e = errorOf(number, text);
        e.WindowMenu = windowmenu;
        e.Object = object;
        e.ObjectEvent = event;
        e.Line = line;
        error = std::move(e);
    } else {
        error = errorOf(4001, kDataEntryErrorText);
    }
    result = 0;
}

void uf_setdwmessagetitle(const QString &title)
{
    runtime::app().DWMessageTitle = title;
}

QString uf_getdwmessagetitle()
{
    return runtime::app().DWMessageTitle;
}

QString dataWriteFailureText(int osError)
{
    if (osfiles::isNoRoom(osError))
        return kDiskFullText;
    if (osError == EROFS || osError == EACCES || osError == EPERM)
        if (const QString folder = unwritableDataFolder(); !folder.isNull())
            return kFolderNotWritableText + folder;
    return {};
}

QString databaseWriteFailureText(qint64 dbCode)
{
    if (db::dialect::isNoRoom(dbCode))
        return kDiskFullText;
    // SQLite opens a database it may not write read-only (or cannot make its
    // journal beside it) and refuses the first write.
    const int primary = dbCode > 0 ? int(dbCode & 0xff) : 0;
    if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM)
        if (const QString folder = unwritableDataFolder(); !folder.isNull())
            return kFolderNotWritableText + folder;
    return {};
}

QString databaseFailureText(qint64 dbCode, const QString &dbText)
{
    const QString cause = databaseWriteFailureText(dbCode);
    return cause.isNull() ? dbText : cause;
}
