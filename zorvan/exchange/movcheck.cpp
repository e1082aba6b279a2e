#include "zorvan/exchange/movcheck.h"

#include "platform/db/readonlyfile.h"
#include "pubqeld/database/schema.h"
#include "pubqeld/dataentry/typedtext.h"
#include "zorvan/exchange/transferformat.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

namespace exchange {

namespace {

// The text of bytes that are UTF-8 throughout; nothing when any byte is not
// (the database driver drops such bytes and nothing would tell).
std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decode(QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decode(bytes);
    if (decode.hasError())
        return std::nullopt;
    return bytes.isNull() ? QString() : text;
}

// The characters of a text as SQLite's length() counts them: up to the first
// NUL, a lead byte with the bytes that continue it, any other byte alone.
qsizetype sqliteLength(const unsigned char *z)
{
    qsizetype n = 0;
    while (*z) {
        const unsigned char c = *z++;
        if (c >= 0xc0)
            while ((*z & 0xc0) == 0x80)
                ++z;
        ++n;
    }
    return n;
}

// Whether a text starts with a date of the form YYYY-MM-DD.
bool startsWithDate(const unsigned char *z)
{
    static const char shape[] = "9999-99-99";
    for (int i = 0; shape[i]; ++i)
        if (shape[i] == '9' ? z[i] < '0' || z[i] > '9' : z[i] != shape[i])
            return false;
    return true;
}

// Whether the value in column i of the statement's row may stand in column c:
// of the column's type, a text within its width, a date as the program
// writes it; a null only outside the key.
bool valueFits(const schema::Column &c, sqlite3_stmt *st, int i)
{
    using T = schema::Type;
    // A blob column is read as its type alone (see checkTransferDatabase).
    if (c.type == T::Blob) {
        const QByteArrayView type(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
        return type == "blob" || (type == "null" && !c.isKey());
    }
    const int stored = sqlite3_column_type(st, i);
    if (stored == SQLITE_NULL)
        return !c.isKey();
    const auto text = [&] { return sqlite3_column_text(st, i); };
    switch (c.type) {
    case T::Varchar:
    case T::Char:
        return stored == SQLITE_TEXT && sqliteLength(text()) <= std::max(1, c.textWidth());
    case T::Float:
    case T::Numeric:
        return stored == SQLITE_FLOAT || stored == SQLITE_INTEGER;
    case T::Integer:
        return stored == SQLITE_INTEGER;
    case T::Date:
        return stored == SQLITE_TEXT && startsWithDate(text()) && text()[10] == 0;
    case T::DateTime:
        return stored == SQLITE_TEXT && startsWithDate(text()) && sqliteLength(text()) <= 26;
    case T::Blob:
        break;
    }
    return false;
}

} // namespace

QString checkTransferDatabase(const QString &file, PackageFindings *findings)
{
    db::ReadOnlyFile db(file);
    if (!db.ok())
        return QStringLiteral("cannot open the database");
    // One read transaction for the whole check: each statement took and let
    // go the file's lock and looked at its header anew. The connection's
    // close ends it.
    db.run("BEGIN");
    QList<QStringList> rows;
    if (!db.query(QStringLiteral("PRAGMA quick_check"), rows) || rows.size() != 1
        || rows[0].value(0) != QLatin1String("ok"))
        return QStringLiteral("quick_check failed");

    const QList<schema::Table> expected = schema::Schema::builtin().tables(schema::TableSet::Project);
    QHash<QString, const schema::Table *> byName;
    for (const schema::Table &t : expected)
        byName.insert(t.name.toUpper(), &t);

    if (!db.query(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"), rows))
        return QStringLiteral("cannot read the schema");
    QSet<QString> present;
    for (const QStringList &r : rows) {
        const QString type = r.value(0), name = r.value(1).toUpper(), owner = r.value(2).toUpper();
        if (type == QLatin1String("table")) {
            if (!byName.contains(name))
                return QStringLiteral("unexpected table %1").arg(r.value(1));
            if (!r.value(3).trimmed().startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive))
                return QStringLiteral("%1 is no ordinary table").arg(r.value(1));
            present.insert(name);
        } else if (type == QLatin1String("index")) {
            // Only the indexes SQLite makes for primary keys.
            if (!r.value(3).isNull() || !name.startsWith(QLatin1String("SQLITE_AUTOINDEX_")) || !byName.contains(owner))
                return QStringLiteral("unexpected index %1").arg(r.value(1));
        } else {
            return QStringLiteral("unexpected %1 %2").arg(type, r.value(1));
        }
    }
    // The columns of every table in one read, hidden ones too: a generated
    // column named rowid would shadow the rowid the documents are read by.
    if (!db.query(QStringLiteral("SELECT m.name, p.cid, p.name, p.type, p.\"notnull\", p.dflt_value, p.pk, p.hidden "
                                 "FROM sqlite_master m, pragma_table_xinfo(m.name) p WHERE m.type = 'table'"),
                  rows))
        return QStringLiteral("cannot read the columns");
    QHash<QString, QList<QStringList>> columnsOf;
    for (QStringList &r : rows) {
        const QString table = r.takeFirst().toUpper();
        columnsOf[table].append(r);
    }
    for (const schema::Table &t : expected) {
        if (!present.contains(t.name.toUpper()))
            return QStringLiteral("table %1 missing").arg(t.name);
        const QList<QStringList> columns = columnsOf.value(t.name.toUpper());
        if (columns.size() != t.columns.size())
            return QStringLiteral("columns of %1 differ").arg(t.name);
        for (const QStringList &r : columns) {
            const schema::Column *c = t.column(r.value(1));
            if (!c || r.value(2).compare(c->declaredType(), Qt::CaseInsensitive) != 0)
                return QStringLiteral("column %1.%2 differs").arg(t.name, r.value(1));
            // A generated column (hidden 2 virtual, 3 stored) holds what its
            // expression makes, not what the package carries.
            if (r.value(6) != QLatin1String("0")) {
                if (findings)
                    findings->column = PackageColumn{t.chineseName, c->chineseName, ColumnFault::Generated};
                return QStringLiteral("column %1.%2 is generated (hidden %3)").arg(t.name, r.value(1), r.value(6));
            }
        }
        // Every row's values, and its project id as one that may arrive.
        QStringList names;
        int idColumn = -1;
        // The project names, read here as bytes while the rows go by.
        int nameColumn = -1;
        const bool projects = findings && t.name.compare(QLatin1String("T_XM_BASEINFO"), Qt::CaseInsensitive) == 0;
        for (const schema::Column &c : t.columns) {
            if (c.name.compare(QLatin1String("XM_ID"), Qt::CaseInsensitive) == 0)
                idColumn = int(names.size());
            if (projects && c.name.compare(QLatin1String("XM_NAME"), Qt::CaseInsensitive) == 0)
                nameColumn = int(names.size());
            // typeof() reads no more of a blob than its header: the value,
            // a whole document, would be read for nothing.
            names << (c.type == schema::Type::Blob ? QStringLiteral("typeof(%1)").arg(c.name) : c.name);
        }
        QString fault;
        QSet<QByteArray> ids;
        QHash<QString, QString> undecoded;
        const bool read =
            db.each(QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), t.name), {}, [&](sqlite3_stmt *st) {
                for (int i = 0; i < names.size(); ++i) {
                    if (!valueFits(t.columns[i], st, i)) {
                        fault = QStringLiteral("values of %1 of the wrong type or width").arg(t.name);
                        return false;
                    }
                }
                if (idColumn < 0)
                    return true;
                const auto *idText = reinterpret_cast<const char *>(sqlite3_column_text(st, idColumn));
                const QByteArray id(idText, sqlite3_column_bytes(st, idColumn));
                if (!ids.contains(id)) {
                    const std::optional<QString> text = strictUtf8(id);
                    if (!text || !isPackageProjectId(*text)) {
                        fault = QStringLiteral("project id not allowed in %1").arg(t.name);
                        return false;
                    }
                    ids.insert(id);
                }
                if (nameColumn >= 0) {
                    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, nameColumn));
                    QByteArray name(text, sqlite3_column_bytes(st, nameColumn));
                    if (const qsizetype nul = name.indexOf('\0'); nul >= 0)
                        name.truncate(nul);
                    if (!strictUtf8(name))
                        undecoded.insert(QString::fromUtf8(id), QString::fromUtf8(name));
                }
                return true;
            });
        if (!read)
            return QStringLiteral("cannot read %1").arg(t.name);
        if (!fault.isEmpty())
            return fault;
        if (projects)
            findings->namesNotUtf8 = undecoded;
    }
    // The documents are read as blobs by rowid; the rows of every other
    // table are read by SELECT, which needs none.
    for (const QString &prefix : documentPrefixes()) {
        const QString table = documentTable(prefix);
        if (!db.prepares(db::ReadOnlyFile::rowOfIdQuery(table)))
            return QStringLiteral("%1 has no rowid (WITHOUT ROWID): its documents cannot be read").arg(table);
    }
    return {};
}

std::optional<PackageColumn> unsavableTextColumn(db::ReadOnlyFile &db, const QString &id)
{
    if (!db.ok())
        return std::nullopt;
    using T = schema::Type;
    const schema::Schema &s = schema::Schema::builtin();
    QList<QByteArrayList> rows;
    for (const MovTable &m : importTables()) {
        const schema::Table *t = s.table(m.table);
        if (!t)
            continue;
        // The checks let only these hold texts.
        QList<const schema::Column *> texts;
        for (const schema::Column &c : t->columns)
            if (c.type == T::Varchar || c.type == T::Char || c.type == T::Date || c.type == T::DateTime)
                texts << &c;
        QStringList names;
        for (const schema::Column *c : texts)
            names << c->name;
        if (texts.isEmpty()
            || !db.queryBytes(QStringLiteral("SELECT %1 FROM %2 WHERE XM_ID = ?").arg(names.join(u','), t->name), rows,
                              {id}))
            continue;
        for (const QByteArrayList &row : rows) {
            for (int i = 0; i < row.size(); ++i) {
                const std::optional<QString> text = strictUtf8(row[i]);
                if (!text)
                    return PackageColumn{t->chineseName, texts[i]->chineseName, ColumnFault::InvalidEncoding};
                if (dataentry::hasControlCharacter(*text))
                    return PackageColumn{t->chineseName, texts[i]->chineseName, ColumnFault::ControlCharacter};
            }
        }
    }
    return std::nullopt;
}

QString columnFaultReason(const PackageColumn &where)
{
    QString text;
    switch (where.fault) {
    case ColumnFault::ControlCharacter:
        text = QStringLiteral("'%1'的'%2'中含有不能保存的控制字符！");
        break;
    case ColumnFault::InvalidEncoding:
        text = QStringLiteral("'%1'的'%2'中含有无效的字符编码！");
        break;
    case ColumnFault::Generated:
        text = QStringLiteral("'%1'的'%2'中含有由表达式生成的数据！");
        break;
    }
    return text.arg(where.table, where.column);
}

QByteArray packedDocument(db::ReadOnlyFile &db, const QString &table, const QString &id, bool *missing)
{
    QByteArray out;
    if (missing)
        *missing = false;
    if (!db.ok() || !schema::isPlainName(table))
        return out;
    db.bytes(table, kDocumentColumn, id, out);
    // Told apart from a read that failed by its length alone (the blob is
    // not read again): no row, a NULL and a document of no bytes alike.
    QList<QStringList> rows;
    if (missing && out.isEmpty()
        && db.query(QStringLiteral("SELECT length(%1) FROM %2 WHERE XM_ID = ?").arg(kDocumentColumn, table), rows,
                    {id}))
        *missing = rows.isEmpty() || rows.first().value(0).isNull() || rows.first().value(0) == u"0";
    return out;
}

} // namespace exchange
