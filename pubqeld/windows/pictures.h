#pragma once
// The pictures of the shared library's windows, from ..\pic\ beside the
// working folder. A missing picture is an empty pixmap: the window still opens.
#include <QDir>
#include <QPixmap>
#include <QString>

namespace pictures {
inline QPixmap load(const QString &name)
{
    return QPixmap(QDir::current().absoluteFilePath(QStringLiteral("../pic/") + name));
}
} // namespace pictures
