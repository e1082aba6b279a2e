#include "pubqeld/database/datasources.h"

#include "platform/core/globals.h"
#include "platform/core/logging.h"
#include "platform/core/paths.h"
#include "platform/core/runtime.h"
#include "platform/db/transaction.h"
#include "platform/os/files.h"
#include "platform/registry/registry.h"
#include "platform/registry/settings.h"
#include "platform/ui/messages.h"
#include "pubqeld/database/installfolder.h"
#include "pubqeld/services/messageroute.h"
#include "pubqeld/services/systemerror.h"

#include <cerrno>
#include <limits>

namespace {

const QString kErrorTitle = QStringLiteral("错误信息");

QString databaseFile(const QString &name)
{
    return paths::join(uf_getsubpath(QStringLiteral("QELD")), QStringLiteral("\\DAT\\") + name);
}

// Leaves the link failed: no kind, and the registry says so.
int failLink()
{
    gs_awardtype = QStringLiteral("#");
    registry::set(kQxstaKey, QStringLiteral("AWARD"), gs_awardtype);
    return 0;
}

// osError: why the registry could not be written; a full disk is named.
void registryWriteFailed(int osError)
{
    const QString text = QStringLiteral("数据库连接错误");
    ui::messageBox(kErrorTitle, osfiles::isNoRoom(osError) ? text + QLatin1Char('\n') + kDiskFullText : text,
                   ui::Icon::Information, ui::Buttons::OK);
}

} // namespace

QString uf_dbparm(const QString &dsn)
{
    return QStringLiteral("ConnectString='DSN=") + dsn + QStringLiteral(";UID=") + settings::value(settings::DbUser)
           + QStringLiteral(";PWD=") + settings::value(settings::DbPassword) + QStringLiteral("'");
}

int uf_linkaward(const QString &awardtype)
{
    gs_awardtype = awardtype;
    gs_workdb = QStringLiteral("VNWRK") + gs_awardtype + QStringLiteral(".DB");
    gs_movdb = QStringLiteral("VNMOV.DB");
    // The data sources and the linked kind reach the registry in one write,
    // once the connection is made: the connection reads them from the batch.
    registry::Batch batch;
    const int work = uf_registerdns(QStringLiteral("QXWRK"), databaseFile(gs_workdb));
    const int mov = uf_registerdns(QStringLiteral("QXMOV"), databaseFile(gs_movdb));
    const int registered = batch.pending();

    Transaction *trans = requireObject(gtr_work, "gtr_work");
    if (trans->DBHandle() > 0)
        trans->disconnect();
    // A data source that could not be written may still name the kind linked
    // before: connecting through it would open that kind's file under the new
    // kind. A failed registration is a failed link.
    if (work != 1 || mov != 1) {
        qCWarning(lcDb) << "award kind" << awardtype << "not linked: data sources not registered";
        return failLink();
    }
    const bool connected = uf_connecttrans(trans, QStringLiteral("ODBC"), uf_dbparm(QStringLiteral("QXWRK"))) == 0;
    if (connected) {
        gs_awardtype = awardtype;
        registry::set(kQxstaKey, QStringLiteral("AWARD"), gs_awardtype);
    } else {
        failLink();
    }
    if (!batch.commit()) {
        // Nothing of the registration was stored: each value tells its failure,
        // as when it is written alone, and the link is undone. A full disk is
        // told once: the same box twelve times would never say more.
        const int why = errno;
        for (int i = 0; i < (osfiles::isNoRoom(why) ? 1 : registered); ++i)
            registryWriteFailed(why);
        if (connected)
            trans->disconnect();
        qCWarning(lcDb) << "award kind" << awardtype << "not linked: data sources not registered";
        return failLink();
    }
    return connected ? 1 : 0;
}

int uf_registerdns(const QString &dsn, const QString &dbfile)
{
    const QString name = dsn.toUpper();
    const QString key = kOdbcIniKey + QLatin1Char('\\') + name;
    const QString empty(QLatin1String(""));
    const int results[] = {
        uf_register(key, empty, empty),
        uf_register(kOdbcIniKey + QStringLiteral("\\ODBC Data Sources"), name,
                    QStringLiteral("Adaptive server AnyWhere 6.0")),
        uf_register(key, QStringLiteral("AutoStop"), QStringLiteral("yes")),
        uf_register(key, QStringLiteral("Start"), gs_sysdir + QStringLiteral("\\dbeng6.exe -Q")),
        uf_register(key, QStringLiteral("Driver"), gs_sysdir + QStringLiteral("\\dbodbc6.dll")),
        uf_register(key, QStringLiteral("DatabaseFile"), dbfile),
    };
    for (int r : results)
        if (r != 1)
            return -1;
    return 1;
}

int uf_register(const QString &key, const QString &valuename, const QString &value)
{
    if (registry::set(key, valuename, value) != 1) {
        registryWriteFailed(errno);
        return -1;
    }
    return 1;
}

int uf_connecttrans(Transaction *trans, const QString &dbms, const QString &dbparm)
{
    requireObject(trans, "transaction");
    trans->DBMS = dbms;
    trans->AutoCommit = false;
    trans->DBParm = dbparm;
    trans->connect();
    if (trans->SQLCode != 0) {
        // The box says "数据库连接错误" for this number, followed by the
        // reason (a missing file or folder, a refused password); the
        // transaction keeps the password out of it.
        qCWarning(lcDb) << "connection failed:" << trans->SQLErrText;
        ErrorObject e;
        e.Number = errorlog::kConnectionError;
        e.Text = trans->SQLErrText.isNull() ? QString(QLatin1String("")) : trans->SQLErrText;
        runtime::signalError(std::move(e));
        return 1;
    }
    return 0;
}

void uf_releasetrans(Transaction *&trans)
{
    Transaction *t = trans;
    if (!t)
        return;
    t->disconnect();
    if (gtr_work == t)
        gtr_work = nullptr;
    if (gtr_mov == t)
        gtr_mov = nullptr;
    if (sqlca == t)
        sqlca = nullptr;
    trans = nullptr;
    delete t;
}

void uf_loadglobal(const QString &key)
{
    Transaction *trans = requireObject(gtr_work, "gtr_work");
    QVariantList row;
    trans->selectInto(
        QStringLiteral("SELECT QX_MAXFINISHMAN, QX_MAXFINISHUNIT, QX_ERRORMODE, QX_AWARDTYPE, QX_AWARDNAME,"
                       " QX_FORMNAME, QX_DBVERSION FROM TB_QX_GLOBAL WHERE QX_KEY = ?"),
        {key}, row);
    const bool found = trans->SQLCode == 0;
    if (!found) {
        qCWarning(lcDb) << "settings row" << key << "not read:" << trans->SQLCode << trans->SQLErrText;
        row.clear();
    }

    // The limits are 16-bit integers; a missing or unusable value is never
    // left null: the default stands in and the user is told.
    bool complete = found;
    const auto number = [&](int i, int fallback, int min, bool required) {
        const QVariant v = row.value(i);
        bool ok = false;
        const qint64 n = v.isNull() ? 0 : v.toLongLong(&ok);
        if (!ok || n < min || n > std::numeric_limits<qint16>::max()) {
            if (required)
                complete = false;
            return fallback;
        }
        return int(n);
    };
    const auto text = [&](int i) {
        const QVariant v = row.value(i);
        return v.isNull() ? QString(QLatin1String("")) : v.toString();
    };
    gi_maxfinishman = number(0, kDefaultMaxFinishMan, 1, true);
    gi_maxfinishunit = number(1, kDefaultMaxFinishUnit, 1, true);
    gi_errormode = number(2, kDefaultErrorMode, std::numeric_limits<qint16>::min(), true);
    gs_dbawardtype = text(3);
    gs_dbawardname = text(4);
    gs_dbformname = text(5);
    gi_dbversion = number(6, 0, 0, false);

    if (!complete)
        ui::messageBox(kErrorTitle, QStringLiteral("系统参数读取失败，将使用默认参数。"), ui::Icon::Exclamation,
                       ui::Buttons::OK);
}
