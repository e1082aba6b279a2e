/*
 * Turns backslash paths into forward-slash paths and joins a folder with a tail.
 */
#include "platform/core/paths.h"
#include <QDir>

namespace paths {

QString native(const QString &path)
{
    if (path.isNull())
        return {};
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A loop is needed because one pass is not enough: "///" becomes "//" after the first pass and
    // "/" after the second.
    while (p.contains(QLatin1String("//")))
        p.replace(QLatin1String("//"), QLatin1String("/"));
    return p;
}

QString join(const QString &folder, const QString &tail)
{
    QString f = native(folder);
    QString t = native(tail);
    if (f.endsWith(QLatin1Char('/')) && f.size() > 1)
        f.chop(1);
    // Example: folder "C:\DATA\" and tail "DAT\" give "C:/DATA" + "/DAT/" = "C:/DATA/DAT/".
    if (!t.startsWith(QLatin1Char('/')))
        t.prepend(QLatin1Char('/'));
    return f + t;
}

bool isFullPath(const QString &path)
{
    return QDir::isAbsolutePath(native(path));
}

}
