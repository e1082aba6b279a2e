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
// Writes a string value, creating the key. 1 on success, -1 on failure; errno
// then tells why the store could not be written (0 when it was not tried).
int set(const QString &key, const QString &valueName, const QString &value);
// Deletes one value; an empty value name deletes the key with all it holds.
// 1 when something was deleted, -1 otherwise.
int deleteValue(const QString &key, const QString &valueName);
int deleteKey(const QString &key);

bool keyExists(const QString &key);
QStringList valueNames(const QString &key);

// Gathers the changes made while it lives into one write of the store (one
// sync) instead of one write each: start-up writes a dozen values in a row,
// and each sync costs milliseconds, many more while the disk is busy. Reads
// meanwhile see the gathered changes. The store is read when the outermost
// batch begins; a batch begun inside another joins it, and only the outermost
// writes. A change fails as it would alone when the store cannot be read.
// Nothing is written when the store would hold what it holds: a value set as
// stored, or a key taken out and put back, is no change.
class Batch
{
public:
    Batch();
    ~Batch(); // writes what commit() has not
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;
    // Writes the gathered changes now. False when they could not be written
    // (errno tells why): none of them is then stored, and later reads no
    // longer see them. A joined batch answers true and leaves the write to
    // the outermost.
    bool commit();
    // How many changes the outermost batch gathered since its last commit.
    int pending() const;
    // The gathered changes are not written when the batch ends: the process
    // sees them, and they reach the disk with the next write, or never when
    // the store holds by then what the process sees (start-up takes out the
    // data sources that the award kind's link puts back as they were).
    void keepForNextWrite();

private:
    bool m_outermost = false;
    bool m_kept = false;
};

// The folder of the registry and settings files, and the registry file.
QString configFolder();
QString storePath();

} // namespace registry
