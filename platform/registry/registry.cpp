#include "platform/registry/registry.h"
#include "platform/core/logging.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace registry {

namespace {

QString group(const QString &key)
{
    QString g = key.trimmed().toUpper();
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (g.endsWith(QLatin1Char('/')))
        g.chop(1);
    return g;
}

QString valueKey(const QString &key, const QString &valueName)
{
    return group(key) + QLatin1Char('/') + valueName.toUpper();
}

// Values live as "<key>/<NAME>"; a key exists when it holds a marker so that an
// empty key (created, no values) can be told apart from a missing one.
const QString kMarker = QStringLiteral(".KEY");

std::unique_ptr<QSettings> store()
{
    auto s = std::make_unique<QSettings>(storePath(), QSettings::IniFormat);
    return s;
}

bool commit(QSettings &s)
{
    s.sync();
    if (s.status() != QSettings::NoError) {
        qCWarning(lcRegistry) << "cannot write" << s.fileName();
        return false;
    }
    return true;
}

} // namespace

QString configFolder()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/tessaly");
}

QString storePath()
{
    return configFolder() + QStringLiteral("/registry.ini");
}

int get(const QString &key, const QString &valueName, QString &value)
{
    auto s = store();
    const QString k = valueKey(key, valueName);
    if (!s->contains(k))
        return -1;
    value = s->value(k).toString();
    if (value.isNull())
        value = QLatin1String("");
    return 1;
}

int set(const QString &key, const QString &valueName, const QString &value)
{
    QDir().mkpath(configFolder());
    auto s = store();
    // Mark every key on the path as existing, as creating a key does.
    const QStringList parts = group(key).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString &p : parts) {
        path += (path.isEmpty() ? QString() : QStringLiteral("/")) + p;
        s->setValue(path + QLatin1Char('/') + kMarker, QString());
    }
    s->setValue(valueKey(key, valueName), value.isNull() ? QString(QLatin1String("")) : value);
    return commit(*s) ? 1 : -1;
}

int deleteValue(const QString &key, const QString &valueName)
{
    if (valueName.isEmpty())
        return deleteKey(key);
    auto s = store();
    const QString k = valueKey(key, valueName);
    if (!s->contains(k))
        return -1;
    s->remove(k);
    return commit(*s) ? 1 : -1;
}

int deleteKey(const QString &key)
{
    auto s = store();
    const QString g = group(key);
    if (!s->contains(g + QLatin1Char('/') + kMarker)) {
        s->beginGroup(g);
        const bool any = !s->allKeys().isEmpty();
        s->endGroup();
        if (!any)
            return -1;
    }
    s->remove(g);
    return commit(*s) ? 1 : -1;
}

bool keyExists(const QString &key)
{
    auto s = store();
    return s->contains(group(key) + QLatin1Char('/') + kMarker);
}

QStringList valueNames(const QString &key)
{
    auto s = store();
    s->beginGroup(group(key));
    QStringList names = s->childKeys();
    names.removeAll(kMarker);
    return names;
}

QStringList subKeys(const QString &key)
{
    auto s = store();
    s->beginGroup(group(key));
    return s->childGroups();
}

} // namespace registry
