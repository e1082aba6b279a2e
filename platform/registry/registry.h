#pragma once
// The per-user registry stand-in: an INI store under $XDG_CONFIG_HOME/tessaly.
// Values are strings only. Key paths are written as on the original platform
// ("HKEY_CURRENT_USER\Software\QXSTA"); key and value names are
// case-insensitive, as there. A missing value is told apart from an empty one.

#include <QString>
#include <QStringList>

namespace registry {

// 1 with the value, -1 when the key or the value does not exist.
int get(const QString &key, const QString &valueName, QString &value);
// Writes a string value, creating the key. 1 on success, -1 on failure.
int set(const QString &key, const QString &valueName, const QString &value);
// Deletes one value; an empty value name deletes the key with all it holds.
// 1 when something was deleted, -1 otherwise.
int deleteValue(const QString &key, const QString &valueName);
int deleteKey(const QString &key);

bool keyExists(const QString &key);
QStringList valueNames(const QString &key);
QStringList subKeys(const QString &key);

// The folder of the registry and settings files, and the registry file.
QString configFolder();
QString storePath();

} // namespace registry
