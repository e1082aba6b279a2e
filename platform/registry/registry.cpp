#include "platform/registry/registry.h"
#include "platform/core/logging.h"
#include "platform/registry/inifile.h"

#include <QDir>

#include <cerrno>
#include <functional>

namespace registry {

namespace {

QString group(const QString &key)
{
    QString g = key.trimmed().toUpper();
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return inifile::normalizedKey(g);
}

QString valueKey(const QString &key, const QString &valueName)
{
    return inifile::normalizedKey(group(key) + QLatin1Char('/') + valueName.toUpper());
}

// Values live as "<key>/<NAME>"; a key exists when it holds a marker so that an
// empty key (created, no values) can be told apart from a missing one.
const QString kMarker = QStringLiteral(".KEY");

// What the process sees while a batch is open or while changes are kept for
// the next write: the store as last read or written (stored), and with the
// changes (values). It goes once the two are the same again with no batch open.
struct Pending
{
    QString path; // the store it belongs to
    inifile::Values stored;
    inifile::Values values;
    inifile::Values before; // values when the open batch began
    bool readable = false;
    bool open = false; // a batch is open
    int changes = 0;
};
Pending *g_batch = nullptr;

// The state of the store in use, or null when the process sees the disk.
Pending *current()
{
    if (g_batch && g_batch->path != storePath() && !g_batch->open) {
        delete g_batch; // kept for a store no longer in use
        g_batch = nullptr;
    }
    return g_batch;
}

inifile::Values load()
{
    if (const Pending *p = current(); p && p->readable)
        return p->values;
    inifile::Values v;
    if (!inifile::read(storePath(), v))
        qCWarning(lcRegistry) << "cannot read" << storePath();
    return v;
}

// Applies a change; outside a batch it is a batch of its own. A store that
// cannot be read is not written (that would lose what it holds); a failed
// write leaves the old file whole.
bool change(const std::function<bool(inifile::Values &)> &apply)
{
    if (!g_batch || !g_batch->open) {
        Batch single;
        return change(apply) && single.commit();
    }
    if (!g_batch->readable || !apply(g_batch->values)) {
        errno = 0; // nothing was written
        return false;
    }
    ++g_batch->changes;
    return true;
}

bool store(const inifile::Values &v)
{
    QDir().mkpath(configFolder());
    QString why;
    if (inifile::write(storePath(), v, &why))
        return true;
    const int error = errno; // the caller's to read (a full disk is told as such)
    qCWarning(lcRegistry) << "cannot write" << storePath() << why;
    errno = error;
    return false;
}

// The names of the values directly below group g, in order.
QStringList valuesOf(const inifile::Values &v, const QString &g)
{
    const QString prefix = g.isEmpty() ? QString() : g + QLatin1Char('/');
    QStringList out;
    for (auto it = v.constBegin(); it != v.constEnd(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        const QString rest = it.key().mid(prefix.size());
        if (!rest.contains(QLatin1Char('/')))
            out << rest;
    }
    return out;
}

} // namespace

Batch::Batch()
{
    if (Pending *p = current(); p && p->open)
        return;
    m_outermost = true;
    if (!g_batch) {
        g_batch = new Pending;
        g_batch->path = storePath();
        g_batch->readable = inifile::read(g_batch->path, g_batch->stored);
        if (!g_batch->readable)
            qCWarning(lcRegistry) << "cannot read" << g_batch->path;
        g_batch->values = g_batch->stored;
    }
    g_batch->open = true;
    g_batch->before = g_batch->values;
}

Batch::~Batch()
{
    if (!m_outermost)
        return;
    if (!m_kept)
        commit();
    g_batch->open = false;
    g_batch->changes = 0;
    if (g_batch->values == g_batch->stored) {
        delete g_batch;
        g_batch = nullptr;
    }
}

bool Batch::commit()
{
    if (!m_outermost || g_batch->changes == 0)
        return true;
    g_batch->changes = 0;
    // A value set as it was stored, or taken out and put back, is no change.
    if (g_batch->values == g_batch->stored)
        return true;
    if (store(g_batch->values)) {
        g_batch->stored = g_batch->before = g_batch->values;
        return true;
    }
    // What could not be stored is forgotten, as a single failed write is;
    // changes kept from before the batch stay kept.
    g_batch->values = g_batch->before;
    return false;
}

void Batch::keepForNextWrite()
{
    if (m_outermost)
        m_kept = true;
}

int Batch::pending() const
{
    return g_batch && g_batch->open ? g_batch->changes : 0;
}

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
    const inifile::Values v = load();
    const auto it = v.constFind(valueKey(key, valueName));
    if (it == v.constEnd())
        return -1;
    value = it->isNull() ? QString(QLatin1String("")) : *it;
    return 1;
}

int set(const QString &key, const QString &valueName, const QString &value)
{
    return change([&](inifile::Values &v) {
        // Mark every key on the path as existing, as creating a key does.
        QString path;
        for (const QString &p : group(key).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            path += (path.isEmpty() ? QString() : QStringLiteral("/")) + p;
            v.insert(path + QLatin1Char('/') + kMarker, QString(QLatin1String("")));
        }
        v.insert(valueKey(key, valueName), value.isNull() ? QString(QLatin1String("")) : value);
        return true;
    })
               ? 1
               : -1;
}

int deleteValue(const QString &key, const QString &valueName)
{
    if (valueName.isEmpty())
        return deleteKey(key);
    const QString k = valueKey(key, valueName);
    return change([&](inifile::Values &v) { return v.remove(k) > 0; }) ? 1 : -1;
}

int deleteKey(const QString &key)
{
    const QString g = group(key);
    return change([&](inifile::Values &v) {
        const QString prefix = g + QLatin1Char('/');
        bool any = v.remove(g) > 0;
        for (auto it = v.begin(); it != v.end();) {
            if (it.key().startsWith(prefix)) {
                it = v.erase(it);
                any = true;
            } else {
                ++it;
            }
        }
        return any;
    })
               ? 1
               : -1;
}

bool keyExists(const QString &key)
{
    return load().contains(group(key) + QLatin1Char('/') + kMarker);
}

QStringList valueNames(const QString &key)
{
    QStringList names = valuesOf(load(), group(key));
    names.removeAll(kMarker);
    return names;
}

} // namespace registry
