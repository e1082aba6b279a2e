#pragma once
// The checks on a transfer database that arrived in a package, before any of
// it is listed or read: it is opened read-only, must pass quick_check, must
// hold exactly the project tables of the transfer database as real tables
// with their columns and declared types (no views, no triggers, no other
// tables or indexes of its own), every value must be of its column's type and
// width, and every project id must be one that may become a file name.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace db {
class ReadOnlyFile;
} // namespace db

namespace exchange {

struct PackageFindings;

// An empty text when the file is a sound transfer database, else the reason
// (for logs and tests; the user is told that the package is damaged). What
// the check learns on its way is told in *findings: when the fault is one the
// user can be told of by the table and the column (a generated column), the
// column; for a sound file, the project names that are no UTF-8.
QString checkTransferDatabase(const QString &file, PackageFindings *findings = nullptr);

// The packed project document of project id in a checked transfer database
// (table is one of the document tables), read from the file itself (opened
// read-only, as the next routine reads it too): through
// the ODBC driver a blob travels as hex text, which costs many times the
// unpacking. Empty when there is none or it cannot be read; *missing then
// tells the first: the package holds no document of the project (no row, or
// a NULL or empty one).
QByteArray packedDocument(db::ReadOnlyFile &file, const QString &table, const QString &id, bool *missing = nullptr);

// Why a column of a package cannot be kept.
enum class ColumnFault {
    ControlCharacter, // a text holding one, but tab, line feed and carriage return
    InvalidEncoding,  // a text of bytes that are no UTF-8
    Generated,        // it holds what its expression makes, not what the package carries
};

// A column of a transfer table, named as the table definitions name it, and
// what is wrong with it. It keeps its own copies of the names: the check that
// finds it reads the definitions from a list of its own that is gone when the
// message is made.
struct PackageColumn
{
    QString table;  // the table's Chinese name
    QString column; // the column's Chinese name
    ColumnFault fault;
};

// The first column, over the tables the import copies, where a row of
// project id holds a text that no text of the program may keep: a control
// character (the database driver would cut the text at a NUL) or bytes that
// are no UTF-8 (the driver would drop them), and nothing would tell. Read
// from the checked file itself, since the driver shows only what it made of
// the text.
std::optional<PackageColumn> unsavableTextColumn(db::ReadOnlyFile &file, const QString &id);

// The line of a failure message (the import's, a refused package's) that
// names the table and the column by their Chinese names and says what is
// wrong.
QString columnFaultReason(const PackageColumn &where);

// What the check of a transfer database tells beside its verdict.
struct PackageFindings
{
    // The column the user is told of when the package is refused for it.
    std::optional<PackageColumn> column;
    // The project names that are no UTF-8, by project id, as UTF-8 decodes
    // them (U+FFFD for what is none), up to a NUL as the driver reads a text.
    // The driver reads such bytes loosely: it drops some and takes others
    // for Latin-1 ("Aå" for "A" and a lead byte alone).
    QHash<QString, QString> namesNotUtf8;
};

// The text the user sees for a package whose contents fail these checks.
inline const QString kDamagedPackageText = QStringLiteral("项目数据文件已损坏或格式不正确，未导入任何数据！");

} // namespace exchange
