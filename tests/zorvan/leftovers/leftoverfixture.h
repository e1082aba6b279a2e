#pragma once
// The real program on a fresh installation, and what it leaves in its
// folders: project documents that no project names, temporaries, and the
// user's own files beside them, read straight from the files and databases.

#include "support/journey.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <sqlite3.h>

namespace leftovertest {

inline bool sqlExec(const QString &dbFile, const QString &sql)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(dbFile).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
              && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

inline QString workDb(const TestEnvironment &env, int kind)
{
    return env.installFolder() + QStringLiteral("/DAT/VNWRK%1.DB").arg(kind);
}

// One value of a work database, opened for writing: a run killed inside a
// transaction left its journal, which is rolled back first, as the program's
// next connection does (a read-only connection cannot read such a database).
inline QVariant dbValue(const TestEnvironment &env, int kind, const QString &sql)
{
    sqlite3 *db = nullptr;
    QVariant out;
    if (sqlite3_open_v2(QFile::encodeName(workDb(env, kind)).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt *st = nullptr;
        const bool read = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
                          && sqlite3_step(st) == SQLITE_ROW;
        if (!read)
            ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db);
        else if (sqlite3_column_type(st, 0) != SQLITE_NULL)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// Whether a base row of any year of any database of the kinds whose documents
// carry prefix holds id (read independently of the program).
inline bool projectExists(const TestEnvironment &env, const QString &prefix, const QString &id)
{
    static const QHash<QString, QList<int>> kindsOf{{QStringLiteral("ZG"), {1}},
                                                    {QStringLiteral("NR"), {2, 3, 4}},
                                                    {QStringLiteral("GJ"), {5}},
                                                    {QStringLiteral("CX"), {6}}};
    for (int kind : kindsOf.value(prefix)) {
        const QVariant tables = leftovertest::dbValue(
            env, kind,
            QStringLiteral("SELECT group_concat(name, ' ') FROM sqlite_master WHERE type = 'table' AND name LIKE "
                           "'T_XM_BASEINFO%'"));
        for (const QString &t : tables.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TRIM(XM_ID) = '%2'")
                                    .arg(t, QString(id).replace(QLatin1Char('\''), QStringLiteral("''")));
            if (leftovertest::dbValue(env, kind, sql).toInt() > 0)
                return true;
        }
    }
    return false;
}

// The project documents in DAT that no project names.
inline QStringList unnamedDocuments(const TestEnvironment &env)
{
    static const QRegularExpression doc(QStringLiteral("^(ZG|NR|GJ|CX)(.+)\\.WRD$"));
    QStringList out;
    const QDir dat(env.installFolder() + QStringLiteral("/DAT"));
    for (const QString &name : dat.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = doc.match(name);
        if (m.hasMatch() && !projectExists(env, m.captured(1), m.captured(2)))
            out << name;
    }
    return out;
}

// The program's temporaries ("." + name + "." + six letters or digits) in a
// folder.
inline QStringList temporaries(const QString &folder)
{
    static const QRegularExpression re(QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}$"));
    QStringList out;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (re.match(name).hasMatch())
            out << name;
    return out;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Files of the user's, with what they hold and when they were last written:
// none of it may change.
class UserFiles
{
public:
    void add(const QString &path, const QByteArray &bytes = QByteArray("the user's own"))
    {
        ASSERT_TRUE(writeBytes(path, bytes)) << path.toStdString();
        m_paths << path;
    }
    // A file already there (a link, a folder, a read-only file).
    void keep(const QString &path) { m_paths << path; }
    void snapshot()
    {
        m_state.clear();
        for (const QString &p : std::as_const(m_paths))
            m_state << stateOf(p);
    }
    // The files whose content, time or kind changed, or that are gone.
    QStringList touched() const
    {
        QStringList out;
        for (int i = 0; i < m_paths.size(); ++i)
            if (stateOf(m_paths.at(i)) != m_state.value(i))
                out << m_paths.at(i);
        return out;
    }
    int size() const { return int(m_paths.size()); }

private:
    static QString stateOf(const QString &path)
    {
        const QFileInfo fi(path);
        if (!fi.exists() && !fi.isSymLink())
            return QStringLiteral("<gone>");
        QFile f(path);
        const QByteArray hash = fi.isFile() && f.open(QIODevice::ReadOnly)
                                    ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
                                    : QByteArray();
        return QStringLiteral("%1 %2 %3 %4")
            .arg(fi.isSymLink() ? QStringLiteral("link")
                 : fi.isDir()   ? QStringLiteral("dir")
                                : QStringLiteral("file"),
                 QString::fromLatin1(hash))
            .arg(fi.lastModified().toMSecsSinceEpoch())
            .arg(int(fi.permissions()));
    }
    QStringList m_paths;
    QStringList m_state;
};

} // namespace leftovertest
