#include "platform/registry/settings.h"
#include "platform/registry/registry.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSettings>

namespace settings {

namespace {

QString stateFolder()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_STATE_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/tessaly");
}

QString removableFolder()
{
    const QString user = QString::fromLocal8Bit(qgetenv("USER"));
    return user.isEmpty() ? QStringLiteral("/media") : QStringLiteral("/media/") + user;
}

} // namespace

QStringList names()
{
    return {QString::fromLatin1(DbUser), QString::fromLatin1(DbPassword),
            QString::fromLatin1(TemplatePassword), QString::fromLatin1(ErrorLogFolder),
            QString::fromLatin1(WordProcessorCommand), QString::fromLatin1(PrintCommand),
            QString::fromLatin1(RemovableMedia)};
}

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
    return {};
}

QString filePath()
{
    return registry::configFolder() + QStringLiteral("/settings.ini");
}

QString value(const char *name)
{
    QSettings s(filePath(), QSettings::IniFormat);
    const QString key = QString::fromLatin1(name);
    if (s.contains(key))
        return s.value(key).toString();
    return defaultValue(name);
}

bool setValue(const char *name, const QString &value)
{
    QDir().mkpath(registry::configFolder());
    // The file holds the database password. Made private while still empty:
    // later writes replace it by a file with the same permissions.
    if (!QFile::exists(filePath())) {
        QFile f(filePath());
        if (f.open(QIODevice::WriteOnly))
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const QString key = QString::fromLatin1(name);
    bool ok;
    {
        QSettings s(filePath(), QSettings::IniFormat);
        const bool had = s.contains(key);
        const QVariant before = s.value(key);
        s.setValue(key, value);
        s.sync();
        ok = s.status() == QSettings::NoError;
        if (!ok) {
            // A value that did not reach the file must not linger in QSettings'
            // per-process cache, where later reads would see it and the next
            // successful write would store it after all.
            if (had)
                s.setValue(key, before);
            else
                s.remove(key);
            s.sync();
        }
    }
    // The file holds the database password: readable by its owner only.
    QFile::setPermissions(filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return ok;
}

} // namespace settings
