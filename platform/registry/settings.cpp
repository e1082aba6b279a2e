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

void setValue(const char *name, const QString &value)
{
    QDir().mkpath(registry::configFolder());
    {
        QSettings s(filePath(), QSettings::IniFormat);
        s.setValue(QString::fromLatin1(name), value);
        s.sync();
    }
    // The file holds the database password: readable by its owner only.
    QFile::setPermissions(filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace settings
