#pragma once
// The statements of Retrieve and Update, generated without a database handle
// and tested on their exact text. Statement text never carries a value: every
// value, keys included, is a bound parameter ('?').

#include "platform/datawindow/types.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace dw {

// Statement text kept apart from values.
struct SqlStatement
{
    QString text;
    QVariantList params;

    bool operator==(const SqlStatement &o) const { return text == o.text && params == o.params; }
};

// The SELECT of a definition with ":name" argument references turned into '?'
// (references inside quoted literals and quoted identifiers are left alone).
// The parameters are the arguments in the order of their references; argument
// names compare case-insensitively. ok is false when a reference names no
// argument or too few values are given.
SqlStatement bindRetrieve(const QString &select, const QStringList &argumentNames, const QVariantList &values,
                          bool *ok = nullptr, QString *error = nullptr);

// What the update generator needs to know about one column.
struct UpdateColumn
{
    QString dbColumn; // column name in the update table ("XM_ID")
    bool key = false;
    bool updatable = true;
};

// The values of one row for the update generator.
struct UpdateRow
{
    QVariantList current;
    QVariantList original; // as retrieved (or as of the last ResetUpdate)
    QList<bool> modified;  // item status per column
};

// True for a plain SQL identifier, optionally qualified ("T_XM_BASEINFO2005",
// "owner.table"). Names that reach statement text must pass it.
bool isIdentifier(const QString &name);

enum class UpdateKind { Delete, Insert, Update };

// One statement of an update with the buffer and row (1-based) it writes, so
// that a failure can name them.
struct PlannedStatement
{
    SqlStatement st;
    UpdateKind kind = UpdateKind::Update;
    Buffer buffer = Buffer::Primary;
    int row = 0;
};

class UpdateSqlBuilder
{
public:
    UpdateSqlBuilder(QString table, QList<UpdateColumn> columns);

    // False (with the reason) when the table or a column name is no identifier
    // or no key column is declared.
    bool isValid(QString *error = nullptr) const;

    // DELETE FROM t WHERE k1 = ? AND k2 = ?   (original key values)
    SqlStatement deleteRow(const UpdateRow &row) const;
    // INSERT INTO t (c1, c2) VALUES (?, ?)    (every updatable column)
    SqlStatement insertRow(const UpdateRow &row) const;
    // UPDATE t SET c1 = ? WHERE k1 = ?        (modified updatable columns only;
    // an empty statement when none changed)
    SqlStatement updateRow(const UpdateRow &row) const;
    // True when a key column's value differs from its original value: the row
    // is then written as deleteRow followed by insertRow.
    bool keyChanged(const UpdateRow &row) const;

private:
    QString m_table;
    QList<UpdateColumn> m_columns;
    QString whereKeys(const UpdateRow &row, QVariantList &params) const;
};

} // namespace dw
