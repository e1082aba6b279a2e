/*
 * Turns a transaction's DBParm into an ODBC driver connection. parseDBParm reads the data source,
 * user and password from a ConnectString. resolveDataSource looks up the database file that the
 * data source is registered with. isSafeDatabasePath and isSafeCredential screen values before
 * they go into the unquoted connection string, and driverConnectString then assembles that string.
 */
#include "platform/db/connection.h"

#include "platform/registry/registry.h"

#include <QDir>
#include <QRegularExpression>

namespace db {

bool parseDBParm(const QString &dbparm, ConnectRequest &out, QString &errorText)
{
    // Reset first so a failed parse leaves no fields from an earlier request.
    out = ConnectRequest{};
    // ConnectString='...' (the value is quoted and has no escapes).
    static const QRegularExpression re(QStringLiteral("^\\s*ConnectString\\s*=\\s*'([^']*)'\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(dbparm);
    if (!m.hasMatch()) {
        errorText = QStringLiteral("DBParm holds no ConnectString");
        return false;
    }
    // Empty pieces are skipped, so a trailing ';' is accepted.
    const QStringList parts = m.captured(1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const int eq = part.indexOf(QLatin1Char('='));
        // This refuses both a piece with no '=' and one that starts with '='.
        if (eq <= 0) {
            errorText = QStringLiteral("malformed ConnectString");
            return false;
        }
        // Keys ignore case and blanks, so " uid=" works. A repeated key overwrites the earlier
        // value.
        const QString key = part.left(eq).trimmed().toUpper();
        // Only the data source name is trimmed; blanks in a user id or password are kept as typed.
        const QString value = part.mid(eq + 1);
        if (key == QLatin1String("DSN"))
            out.dsn = value.trimmed();
        else if (key == QLatin1String("UID"))
            out.user = value;
        else if (key == QLatin1String("PWD"))
            out.password = value;
        else {
            // Not named: a password holding ';' would show a piece of itself.
            errorText = QStringLiteral("unsupported ConnectString entry");
            return false;
        }
    }
    if (out.dsn.isEmpty()) {
        errorText = QStringLiteral("ConnectString names no data source");
        return false;
    }
    return true;
}

QString resolveDataSource(const QString &dsn)
{
    QString file;
    if (dsn.isEmpty()
        || registry::get(kOdbcIniKey + QLatin1Char('\\') + dsn.toUpper(), QStringLiteral("DatabaseFile"), file) != 1)
        return {};
    // A registered but null file becomes an empty, non-null text, so the caller can tell it apart
    // from an unregistered source.
    return file.isNull() ? QString(QLatin1String("")) : file;
}

bool isSafeDatabasePath(const QString &path)
{
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/')) || !QDir::isAbsolutePath(path))
        return false;
    if (path.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
        return false;
    // Leading or trailing blanks would be trimmed by the driver, which would then name a different
    // file.
    if (path != path.trimmed())
        return false;
    static const QString extra = QStringLiteral("/._-+~@,() ");
    for (const QChar c : path) {
        // ASCII only: the driver manager hands the string to this narrow driver
        // in Latin-1, so other characters would name a different file.
        if (c.unicode() < 0x80 && c.isLetterOrNumber())
            continue;
        if (extra.contains(c))
            continue;
        return false;
    }
    // A blank right after or before a separator would be trimmed away by the driver.
    return !path.contains(QLatin1String(" /")) && !path.contains(QLatin1String("/ "));
}

bool isSafeCredential(const QString &value)
{
    for (const QChar c : value)
        if (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}') || c.unicode() < 0x20)
            return false;
    return value == value.trimmed();
}

QString driverConnectString(const QString &databaseFile, int lockTimeoutMs)
{
    // The first arg() fills %1 and %2 and the second fills %3. A timeout of 0 or less takes the
    // default, so driverConnectString("/d/a.db", 0) ends in "Timeout=10000".
    return QStringLiteral("DRIVER=%1;Database=%2;NoCreat=1;SyncPragma=FULL;JournalMode=DELETE;"
                          "BigInt=1;StepAPI=1;Timeout=%3")
        .arg(kDriverName, databaseFile)
        .arg(lockTimeoutMs > 0 ? lockTimeoutMs : kDefaultLockTimeoutMs);
}

} // namespace db
