/*
 * Finds the installation folder, either from the registry or from the current folder, and removes
 * the registry entries of the program and of its two data sources.
 */
#include "pubqeld/database/installfolder.h"

#include "platform/registry/registry.h"
#include "pubqeld/services/nvo_public_function.h"

QString installFolderHere()
{
    QString dir = gnv_pubfunc.of_getcurrentdirectory();
    if (dir.isNull())
        return {};
    const QString trimmed = dir.trimmed();
    // Only a development folder that ends in PBL is cut; the folder keeps its
    // case (file names are case-sensitive here).
    if (trimmed.toUpper().endsWith(QLatin1String("\\PBL")) || trimmed.toUpper().endsWith(QLatin1String("/PBL")))
        dir = trimmed.left(trimmed.size() - 4);
    return dir;
}

QString uf_getsubpath(const QString &valuename)
{
    QString path = QLatin1String("");
    // The folder is derived only when the read fails and leaves path empty. It is then stored, so
    // later calls read it from the registry.
    if (registry::get(kQxstaKey, valuename, path) == -1 && path.isEmpty()) {
        const QString dir = installFolderHere();
        // A null current folder returns null and stores nothing.
        if (dir.isNull())
            return {};
        registry::set(kQxstaKey, valuename, dir);
        path = dir;
    }
    return path;
}

void uf_deletesubpath()
{
    registry::Batch batch;
    registry::deleteValue(kQxstaKey, QStringLiteral("QELD"));
    registry::deleteKey(kOdbcIniKey + QStringLiteral("\\QXWRK"));
    registry::deleteKey(kOdbcIniKey + QStringLiteral("\\QXMOV"));
}

void uf_deletedns(const QString &dsn)
{
    const QString name = dsn.toUpper();
    registry::Batch batch;
    registry::deleteValue(kOdbcIniKey + QStringLiteral("\\ODBC Data Sources"), name);
    const QString key = kOdbcIniKey + QLatin1Char('\\') + name;
    for (const char *v : {"AutoStop", "Start", "Driver", "DatabaseFile", "UID", "PWD"})
        registry::deleteValue(key, QString::fromLatin1(v));
    registry::deleteKey(key);
}
