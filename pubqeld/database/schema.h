#pragma once
// The table definitions of the work and transfer databases, read from the one
// definition file install/schema/tables.txt (compiled in as a resource; the
// seeder reads the same file). The year tables, the base tables, the transfer
// database and the column dictionary are all built from it, so they cannot
// drift apart.
//
// The database is SQLite, so the statements follow its needs: key columns are
// NOT NULL (SQLite would take a NULL key), binary columns are BLOB, dates are
// ISO text, and widths are enforced by the program, counted in GBK bytes.

#include <QList>
#include <QString>
#include <QStringList>

namespace schema {

enum class TableSet {
    Dictionary, // TB_LL_COLLIST, TB_BL_TABLELIST: base table + year copy with rows
    Code,       // code tables: base table + year copy with rows
    Project,    // project tables: empty year tables; the transfer database
    Work,       // tables of the work database alone (year list, settings)
    Older,      // the older project-table schema
};

enum class Type { Varchar, Char, Float, Integer, Numeric, Date, DateTime, Blob };

struct Column
{
    QString name;
    Type type = Type::Varchar;
    int width = 0;       // VARCHAR/CHAR width, NUMERIC precision; 0 = none given
    int scale = -1;      // NUMERIC scale; -1 = none given
    int keyPosition = 0; // 1.. in the primary key; 0 = not a key column
    QString chineseName;

    bool isKey() const { return keyPosition > 0; }
    // The type as the statements declare it: "VARCHAR(40)", "CHAR", "BLOB" ...
    QString declaredType() const;
    // The widest text the column takes, in GBK bytes (CHAR without width: 1);
    // 0 for columns without a text width.
    int textWidth() const;
};

struct Table
{
    QString name;
    TableSet set = TableSet::Code;
    QString chineseName;
    QList<Column> columns;

    // Key columns in key order.
    QStringList keyColumns() const;
    const Column *column(const QString &name) const; // any case
};

class Schema
{
public:
    // Parses the definition text; on a fault returns an empty schema and puts
    // "line N: what" into *error.
    static Schema parse(const QString &text, QString *error = nullptr);
    // The compiled-in definitions. A fault in them is a build fault: it aborts.
    static const Schema &builtin();

    const QList<Table> &tables() const { return m_tables; }
    // The tables of one set, in the order of the file.
    QList<Table> tables(TableSet set) const;
    // The 26 tables whose year copies are filled from their base tables.
    QList<Table> copiedTables() const;
    // The 43 year tables: copied tables first, then the 17 project tables.
    QList<Table> yearTables() const;
    // A table by name, any case, outside the older set; nullptr when unknown.
    const Table *table(const QString &name) const;
    bool isEmpty() const { return m_tables.isEmpty(); }

private:
    QList<Table> m_tables;
};

// CREATE TABLE <name><suffix> (<col> <type> [NOT NULL], ..., PRIMARY KEY (<keys>))
QString createStatement(const Table &table, const QString &suffix = {});
// INSERT INTO <name><suffix> (<cols>) SELECT <cols> FROM <name>: the year copy
// of a base table, always from the base table, never from an earlier year.
QString copyStatement(const Table &table, const QString &suffix);

// The dictionary's description of a column (TB_LL_COLLIST): the type words of
// the two dialects, the width and the decimals, as text.
struct DictionaryTypes
{
    QString oraType;
    QString adpType;
    QString width;
    QString dec;
};
DictionaryTypes dictionaryTypes(const Column &column);

// Why a text does not fit a column (too wide in GBK bytes, not a number, not
// an ISO date, a key left empty); empty when it fits. A null text is NULL.
QString checkValue(const Column &column, const QString &text);

// A year text is four ASCII digits. Everything that appends a year to a table
// name checks it first.
bool isYearText(const QString &year);
// A plain SQL name: a letter or '_' first, then letters, digits and '_'.
bool isPlainName(const QString &name);

} // namespace schema
