#pragma once
// A SQLite database file read straight, without the ODBC driver, on a
// read-only connection of its own, hardened as every connection is: a
// transfer database that arrived in a package (its check and its document
// blobs), or the work database of a kind that is not linked.

#include "platform/db/hardening.h"

#include <QByteArrayList>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <sqlite3.h>
#include <sys/stat.h>

namespace db {

class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(const QString &file)
    {
        // A regular file only: SQLite would read a folder or a device too.
        struct stat st;
        if (::stat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return;
        installHardening();
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
            return;
        }
        // The check and the document's read pass over the pages a few times
        // at most: a small cache reuses its buffers, where the default one
        // took fresh memory for every page (dearer than reading one again).
        sqlite3_exec(m_db, "PRAGMA cache_size = 64", nullptr, nullptr, nullptr);
        // A writer of the program's own may hold the file a moment.
        sqlite3_busy_timeout(m_db, 10000);
    }
    ~ReadOnlyFile() { sqlite3_close(m_db); }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;
    bool ok() const { return m_db; }

    // The row of a project by its id: its rowid, which a blob is opened by.
    static QString rowOfIdQuery(const QString &table)
    {
        return QStringLiteral("SELECT rowid FROM %1 WHERE XM_ID = ?").arg(table);
    }

    // Runs a statement that returns no rows (BEGIN, COMMIT).
    bool run(const char *sql) { return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Runs a query with bound texts; each row's columns as texts (null as a
    // null QString), whole: a NUL inside a text stays in it.
    bool query(const QString &sql, QList<QStringList> &rows, const QStringList &values = {}, int maxRows = 100000)
    {
        rows.clear();
        return each(sql, values, [&rows, maxRows](sqlite3_stmt *st) {
            QStringList r;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
                r << (t ? QString::fromUtf8(t, sqlite3_column_bytes(st, i)) : QString());
            }
            rows << r;
            return rows.size() <= maxRows;
        });
    }

    // The same with each column's bytes as stored (null as a null
    // QByteArray): QString::fromUtf8 would hide bytes that are no UTF-8.
    bool queryBytes(const QString &sql, QList<QByteArrayList> &rows, const QStringList &values = {},
                    int maxRows = 100000)
    {
        rows.clear();
        return each(sql, values, [&rows, maxRows](sqlite3_stmt *st) {
            QByteArrayList r;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
                r << (t ? QByteArray(t, sqlite3_column_bytes(st, i)) : QByteArray());
            }
            rows << r;
            return rows.size() <= maxRows;
        });
    }

    // The first column of every row of a query with bound texts, as texts,
    // null values left out.
    bool firstColumn(const QString &sql, QStringList &out, const QStringList &values = {})
    {
        out.clear();
        return each(sql, values, [&out](sqlite3_stmt *st) {
            if (const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))
                out << QString::fromUtf8(t, sqlite3_column_bytes(st, 0));
            return true;
        });
    }

    // Whether a statement can be made of sql at all.
    bool prepares(const QString &sql)
    {
        sqlite3_stmt *st = prepare(sql, {});
        sqlite3_finalize(st);
        return st;
    }

    // The value of column of the row of table whose XM_ID is id, as bytes,
    // read straight into its buffer (none of SQLite's own copies).
    bool bytes(const QString &table, const QString &column, const QString &id, QByteArray &out)
    {
        out.clear();
        sqlite3_stmt *st = prepare(rowOfIdQuery(table), {id});
        if (!st)
            return false;
        const int rc = sqlite3_step(st);
        const sqlite3_int64 rowid = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_finalize(st);
        if (rc != SQLITE_ROW)
            return rc == SQLITE_DONE;
        sqlite3_blob *blob = nullptr;
        bool ok =
            sqlite3_blob_open(m_db, "main", table.toUtf8().constData(), column.toUtf8().constData(), rowid, 0, &blob)
            == SQLITE_OK;
        if (ok) {
            out = QByteArray(sqlite3_blob_bytes(blob), Qt::Uninitialized);
            ok = sqlite3_blob_read(blob, out.data(), int(out.size()), 0) == SQLITE_OK;
        }
        sqlite3_blob_close(blob);
        if (!ok)
            out.clear();
        return ok;
    }

    // Steps through the rows of sql while row (given the statement) answers true.
    template <class Row>
    bool each(const QString &sql, const QStringList &values, Row row)
    {
        sqlite3_stmt *st = prepare(sql, values);
        if (!st)
            return false;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            if (!row(st))
                break;
        sqlite3_finalize(st);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }

private:
    sqlite3_stmt *prepare(const QString &sql, const QStringList &values)
    {
        sqlite3_stmt *st = nullptr;
        if (!m_db)
            return nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return nullptr;
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray b = values[i].toUtf8();
            sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        return st;
    }

    sqlite3 *m_db = nullptr;
};

} // namespace db
