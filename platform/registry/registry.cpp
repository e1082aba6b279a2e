#include "platform/registry/registry.h"
#include "platform/core/logging.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <functional>
#include <optional>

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

// Applies change to the keys named in touched and writes the file. QSettings
// keeps one cache of the file per process: keys changed through an object
// whose write failed stay pending there, show up in every later read and reach
// the disk with the next write that succeeds. So a failed write puts the
// touched keys back as they were, and the caller learns of the failure.
bool commit(QSettings &s, const QStringList &touched, const std::function<void()> &change)
{
    QList<std::optional<QVariant>> before;
    before.reserve(touched.size());
    for (const QString &k : touched)
        before.append(s.contains(k) ? std::optional<QVariant>(s.value(k)) : std::nullopt);
    change();
    s.sync();
    if (s.status() == QSettings::NoError)
        return true;
    qCWarning(lcRegistry) << "cannot write" << s.fileName();
    for (qsizetype i = 0; i < touched.size(); ++i) {
        if (before[i])
            s.setValue(touched[i], *before[i]);
        else
            s.remove(touched[i]);
    }
    s.sync();
    return false;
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
    QStringList touched;
    QString path;
    for (const QString &p : parts) {
        path += (path.isEmpty() ? QString() : QStringLiteral("/")) + p;
        touched << path + QLatin1Char('/') + kMarker;
    }
    const QString k = valueKey(key, valueName);
    touched << k;
    return commit(*s, touched, [&] {
        for (qsizetype i = 0; i + 1 < touched.size(); ++i)
            s->setValue(touched[i], QString());
        s->setValue(k, value.isNull() ? QString(QLatin1String("")) : value);
    }) ? 1 : -1;
}

int deleteValue(const QString &key, const QString &valueName)
{
    if (valueName.isEmpty())
        return deleteKey(key);
    auto s = store();
    const QString k = valueKey(key, valueName);
    if (!s->contains(k))
        return -1;
    return commit(*s, {k}, [&] { s->remove(k); }) ? 1 : -1;
}

int deleteKey(const QString &key)
{
    auto s = store();
    const QString g = group(key);
    s->beginGroup(g);
    QStringList touched = s->allKeys();
    s->endGroup();
    if (touched.isEmpty())
        return -1;
    for (QString &k : touched)
        k = g + QLatin1Char('/') + k;
    return commit(*s, touched, [&] { s->remove(g); }) ? 1 : -1;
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
