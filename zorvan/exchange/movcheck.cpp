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

// The SQL condition a value of this column must meet.
QString valueRule(const schema::Column &c)
{
    const QString n = c.name;
    using T = schema::Type;
    QString rule;
    switch (c.type) {
    case T::Varchar:
    case T::Char:
        rule = QStringLiteral("typeof(%1) = 'text' AND length(%1) <= %2").arg(n).arg(std::max(1, c.textWidth()));
        break;
    case T::Float:
    case T::Numeric:
        rule = QStringLiteral("typeof(%1) IN ('real', 'integer')").arg(n);
        break;
    case T::Integer:
        rule = QStringLiteral("typeof(%1) = 'integer'").arg(n);
        break;
    case T::Date:
        rule = QStringLiteral("typeof(%1) = 'text' AND %1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'").arg(n);
        break;
    case T::DateTime:
        rule = QStringLiteral(
                   "typeof(%1) = 'text' AND %1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND length(%1) <= 26")
                   .arg(n);
        break;
    case T::Blob:
        rule = QStringLiteral("typeof(%1) = 'blob'").arg(n);
        break;
    }
    return c.isKey() ? rule : QStringLiteral("(%1 IS NULL OR (%2))").arg(n, rule);
}

} // namespace

QString checkTransferDatabase(const QString &file)
{
    db::ReadOnlyFile db(file);
    if (!db.ok())
        return QStringLiteral("cannot open the database");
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
            if (r.value(6) != QLatin1String("0"))
                return QStringLiteral("column %1.%2 is generated (hidden %3)").arg(t.name, r.value(1), r.value(6));
        }
        QStringList rules;
        for (const schema::Column &c : t.columns)
            rules << valueRule(c);
        if (!db.query(QStringLiteral("SELECT count(*) FROM %1 WHERE NOT ((%2))")
                          .arg(t.name, rules.join(QStringLiteral(") AND ("))),
                      rows)
            || rows.value(0).value(0) != QLatin1String("0"))
            return QStringLiteral("values of %1 of the wrong type or width").arg(t.name);
        QList<QByteArrayList> ids;
        if (!db.queryBytes(QStringLiteral("SELECT DISTINCT XM_ID FROM %1").arg(t.name), ids))
            return QStringLiteral("cannot read the ids of %1").arg(t.name);
        for (const QByteArrayList &r : ids) {
            const std::optional<QString> id = strictUtf8(r.value(0));
            if (!id || !isPackageProjectId(*id))
                return QStringLiteral("project id not allowed in %1").arg(t.name);
        }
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

std::optional<PackageColumn> unsavableTextColumn(const QString &file, const QString &id)
{
    db::ReadOnlyFile db(file);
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
                    return PackageColumn{t, texts[i], TextFault::InvalidEncoding};
                if (dataentry::hasControlCharacter(*text))
                    return PackageColumn{t, texts[i], TextFault::ControlCharacter};
            }
        }
    }
    return std::nullopt;
}

QString unsavableTextReason(const PackageColumn &where)
{
    const QString text = where.fault == TextFault::InvalidEncoding
                             ? QStringLiteral("'%1'的'%2'中含有无效的字符编码！")
                             : QStringLiteral("'%1'的'%2'中含有不能保存的控制字符！");
    return text.arg(where.table->chineseName, where.column->chineseName);
}

QByteArray packedDocument(const QString &file, const QString &table, const QString &id)
{
    QByteArray out;
    db::ReadOnlyFile db(file);
    if (db.ok() && schema::isPlainName(table))
        db.bytes(table, kDocumentColumn, id, out);
    return out;
}

} // namespace exchange
