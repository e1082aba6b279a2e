// The database seeder: builds the delivered databases of the installation
// folder from readable sources, at build time.
//
//   DAT/VNWRK1.DB ... DAT/VNWRK6.DB  one work database per award kind: the 26
//       base tables (column dictionary, table list, code tables) with their
//       rows, the settings row "QX" and an empty year list;
//   FRM/DB.ORG  the empty transfer database: the 17 project tables without
//       suffix.
//
// Sources: the table definitions (install/schema/tables.txt), the seed rows
// (install/seed/<TABLE>.csv: a column "@KINDS" lists the award kinds a row
// belongs to, empty for all; a header "COLUMN@34" gives the column's value for
// kinds 3 and 4 only; a row whose key is empty for a kind is left out of that
// kind), and the countries and China's provinces of iso-codes with their zh_CN
// names. The column dictionary and the table list are generated from the
// definitions; TB_LL_COLLIST.csv adds the page attributes of columns.
//
// Every value is checked against its column (GBK width, number, ISO date, key)
// and every fault stops the build with the file and line.

#include "platform/core/gbk.h"
#include "pubqeld/database/schema.h"
#include "seedsources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <sqlite3.h>

#include <cstdio>
#include <optional>

using namespace schema;

namespace {

// Paths from the command line, filled by parseOptions; main refuses to start unless all five are
// non-empty, so the seeding code can use any of them without checking.
struct Options
{
    QString schemaFile;
    QString seedDir;
    QString isoDir;    // .../iso-codes/json
    QString localeDir; // .../locale
    QString outDir;    // the installation folder: DAT and FRM below it
};

// One row to insert: column name (upper case) -> text; a null text is NULL.
struct SeedRow
{
    QString source; // "file:line" or a description, for messages
    // Keys are upper-case column names, since Database::insert and the key checks look them up
    // with toUpper(); a column with no entry, or an empty text, is bound as NULL.
    QHash<QString, QString> values;
};

// The single error type: fail throws it, build removes its temporary files and rethrows it, and
// only main catches it, printing the message and exiting with 1, so the first fault ends the whole
// run.
class Failure
{
public:
    explicit Failure(QString m) : message(std::move(m)) {}
    QString message;
};

[[noreturn]] void fail(const QString &message)
{
    throw Failure(message);
}

// ---------------------------------------------------------------- database

class Database
{
public:
    // Opens the file read-write, creating it if it does not exist; a failure throws from the
    // constructor.
    explicit Database(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK)
            fail(QStringLiteral("%1: cannot be created").arg(path));
        // With the DELETE journal mode the rollback journal is a separate "-journal" file that is
        // deleted at commit, which is why build also removes "<tmp>-journal" around a run.
        exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        exec(QStringLiteral("PRAGMA encoding='UTF-8'"));
    }
    // Copying is deleted so each handle is closed exactly once, here.
    ~Database() { sqlite3_close(m_db); }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Runs SQL that returns no rows; the error text SQLite allocates is freed before throwing, and
    // the message shows at most the first 80 characters of the statement.
    void exec(const QString &sql)
    {
        char *msg = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
            const QString why = QString::fromUtf8(msg ? msg : "unknown error");
            sqlite3_free(msg);
            fail(QStringLiteral("%1: %2").arg(sql.left(80), why));
        }
    }

    // Prepares one INSERT naming every column in schema order and reuses it for each row. For
    // columns A and B of table T the text is "INSERT INTO T (A,B) VALUES (?,?)". An empty row list
    // still prepares and finalizes the statement, so a bad table name fails even without rows.
    void insert(const Table &table, const QList<SeedRow> &rows)
    {
        QStringList names, marks;
        for (const Column &c : table.columns) {
            names.append(c.name);
            marks.append(QStringLiteral("?"));
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table.name, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            fail(QStringLiteral("%1: %2").arg(table.name, QString::fromUtf8(sqlite3_errmsg(m_db))));
        for (const SeedRow &row : rows) {
            // Reset makes the statement runnable again after the previous row's step.
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            for (int i = 0; i < table.columns.size(); ++i) {
                const Column &c = table.columns.at(i);
                const QString v = row.values.value(c.name.toUpper());
                // checkValue returns an empty text when the value suits the column; any other text
                // describes the fault and stops the build, prefixed with the row's file and line.
                const QString why = checkValue(c, v);
                if (!why.isEmpty())
                    fail(QStringLiteral("%1: %2.%3").arg(row.source, table.name, why));
                if (v.isEmpty()) {
                    sqlite3_bind_null(st, i + 1);
                } else if (c.type == Type::Float || c.type == Type::Numeric) {
                    sqlite3_bind_double(st, i + 1, v.toDouble());
                } else if (c.type == Type::Integer) {
                    sqlite3_bind_int64(st, i + 1, v.toLongLong());
                } else {
                    const QByteArray u = v.toUtf8();
                    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is required because u is
                    // destroyed at the end of this branch, before sqlite3_step reads the binding.
                    sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
                }
            }
            // The statement is finalized before throwing so that it does not outlive the error;
            // build then deletes the whole temporary database.
            if (sqlite3_step(st) != SQLITE_DONE) {
                const QString why = QString::fromUtf8(sqlite3_errmsg(m_db));
                sqlite3_finalize(st);
                fail(QStringLiteral("%1: %2: %3").arg(row.source, table.name, why));
            }
        }
        sqlite3_finalize(st);
    }

private:
    sqlite3 *m_db = nullptr;
};

// ---------------------------------------------------------------- sources

class Sources
{
public:
    // Keeps references only: the Options and Schema must outlive this object, as they do in main,
    // where all three live on the same stack frame.
    Sources(const Options &o, const Schema &s) : m_opt(o), m_schema(s) {}

    // The CSV that seeds a table, or an empty text.
    QString csvFor(const QString &table) const
    {
        const QString path = QStringLiteral("%1/%2.csv").arg(m_opt.seedDir, table);
        return QFileInfo::exists(path) ? path : QString();
    }

    // Reads one seed CSV for one award kind. The header is mapped to columns: with header
    // "ST_CODE,ST_NAME@34,@KINDS", kind 3 fills both columns, while for kind 1 ST_NAME maps to
    // nothing and stays NULL. A header naming an unknown column fails. Rows are then filtered by
    // "@KINDS" and by their key.
    QList<SeedRow> csvRows(const Table &table, const QString &path, int kind) const
    {
        seeder::CsvFile csv;
        QString error;
        if (!seeder::readCsv(path, csv, error))
            fail(error);
        // Header cell -> column, for this kind (nullptr: not for this kind).
        QList<const Column *> target;
        int kindsCell = -1;
        for (const QString &h : csv.header) {
            if (h == QLatin1String("@KINDS")) {
                // The @KINDS cell gets no target column, so its text is never inserted as a value.
                kindsCell = int(target.size());
                target.append(nullptr);
                continue;
            }
            const qsizetype at = h.indexOf(QLatin1Char('@'));
            const QString name = at < 0 ? h : h.left(at);
            const Column *c = table.column(name);
            if (!c)
                fail(QStringLiteral("%1: %2 has no column %3").arg(path, table.name, name));
            // The kind is matched as a digit inside the suffix, so "@34" matches kinds 3 and 4;
            // this works because main only passes the single-digit kinds 1 to 6.
            const bool mine = at < 0 || h.mid(at + 1).contains(QString::number(kind));
            target.append(mine ? c : nullptr);
        }
        QList<SeedRow> out;
        for (const seeder::CsvRow &r : csv.rows) {
            // A row is skipped only when its @KINDS cell is non-empty and lacks this kind's digit;
            // an empty cell means every kind, as does a kind of 0.
            if (kindsCell >= 0 && kind > 0 && !r.cells.at(kindsCell).isEmpty()
                && !r.cells.at(kindsCell).contains(QString::number(kind)))
                continue;
            SeedRow row;
            row.source = QStringLiteral("%1:%2").arg(QFileInfo(path).fileName()).arg(r.line);
            // Empty cells are left out, so their columns are bound as NULL rather than as empty
            // text.
            for (int i = 0; i < r.cells.size(); ++i)
                if (target.at(i) && !r.cells.at(i).isEmpty())
                    row.values.insert(target.at(i)->name.toUpper(), r.cells.at(i));
            // A row whose key columns are not all filled for this kind is dropped without an
            // error; this lets a key given only under "KEY@34" keep the row out of kinds 1, 2, 5
            // and 6.
            bool keyed = true;
            for (const QString &k : table.keyColumns())
                keyed = keyed && !row.values.value(k.toUpper()).isEmpty();
            if (keyed)
                out.append(row);
        }
        return out;
    }

    // The dictionary and the table list are generated entirely here; the country and province
    // tables are generated from iso-codes with any CSV rows appended; every other table comes only
    // from its CSV, or is empty when there is none, which seedWorkDatabase rejects for tables
    // outside the Work set.
    QList<SeedRow> rowsFor(const Table &table, int kind) const
    {
        const QString name = table.name.toUpper();
        if (name == QLatin1String("TB_LL_COLLIST"))
            return dictionaryRows(kind);
        if (name == QLatin1String("TB_BL_TABLELIST"))
            return tableListRows();
        QList<SeedRow> rows;
        if (name == QLatin1String("T_GB_NATIONCODE"))
            rows = countryRows();
        else if (name == QLatin1String("T_SF_PROVINCE"))
            rows = provinceRows();
        // For the generated code tables the CSV adds rows of its own.
        const QString csv = csvFor(table.name);
        if (!csv.isEmpty())
            rows += csvRows(table, csv, kind);
        return rows;
    }

private:
    const Options &m_opt;
    const Schema &m_schema;

    // The dictionary of one award kind: the pages of the kinds show different
    // columns of the same table (the base information above all), so a row of
    // TB_LL_COLLIST.csv may name the kinds it describes in "@KINDS".
    QList<SeedRow> dictionaryRows(int kind) const
    {
        // First gathers this kind's page attributes from the CSV, then emits one row per column of
        // every year table, in schema order.
        const Table *dict = m_schema.table(QStringLiteral("TB_LL_COLLIST"));
        // Page attributes, keyed by table and column.
        QHash<QString, SeedRow> attributes;
        const QString csv = csvFor(QStringLiteral("TB_LL_COLLIST"));
        // csvFor returns an empty text when there is no CSV, and that does not exist as a file, so
        // the dictionary is then built from the definitions alone.
        if (QFileInfo::exists(csv)) {
            for (const SeedRow &r : csvRows(*dict, csv, kind)) {
                const QString t = r.values.value(QStringLiteral("BL_TNAME"));
                const QString c = r.values.value(QStringLiteral("LL_CNAME"));
                const Table *described = m_schema.table(t);
                // Attribute rows must name an existing column of a table outside the Work set; a
                // second description of the same column for one kind fails rather than silently
                // overriding the first.
                if (!described || described->set == TableSet::Work || !described->column(c))
                    fail(QStringLiteral("%1: %2.%3 is not a column of a year table").arg(r.source, t, c));
                const QString key = t.toUpper() + QLatin1Char('.') + c.toUpper();
                if (attributes.contains(key))
                    fail(QStringLiteral("%1: %2.%3 is described twice for kind %4").arg(r.source, t, c).arg(kind));
                attributes.insert(key, r);
            }
        }
        QList<SeedRow> out;
        int id = 0;
        for (const Table &t : m_schema.yearTables()) {
            for (const Column &c : t.columns) {
                SeedRow row;
                row.source = QStringLiteral("dictionary entry of %1.%2").arg(t.name, c.name);
                const DictionaryTypes types = dictionaryTypes(c);
                auto &v = row.values;
                // Sequential five-digit identifiers across all year tables: the seventh column
                // gets "00007".
                v.insert(QStringLiteral("LL_ID"), QStringLiteral("%1").arg(++id, 5, 10, QLatin1Char('0')));
                v.insert(QStringLiteral("BL_TNAME"), t.name);
                v.insert(QStringLiteral("LL_CNAME"), c.name);
                if (!c.chineseName.isEmpty()) {
                    v.insert(QStringLiteral("LL_CCNAME"), c.chineseName);
                    // The display name is the Chinese name cut to a GBK width of 20.
                    v.insert(QStringLiteral("LL_DPCNAME"), gbk::left(c.chineseName, 20));
                }
                v.insert(QStringLiteral("LL_ORATYPE"), types.oraType);
                v.insert(QStringLiteral("LL_ADPTYPE"), types.adpType);
                v.insert(QStringLiteral("LL_WIDTH"), types.width);
                v.insert(QStringLiteral("LL_DEC"), types.dec);
                // Key columns are marked "Y" both as primary key and in LL_NULLVAILD; every other
                // column gets "N" in both.
                v.insert(QStringLiteral("LL_ISPKEY"), c.isKey() ? QStringLiteral("Y") : QStringLiteral("N"));
                v.insert(QStringLiteral("LL_NULLVAILD"), c.isKey() ? QStringLiteral("Y") : QStringLiteral("N"));
                // Any column the CSV row sets replaces the generated value, and the row's source
                // becomes the CSV line, so a value fault is reported against the seed file rather
                // than the generated entry.
                const auto a = attributes.constFind(t.name.toUpper() + QLatin1Char('.') + c.name.toUpper());
                if (a != attributes.constEnd()) {
                    for (auto it = a->values.constBegin(); it != a->values.constEnd(); ++it)
                        v.insert(it.key(), it.value());
                    row.source = a->source;
                }
                out.append(row);
            }
        }
        return out;
    }

    // One row per year table, numbered "001", "002" and so on in schema order; project tables are
    // marked not initialised, and only code tables are marked as code tables.
    QList<SeedRow> tableListRows() const
    {
        QList<SeedRow> out;
        int no = 0;
        for (const Table &t : m_schema.yearTables()) {
            SeedRow row;
            row.source = QStringLiteral("table-list entry of %1").arg(t.name);
            auto &v = row.values;
            v.insert(QStringLiteral("BL_TNO"), QStringLiteral("%1").arg(++no, 3, 10, QLatin1Char('0')));
            v.insert(QStringLiteral("BL_TNAME"), t.name);
            v.insert(QStringLiteral("BL_CTNAME"), t.chineseName);
            v.insert(QStringLiteral("BL_ISRELYEAR"), QStringLiteral("Y"));
            v.insert(QStringLiteral("BL_ISINIT"),
                     t.set == TableSet::Project ? QStringLiteral("N") : QStringLiteral("Y"));
            v.insert(QStringLiteral("BL_ISCODETABLE"),
                     t.set == TableSet::Code ? QStringLiteral("Y") : QStringLiteral("N"));
            out.append(row);
        }
        return out;
    }

    // Returns the array under key, or an empty array when the key is absent; the callers turn an
    // empty result into a failure.
    QJsonArray isoList(const QString &file, const char *key) const
    {
        QFile f(m_opt.isoDir + QLatin1Char('/') + file);
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("%1: cannot be read (package iso-codes)").arg(f.fileName()));
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
        if (doc.isNull())
            fail(QStringLiteral("%1: %2").arg(f.fileName(), err.errorString()));
        return doc.object().value(QLatin1String(key)).toArray();
    }

    // Loads the zh_CN message catalogue of an iso-codes domain; callers look up English names in
    // it and keep the English name when there is no translation.
    QHash<QString, QString> translations(const QString &domain) const
    {
        QHash<QString, QString> out;
        QString error;
        const QString path = QStringLiteral("%1/zh_CN/LC_MESSAGES/%2.mo").arg(m_opt.localeDir, domain);
        if (!seeder::readMo(path, out, error))
            fail(error);
        return out;
    }

    // A Chinese name that fits the column: the name, else the common name,
    // else the name cut before a bracket, else cut to the width.
    static QString fitted(const Column &c, const QStringList &candidates)
    {
        for (const QString &n : candidates)
            if (!n.isEmpty() && gbk::length(n) <= c.textWidth())
                return n;
        QString n = candidates.first();
        for (const QString &open : {QStringLiteral("("), QStringLiteral("（")})
            if (n.contains(open))
                n = n.left(n.indexOf(open));
        return gbk::left(n, c.textWidth());
    }

    // One row per ISO 3166-1 entry: the numeric code is the key, the alpha-2 code goes to ST_HPID
    // and the alpha-3 code to ST_MEMO. The QMap orders rows by the code text, and an entry with a
    // code already seen replaces the earlier one.
    QList<SeedRow> countryRows() const
    {
        const Table *t = m_schema.table(QStringLiteral("T_GB_NATIONCODE"));
        // Only used for its text width, which fitted uses to pick or cut the Chinese name.
        const Column *chinese = t->column(QStringLiteral("ST_CHDESCR"));
        const QHash<QString, QString> zh = translations(QStringLiteral("iso_3166-1"));
        QMap<QString, SeedRow> sorted;
        for (const QJsonValue &e : isoList(QStringLiteral("iso_3166-1.json"), "3166-1")) {
            const QJsonObject o = e.toObject();
            const QString name = o.value(QLatin1String("name")).toString();
            const QString common = o.value(QLatin1String("common_name")).toString();
            SeedRow row;
            row.source = QStringLiteral("iso_3166-1 %1").arg(o.value(QLatin1String("alpha_2")).toString());
            auto &v = row.values;
            v.insert(QStringLiteral("ST_CODE"), o.value(QLatin1String("numeric")).toString());
            v.insert(QStringLiteral("ST_CHDESCR"),
                     fitted(*chinese, {zh.value(name, name), common.isEmpty() ? QString() : zh.value(common, common)}));
            v.insert(QStringLiteral("ST_ENDESCR"), name);
            v.insert(QStringLiteral("ST_HPID"), o.value(QLatin1String("alpha_2")).toString());
            v.insert(QStringLiteral("ST_MEMO"), o.value(QLatin1String("alpha_3")).toString());
            sorted.insert(v.value(QStringLiteral("ST_CODE")), row);
        }
        if (sorted.isEmpty())
            fail(QStringLiteral("iso_3166-1.json lists no country"));
        return sorted.values();
    }

    // Keeps only subdivisions whose code starts with "CN-" and that have no parent, that is the
    // top level; "CN-AB" would give ST_CODE and ST_HPID "AB". Rows are ordered by the full code.
    QList<SeedRow> provinceRows() const
    {
        const QHash<QString, QString> zh = translations(QStringLiteral("iso_3166-2"));
        QMap<QString, SeedRow> sorted;
        for (const QJsonValue &e : isoList(QStringLiteral("iso_3166-2.json"), "3166-2")) {
            const QJsonObject o = e.toObject();
            const QString code = o.value(QLatin1String("code")).toString();
            if (!code.startsWith(QLatin1String("CN-")) || o.contains(QLatin1String("parent")))
                continue;
            const QString name = o.value(QLatin1String("name")).toString();
            SeedRow row;
            row.source = QStringLiteral("iso_3166-2 %1").arg(code);
            auto &v = row.values;
            v.insert(QStringLiteral("ST_CODE"), code.mid(3));
            v.insert(QStringLiteral("ST_CHDESCR"), zh.value(name, name));
            v.insert(QStringLiteral("ST_ENDESCR"), name);
            v.insert(QStringLiteral("ST_HPID"), code.mid(3));
            sorted.insert(code, row);
        }
        if (sorted.isEmpty())
            fail(QStringLiteral("iso_3166-2.json lists no province of China"));
        return sorted.values();
    }
};

// ---------------------------------------------------------------- building

// Builds a database under a temporary name and moves it into place whole.
template <typename Fill>
void build(const QString &path, Fill fill)
{
    // Creates the DAT or FRM folder if it does not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString tmp = path + QStringLiteral(".tmp");
    // Leftovers of an earlier failed run are removed so SQLite starts from an empty file;
    // otherwise CREATE TABLE would meet tables that already exist.
    QFile::remove(tmp);
    QFile::remove(tmp + QStringLiteral("-journal"));
    try {
        Database db(tmp);
        // All tables and rows go into one transaction, committed only when fill returns.
        db.exec(QStringLiteral("BEGIN"));
        fill(db);
        db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // The Database has already been closed here, because its scope ended when the exception
        // left the try block, so the files can be removed.
        QFile::remove(tmp);
        QFile::remove(tmp + QStringLiteral("-journal"));
        throw;
    }
    // QFile::rename does not overwrite an existing file, so the old database is removed first;
    // until then the previous file stays intact whatever happened above.
    QFile::remove(path);
    if (!QFile::rename(tmp, path))
        fail(QStringLiteral("%1: cannot be moved into place").arg(path));
}

void seedWorkDatabase(const Schema &schema, const Sources &sources, int kind, const QString &path)
{
    // Builds the copied tables, then the Work tables. Every copied table must receive rows for
    // this kind, while Work tables may stay empty, as the year list does.
    build(path, [&](Database &db) {
        for (const Table &t : schema.copiedTables() + schema.tables(TableSet::Work)) {
            db.exec(createStatement(t));
            const QList<SeedRow> rows = sources.rowsFor(t, kind);
            if (rows.isEmpty() && t.set != TableSet::Work)
                fail(QStringLiteral("kind %1: no rows for %2").arg(kind).arg(t.name));
            db.insert(t, rows);
            // The settings table must contain the row whose QX_KEY is "QX"; its absence fails the
            // kind even when other rows exist.
            if (t.name.compare(QLatin1String("TB_QX_GLOBAL"), Qt::CaseInsensitive) == 0) {
                bool hasQx = false;
                for (const SeedRow &r : rows)
                    hasQx = hasQx || r.values.value(QStringLiteral("QX_KEY")) == QLatin1String("QX");
                if (!hasQx)
                    fail(QStringLiteral("kind %1: TB_QX_GLOBAL has no row \"QX\"").arg(kind));
            }
        }
    });
}

// Creates the project tables without any rows, inside the same temporary-file and transaction
// steps as the work databases.
void seedTransferDatabase(const Schema &schema, const QString &path)
{
    build(path, [&](Database &db) {
        for (const Table &t : schema.tables(TableSet::Project))
            db.exec(createStatement(t));
    });
}

// Reads the arguments after the program name as key and value pairs; any unknown key makes the
// whole command line invalid, and a key given twice keeps its last value.
bool parseOptions(const QStringList &args, Options &o)
{
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString &k = args.at(i);
        const QString &v = args.at(i + 1);
        if (k == QLatin1String("--schema"))
            o.schemaFile = v;
        else if (k == QLatin1String("--seed"))
            o.seedDir = v;
        else if (k == QLatin1String("--iso-codes"))
            o.isoDir = v;
        else if (k == QLatin1String("--locale"))
            o.localeDir = v;
        else if (k == QLatin1String("--out"))
            o.outDir = v;
        else
            return false;
    }
    return !o.schemaFile.isEmpty() && !o.seedDir.isEmpty() && !o.isoDir.isEmpty() && !o.localeDir.isEmpty()
           && !o.outDir.isEmpty();
}

} // namespace

// Exit codes: 2 for a bad command line, 1 for any Failure, 0 when every database is built.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options opt;
    if (!parseOptions(app.arguments(), opt)) {
        std::fputs("usage: tessaly_seeder --schema FILE --seed DIR --iso-codes DIR --locale DIR --out DIR\n", stderr);
        return 2;
    }
    try {
        QFile f(opt.schemaFile);
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("%1: cannot be read").arg(opt.schemaFile));
        QString error;
        // An empty schema is how parsing reports an error; the reason is returned in error.
        const Schema schema = Schema::parse(QString::fromUtf8(f.readAll()), &error);
        if (schema.isEmpty())
            fail(QStringLiteral("%1: %2").arg(opt.schemaFile, error));
        const Sources sources(opt, schema);
        // Builds VNWRK1.DB to VNWRK6.DB, one per kind, then DB.ORG. The first failure stops the
        // run, so databases that were already moved into place stay and the later ones are not
        // built.
        for (int kind = 1; kind <= 6; ++kind)
            seedWorkDatabase(schema, sources, kind, QStringLiteral("%1/DAT/VNWRK%2.DB").arg(opt.outDir).arg(kind));
        seedTransferDatabase(schema, opt.outDir + QStringLiteral("/FRM/DB.ORG"));
    } catch (const Failure &e) {
        std::fprintf(stderr, "tessaly_seeder: %s\n", qPrintable(e.message));
        return 1;
    }
    return 0;
}
