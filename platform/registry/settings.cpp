/*
 * Reads and writes the user-changeable settings in settings.ini inside the registry's config
 * folder, using built-in defaults for names the file does not hold. Each value() call reads the
 * whole file. setValue reads it, replaces one key and writes all of it back.
 */
#include "platform/registry/settings.h"
#include "platform/registry/inifile.h"
#include "platform/registry/registry.h"

#include <QDir>

namespace settings {

namespace {

QString stateFolder()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_STATE_HOME"));
    // An unset or empty XDG_STATE_HOME falls back to ~/.local/state.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/tessaly");
}

QString removableFolder()
{
    const QString user = QString::fromLocal8Bit(qgetenv("USER"));
    // Without USER, the bare /media folder is used.
    return user.isEmpty() ? QStringLiteral("/media") : QStringLiteral("/media/") + user;
}

} // namespace

QString defaultValue(const char *name)
{
    const QByteArray n(name);
    if (n == DbUser)
        return QStringLiteral("dba");
    if (n == DbPassword)
        return QStringLiteral("kqz_2958");
    if (n == TemplatePassword)
        return QStringLiteral("qtv3827");
    if (n == ErrorLogFolder)
        return stateFolder();
    if (n == WordProcessorCommand)
        return QString(QLatin1String(""));
    if (n == PrintCommand)
        return QStringLiteral("lp");
    if (n == RemovableMedia)
        return removableFolder();
    // Unknown names get a null QString.
    return {};
}

QString filePath()
{
    return registry::configFolder() + QStringLiteral("/settings.ini");
}

QString value(const char *name)
{
    inifile::Values v;
    inifile::read(filePath(), v);
    // The name is normalized here as setValue stores it, so both calls agree on the key.
    const auto it = v.constFind(inifile::normalizedKey(QString::fromLatin1(name)));
    return it != v.constEnd() ? *it : defaultValue(name);
}

bool setValue(const char *name, const QString &value)
{
    inifile::Values v;
    // A file that cannot be read is not replaced: that would lose the rest.
    if (!inifile::read(filePath(), v))
        return false;
    // A null value is stored as an empty string.
    v.insert(inifile::normalizedKey(QString::fromLatin1(name)), value.isNull() ? QString(QLatin1String("")) : value);
    QDir().mkpath(registry::configFolder());
    // The file holds the database password: readable by its owner only.
    return inifile::write(filePath(), v, nullptr, 0600);
}

} // namespace settings
