/*
 * Parses the compiled-in table definitions into tables and columns and turns them into SQL
 * statements, dictionary type texts and value checks. The text has table lines (name, set, then
 * display words) followed by column lines (name, type, an optional PKn key position, then display
 * words). parse checks names, duplicates and key positions, and on the first fault it returns an
 * empty Schema with an error that carries the line number. builtin parses the resource once and
 * ends the program if the resource is missing or faulty. The statement builders, dictionaryTypes
 * and checkValue then work on the parsed Column and Table values.
 */
#include "pubqeld/database/schema.h"

#include "platform/core/gbk.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// The resource lives in a static library: its initialiser must be pulled in by
// name, outside any namespace.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace schema {

namespace {

const QHash<QString, TableSet> &setNames()
{
    // A set name in a table line must match one of these exactly, in lower case.
    static const QHash<QString, TableSet> names{
        {QStringLiteral("dictionary"), TableSet::Dictionary}, {QStringLiteral("code"), TableSet::Code},
        {QStringLiteral("project"), TableSet::Project},       {QStringLiteral("work"), TableSet::Work},
        {QStringLiteral("older"), TableSet::Older},
    };
    return names;
}

// "VARCHAR(40)", "CHAR", "NUMERIC(10,2)" ... into a column; false when unknown.
bool parseType(const QString &text, Column &c)
{
    // The text is upper-cased first, so "numeric(10,2)" gives the word NUMERIC, width 10 and scale
    // 2.
    static const QRegularExpression re(QStringLiteral("^([A-Z]+)(?:\\((\\d+)(?:,(\\d+))?\\))?$"));
    const auto m = re.match(text.toUpper());
    if (!m.hasMatch())
        return false;
    const QString word = m.captured(1);
    const bool hasWidth = m.hasCaptured(2) && !m.captured(2).isEmpty();
    const bool hasScale = m.hasCaptured(3) && !m.captured(3).isEmpty();
    // A missing width is stored as 0 and a missing scale as -1; declaredType and dictionaryTypes
    // read -1 as no scale.
    c.width = hasWidth ? m.captured(2).toInt() : 0;
    c.scale = hasScale ? m.captured(3).toInt() : -1;
    // VARCHAR needs a positive width and no scale. CHAR may have no width, stored as 0. NUMERIC
    // needs a positive width and may take a scale. Any other word with a width is refused, so
    // "FLOAT(8)" and "NUMERIC(0)" both fail.
    if (word == QLatin1String("VARCHAR") && hasWidth && !hasScale && c.width > 0)
        c.type = Type::Varchar;
    else if (word == QLatin1String("CHAR") && !hasScale && (!hasWidth || c.width > 0))
        c.type = Type::Char;
    else if (word == QLatin1String("NUMERIC") && hasWidth && c.width > 0)
        c.type = Type::Numeric;
    else if (hasWidth)
        return false;
    else if (word == QLatin1String("FLOAT"))
        c.type = Type::Float;
    else if (word == QLatin1String("INTEGER"))
        c.type = Type::Integer;
    else if (word == QLatin1String("DATE"))
        c.type = Type::Date;
    else if (word == QLatin1String("DATETIME"))
        c.type = Type::DateTime;
    else if (word == QLatin1String("BLOB"))
        c.type = Type::Blob;
    else
        return false;
    return true;
}

QString checkTable(const Table &t)
{
    if (t.columns.isEmpty())
        return QStringLiteral("table %1 has no columns").arg(t.name);
    // Key positions are collected and sorted, then they must be exactly 1..n: positions 1 and 3
    // fail at the second entry, and so do 1 and 1.
    QList<int> keys;
    for (const Column &c : t.columns)
        if (c.isKey())
            keys.append(c.keyPosition);
    std::sort(keys.begin(), keys.end());
    if (keys.isEmpty())
        return QStringLiteral("table %1 has no primary key").arg(t.name);
    for (int i = 0; i < keys.size(); ++i)
        if (keys.at(i) != i + 1)
            return QStringLiteral("table %1: key positions must run 1..n").arg(t.name);
    return {};
}

} // namespace

QString Column::declaredType() const
{
    switch (type) {
    case Type::Varchar:
        return QStringLiteral("VARCHAR(%1)").arg(width);
    case Type::Char:
        // A CHAR declared without a width is written back without one, so it parses again to the
        // same column.
        return width > 0 ? QStringLiteral("CHAR(%1)").arg(width) : QStringLiteral("CHAR");
    case Type::Float:
        return QStringLiteral("FLOAT");
    case Type::Integer:
        return QStringLiteral("INTEGER");
    case Type::Numeric:
        return scale >= 0 ? QStringLiteral("NUMERIC(%1,%2)").arg(width).arg(scale)
                          : QStringLiteral("NUMERIC(%1)").arg(width);
    case Type::Date:
        return QStringLiteral("DATE");
    case Type::DateTime:
        return QStringLiteral("DATETIME");
    case Type::Blob:
        return QStringLiteral("BLOB");
    }
    return {};
}

int Column::textWidth() const
{
    if (type == Type::Varchar)
        return width;
    if (type == Type::Char)
        return width > 0 ? width : 1;
    return 0;
}

QStringList Table::keyColumns() const
{
    QList<const Column *> keys;
    for (const Column &c : columns)
        if (c.isKey())
            keys.append(&c);
    // The key follows the PKn positions, not the order in which the columns are listed.
    std::sort(keys.begin(), keys.end(),
              [](const Column *a, const Column *b) { return a->keyPosition < b->keyPosition; });
    QStringList out;
    for (const Column *c : keys)
        out.append(c->name);
    return out;
}

const Column *Table::column(const QString &n) const
{
    for (const Column &c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

Schema Schema::parse(const QString &text, QString *error)
{
    Schema s;
    // Every error returns an empty Schema, which builtin treats as failure; only the first error
    // found is reported.
    auto fail = [&](int line, const QString &what) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line).arg(what);
        return Schema{};
    };
    // Names are kept upper-cased, newer sets in index 0 and the Older set in index 1. A newer and
    // an older table may share a name, but two tables in the same group may not.
    QSet<QString> tableNames[2]; // the older set may reuse the newer names
    QSet<QString> columnNames;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QRegularExpression(QStringLiteral("\\s+")));
        if (f.at(0) == QLatin1String("table")) {
            // A table is checked only when the next table line, or the end of the text, closes it.
            if (!s.m_tables.isEmpty()) {
                const QString why = checkTable(s.m_tables.last());
                if (!why.isEmpty())
                    return fail(lineNo, why);
            }
            if (f.size() < 3)
                return fail(lineNo, QStringLiteral("table line needs a name and a set"));
            Table t;
            t.name = f.at(1);
            if (!isPlainName(t.name))
                return fail(lineNo, QStringLiteral("bad table name %1").arg(t.name));
            if (!setNames().contains(f.at(2)))
                return fail(lineNo, QStringLiteral("unknown set %1").arg(f.at(2)));
            t.set = setNames().value(f.at(2));
            // The words after the set, joined by single blanks, become the display name. The line
            // was split on runs of whitespace, so the original spacing is lost.
            t.chineseName = f.mid(3).join(QLatin1Char(' '));
            QSet<QString> &names = tableNames[t.set == TableSet::Older ? 1 : 0];
            if (names.contains(t.name.toUpper()))
                return fail(lineNo, QStringLiteral("table %1 defined twice").arg(t.name));
            names.insert(t.name.toUpper());
            // Column names only need to be unique within one table.
            columnNames.clear();
            s.m_tables.append(t);
            continue;
        }
        if (s.m_tables.isEmpty())
            return fail(lineNo, QStringLiteral("column outside a table"));
        if (f.size() < 2)
            return fail(lineNo, QStringLiteral("column line needs a name and a type"));
        Column c;
        c.name = f.at(0);
        if (!isPlainName(c.name))
            return fail(lineNo, QStringLiteral("bad column name %1").arg(c.name));
        if (columnNames.contains(c.name.toUpper()))
            return fail(lineNo, QStringLiteral("column %1 defined twice").arg(c.name));
        columnNames.insert(c.name.toUpper());
        if (!parseType(f.at(1), c))
            return fail(lineNo, QStringLiteral("unknown type %1").arg(f.at(1)));
        // The third field is a key marker only when it reads PK followed by digits; otherwise it
        // begins the display name. PK0 is refused here, while positions with gaps are caught later
        // by checkTable.
        int next = 2;
        static const QRegularExpression pk(QStringLiteral("^PK(\\d+)$"));
        if (f.size() > 2) {
            const auto m = pk.match(f.at(2));
            if (m.hasMatch()) {
                c.keyPosition = m.captured(1).toInt();
                if (c.keyPosition < 1)
                    return fail(lineNo, QStringLiteral("key positions start at 1"));
                next = 3;
            }
        }
        c.chineseName = f.mid(next).join(QLatin1Char(' '));
        s.m_tables.last().columns.append(c);
    }
    // Errors found at the end carry the count of split lines, which includes an empty last line
    // when the text ends in a newline.
    if (s.m_tables.isEmpty())
        return fail(lines.size(), QStringLiteral("no tables"));
    const QString why = checkTable(s.m_tables.last());
    if (!why.isEmpty())
        return fail(lines.size(), why);
    return s;
}

const Schema &Schema::builtin()
{
    // The lambda runs once, on the first call. A missing or faulty resource aborts the program
    // instead of leaving an empty schema.
    static const Schema s = [] {
        initSchemaResource();
        QFile f(QStringLiteral(":/schema/tables.txt"));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fputs("the compiled-in table definitions are missing\n", stderr);
            std::abort();
        }
        QString error;
        Schema parsed = parse(QString::fromUtf8(f.readAll()), &error);
        if (parsed.isEmpty()) {
            std::fprintf(stderr, "the compiled-in table definitions are faulty: %s\n", qPrintable(error));
            std::abort();
        }
        return parsed;
    }();
    return s;
}

QList<Table> Schema::tables(TableSet set) const
{
    QList<Table> out;
    for (const Table &t : m_tables)
        if (t.set == set)
            out.append(t);
    return out;
}

QList<Table> Schema::copiedTables() const
{
    // Dictionary tables come before code tables; yearTables then appends the project tables.
    return tables(TableSet::Dictionary) + tables(TableSet::Code);
}

QList<Table> Schema::yearTables() const
{
    return copiedTables() + tables(TableSet::Project);
}

const Table *Schema::table(const QString &name) const
{
    // Older-set tables are never returned, so a name shared with an older table finds the newer
    // one.
    for (const Table &t : m_tables)
        if (t.set != TableSet::Older && t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString createStatement(const Table &table, const QString &suffix)
{
    QStringList defs;
    for (const Column &c : table.columns) {
        QString d = c.name + QLatin1Char(' ') + c.declaredType();
        // Only key columns get NOT NULL. Example: table T, suffix "01", ID VARCHAR(8) PK1 and AMT
        // FLOAT give "CREATE TABLE T01 (ID VARCHAR(8) NOT NULL, AMT FLOAT, PRIMARY KEY (ID))".
        if (c.isKey())
            d += QLatin1String(" NOT NULL");
        defs.append(d);
    }
    defs.append(QStringLiteral("PRIMARY KEY (%1)").arg(table.keyColumns().join(QLatin1String(", "))));
    return QStringLiteral("CREATE TABLE %1%2 (%3)").arg(table.name, suffix, defs.join(QLatin1String(", ")));
}

QString copyStatement(const Table &table, const QString &suffix)
{
    QStringList names;
    for (const Column &c : table.columns)
        names.append(c.name);
    const QString list = names.join(QLatin1String(", "));
    // Copies every column from the unsuffixed table into the suffixed one, listing the same
    // columns on both sides: T, "01", ID and AMT give "INSERT INTO T01 (ID, AMT) SELECT ID, AMT
    // FROM T".
    return QStringLiteral("INSERT INTO %1%2 (%3) SELECT %3 FROM %1").arg(table.name, suffix, list);
}

DictionaryTypes dictionaryTypes(const Column &c)
{
    // The first two words in each case are the type words uf_createtabletext recognises for the
    // Oracle dialect and for the other dialect. The width and scale that follow are used only by
    // the char, varchar and number/numeric branches there.
    switch (c.type) {
    case Type::Varchar:
        return {QStringLiteral("varchar"), QStringLiteral("varchar"), QString::number(c.width), QStringLiteral("0")};
    case Type::Char:
        // An unsized CHAR is recorded with width 1.
        return {QStringLiteral("char"), QStringLiteral("char"), QString::number(c.textWidth()), QStringLiteral("0")};
    case Type::Float:
        // Row numbers are whole; amounts keep two decimals.
        return {QStringLiteral("number"), QStringLiteral("numeric"), QStringLiteral("15"),
                c.isKey() ? QStringLiteral("0") : QStringLiteral("2")};
    case Type::Integer:
        return {QStringLiteral("number"), QStringLiteral("numeric"), QStringLiteral("10"), QStringLiteral("0")};
    case Type::Numeric:
        return {QStringLiteral("number"), QStringLiteral("numeric"), QString::number(c.width),
                QString::number(qMax(c.scale, 0))};
    case Type::Date:
        return {QStringLiteral("date"), QStringLiteral("date"), QStringLiteral("10"), QStringLiteral("0")};
    case Type::DateTime:
        return {QStringLiteral("date"), QStringLiteral("datetime"), QStringLiteral("19"), QStringLiteral("0")};
    case Type::Blob:
        return {QStringLiteral("long raw"), QStringLiteral("long binary"), QStringLiteral("0"), QStringLiteral("0")};
    }
    return {};
}

QString checkValue(const Column &c, const QString &text)
{
    // Empty or null text is accepted for every column except a key column.
    if (text.isNull() || text.isEmpty())
        return c.isKey() ? QStringLiteral("%1 is a key column and needs a value").arg(c.name) : QString();
    switch (c.type) {
    case Type::Varchar:
    case Type::Char: {
        // The text must be encodable in GBK, and its length, counted in bytes as the message
        // reports, must not exceed textWidth.
        const int bytes = gbk::length(text);
        if (!gbk::encodable(text))
            return QStringLiteral("%1: \"%2\" holds characters outside GBK").arg(c.name, text);
        if (bytes > c.textWidth())
            return QStringLiteral("%1: \"%2\" is %3 bytes, the column takes %4")
                .arg(c.name, text)
                .arg(bytes)
                .arg(c.textWidth());
        return {};
    }
    case Type::Float:
    case Type::Numeric: {
        bool ok = false;
        text.toDouble(&ok);
        return ok ? QString() : QStringLiteral("%1: \"%2\" is not a number").arg(c.name, text);
    }
    case Type::Integer: {
        bool ok = false;
        text.toLongLong(&ok);
        return ok ? QString() : QStringLiteral("%1: \"%2\" is not a whole number").arg(c.name, text);
    }
    case Type::Date: {
        static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        // The pattern requires the exact yyyy-MM-dd shape, and fromString also rejects days that
        // do not exist, such as the thirty-first of a thirty-day month.
        return iso.match(text).hasMatch() && QDate::fromString(text, Qt::ISODate).isValid()
                   ? QString()
                   : QStringLiteral("%1: \"%2\" is not an ISO date").arg(c.name, text);
    }
    case Type::DateTime: {
        static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
        return iso.match(text).hasMatch()
                       && QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid()
                   ? QString()
                   : QStringLiteral("%1: \"%2\" is not an ISO date and time").arg(c.name, text);
    }
    case Type::Blob:
        // Text for a binary column is always refused, even well-formed text; only empty text
        // passes, through the check above.
        return QStringLiteral("%1: binary columns take no seed text").arg(c.name);
    }
    return {};
}

bool isYearText(const QString &year)
{
    // The value must be exactly four ASCII digits. The explicit range check also refuses digits
    // from other scripts.
    if (year.size() != 4)
        return false;
    for (const QChar ch : year)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

bool isPlainName(const QString &name)
{
    // A name must start with an ASCII letter or an underscore, followed by letters, digits or
    // underscores; an empty name fails.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

} // namespace schema
