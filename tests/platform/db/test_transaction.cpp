/*
 * Exercises the database Transaction against a small SQLite file reached through the ODBC driver.
 * It covers parsing connection parameters, refusing unsafe paths, the settings of a live
 * connection, value binding, single-row and multi-row reads, commit, rollback and reconnect, kept
 * statements, the dynamic staging area cursor and the read watcher. Each TransactionTest case
 * starts from a fresh file whose table A holds rows 'a' and 'b', registered as data source QXT, so
 * row counts start at 2. Every call is checked both by its return code (0 success, 100 no row, -1
 * error) and by the SQLCode, SQLNRows and SQLErrText fields it leaves on the transaction.
 */
#include "support/dbfiles.h"
#include "support/fixture.h"

#include "platform/datawindow/datastore.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <cstring>
#include <limits>

using namespace dbtest;

namespace {

// Fixture that gives each test a fresh T.DB under the install folder's DAT directory, registered
// by name, plus a helper for one-value reads.
class TransactionTest : public TessalyTest
{
protected:
    void SetUp() override
    {
        // The base SetUp comes first, since the path below is built from env.
        TessalyTest::SetUp();
        file = env->installFolder() + QStringLiteral("/DAT/T.DB");
        // K is the primary key, so a later insert of 'a' fails with a constraint error; B and D
        // stay null in both seeded rows. ASSERT here stops the test before its body if the file
        // cannot be made.
        ASSERT_TRUE(makeDatabase(
            file, "CREATE TABLE A (K VARCHAR(10) NOT NULL PRIMARY KEY, N INTEGER, T VARCHAR(40), B BLOB, D DATE);"
                  "INSERT INTO A (K, N, T) VALUES ('a', 1, '一');"
                  "INSERT INTO A (K, N, T) VALUES ('b', 2, '二');"));
        // The tests connect by the name QXT, which this maps to the file just made.
        registerDataSource(QStringLiteral("QXT"), file);
    }

    // Returns the first column of a single-row select. Because EXPECT is used rather than ASSERT,
    // a failed or empty read still returns: row stays empty and row.value(0) yields an invalid
    // QVariant, while the failure message shows the database's error text.
    QVariant one(Transaction &t, const QString &sql, const QVariantList &params = {})
    {
        QVariantList row;
        EXPECT_EQ(t.selectInto(sql, params, row), 0) << t.SQLErrText.toStdString();
        return row.value(0);
    }

    // Path of the test database, reused by tests that rebuild it with makeDatabase or open it
    // directly through the SQLite C API.
    QString file;
};

} // namespace

// Only a ConnectString that names a DSN parses. Key names match in any case, spaces around '=' are
// allowed and an empty PWD is accepted. A Database key, a bare DSN with no ConnectString, a
// missing DSN and an empty string are all rejected.
TEST(ConnectionText, DBParmParsing)
{
    struct Case
    {
        const char *dbparm;
        bool ok;
        const char *dsn;
        const char *user;
        const char *pwd;
    };
    const Case cases[] = {
        {"ConnectString='DSN=QXWRK;UID=dba;PWD=kqz_2958'", true, "QXWRK", "dba", "kqz_2958"},
        {"connectstring = 'dsn=qxmov;uid=u;pwd='", true, "qxmov", "u", ""},
        {"ConnectString='UID=dba;PWD=x'", false, "", "", ""},
        {"ConnectString='DSN=QXWRK;Database=/etc/passwd'", false, "", "", ""},
        {"DSN=QXWRK", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const Case &c : cases) {
        db::ConnectRequest r;
        QString why;
        EXPECT_EQ(db::parseDBParm(QString::fromUtf8(c.dbparm), r, why), c.ok) << c.dbparm;
        if (c.ok) {
            EXPECT_EQ(r.dsn, QString::fromUtf8(c.dsn));
            EXPECT_EQ(r.user, QString::fromUtf8(c.user));
            EXPECT_EQ(r.password, QString::fromUtf8(c.pwd));
        } else {
            // On rejection the reason text must not contain the password used in the first case,
            // so a reason can be shown without exposing credentials.
            EXPECT_FALSE(why.contains(QLatin1String("kqz"))) << c.dbparm;
        }
    }
}

// Accepts only absolute paths whose characters can sit in a driver connect string. Blanks inside a
// folder name and the punctuation in the fourth case pass. Non-Latin-1 letters, ';', '=', braces,
// a '.dsn' folder, backslashes, a leading blank, a blank before a slash, a newline and the empty
// string are refused.
TEST(ConnectionText, SafeDatabasePaths)
{
    struct Case
    {
        const char *path;
        bool safe;
    };
    const Case cases[] = {
        {"/home/u/tessaly/DAT/VNWRK1.DB", true},
        {"/home/u/my data/DAT/VNWRK1.DB", true},
        {"/home/用户/DAT/VNWRK1.DB", false}, // reaches the driver in Latin-1
        {"/srv/a-b_c+d~e@f,(g)/x.DB", true},
        {"DAT/VNWRK1.DB", false},         // relative
        {"/tmp/a;NoCreat=0/x.DB", false}, // ';' cuts the string
        {"/tmp/a=b/x.DB", false},
        {"/tmp/{x}/x.DB", false},
        {"/tmp/x.dsn/x.DB", false}, // read as a file data source
        {"/tmp/x\\y.DB", false},
        {" /tmp/x.DB", false},
        {"/tmp/x /y.DB", false},
        {"/tmp/x\ny.DB", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(db::isSafeDatabasePath(QString::fromUtf8(c.path)), c.safe) << c.path;
    EXPECT_EQ(db::driverConnectString(QStringLiteral("/d/x.DB"), 5000),
              QStringLiteral("DRIVER=SQLite3;Database=/d/x.DB;NoCreat=1;SyncPragma=FULL;"
                             "JournalMode=DELETE;BigInt=1;StepAPI=1;Timeout=5000"));
}

TEST_F(TransactionTest, LiveConnectionIsHardened)
{
    Transaction t;
    ASSERT_EQ(connect(t, QStringLiteral("QXT")), 0) << t.SQLErrText.toStdString();
    // A connected transaction reports a handle above zero; a failed or closed one reports 0.
    EXPECT_GT(t.DBHandle(), 0);
    EXPECT_EQ(t.databaseFile(), file);
    // trusted_schema must read 0 on the live connection.
    EXPECT_EQ(one(t, QStringLiteral("PRAGMA trusted_schema")).toInt(), 0);
    EXPECT_EQ(one(t, QStringLiteral("PRAGMA synchronous")).toInt(), 2); // FULL
    // Lower-cased before comparing, since only the mode name matters.
    EXPECT_EQ(one(t, QStringLiteral("PRAGMA journal_mode")).toString().toLower(), QStringLiteral("delete"));

    // 2^53+1 is not a double: it comes back exact only as a 64-bit integer.
    const qint64 big = (qint64(1) << 53) + 1;
    // Binds 2^53+1 = 9007199254740993; as a double it would round to 9007199254740992, so reading
    // back the exact value shows the bind stayed a 64-bit integer.
    ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO A (K, N) VALUES (?, ?)"), {QStringLiteral("big"), big}), 0)
        << t.SQLErrText.toStdString();
    EXPECT_EQ(one(t, QStringLiteral("SELECT N FROM A WHERE K = ?"), {QStringLiteral("big")}).toLongLong(), big);
    // Arithmetic inside SQL must also stay integer: the result must be exactly 9007199254740994.
    EXPECT_EQ(one(t, QStringLiteral("SELECT N + 1 FROM A WHERE K = ?"), {QStringLiteral("big")}).toLongLong(), big + 1);

    // Target for blob_export, placed under the test root so the check after the loop can show that
    // no file was written.
    const QString outside = env->root() + QStringLiteral("/written.bin");
    // The driver defines these functions, so "not authorized" (rather than "no
    // such function") shows the hardening refused them; "[SQLite]" is how the
    // ODBC driver marks its messages.
    struct Refusal
    {
        QString sql;
        const char *why;
    };
    const Refusal refused[] = {
        {QStringLiteral("SELECT blob_export(X'41', '%1')").arg(outside), "not authorized to use function: blob_export"},
        {QStringLiteral("SELECT blob_import('/etc/passwd')"), "not authorized to use function: blob_import"},
        {QStringLiteral("SELECT load_extension('/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so')"),
         "not authorized to use function: load_extension"},
        {QStringLiteral("ATTACH DATABASE '%1' AS other").arg(env->root() + QStringLiteral("/other.db")),
         "not authorized"},
        // Defensive mode: the schema cannot be written even when asked for.
        {QStringLiteral("UPDATE sqlite_master SET sql = 'x' WHERE name = 'A'"), "may not be modified"},
    };
    // Confirms the transaction really goes through QODBC, so the "[SQLite]" prefix checked below
    // comes from that driver.
    EXPECT_EQ(t.database().driverName(), QStringLiteral("QODBC"));
    // Asks for a writable schema first, with the result ignored. The sqlite_master update must
    // still be refused, so the refusal does not depend on writable_schema being off.
    t.executeImmediate(QStringLiteral("PRAGMA writable_schema = 1"));
    for (const Refusal &r : refused) {
        QVariantList row;
        // SELECTs go through selectInto, and ATTACH and UPDATE through executeImmediate, so both
        // paths are shown to pass on the refusal as -1 with the driver's text.
        const qint64 rc =
            r.sql.startsWith(QLatin1String("SELECT")) ? t.selectInto(r.sql, {}, row) : t.executeImmediate(r.sql);
        EXPECT_EQ(rc, -1) << r.sql.toStdString();
        EXPECT_TRUE(t.SQLErrText.startsWith(QLatin1String("[SQLite]"))) << t.SQLErrText.toStdString();
        EXPECT_TRUE(t.SQLErrText.contains(QLatin1String(r.why)))
            << r.sql.toStdString() << " -> " << t.SQLErrText.toStdString();
    }
    // Neither the export target nor the ATTACH file may exist after the refusals.
    EXPECT_FALSE(QFile::exists(outside));
    EXPECT_FALSE(QFile::exists(env->root() + QStringLiteral("/other.db")));
    // The connection still works after the refusals.
    EXPECT_EQ(one(t, QStringLiteral("SELECT COUNT(*) FROM A")).toInt(), 3);
}

// Each failed connect leaves the transaction fully unconnected, and neither the failure nor the
// path text creates a file in DAT.
TEST_F(TransactionTest, MissingOrUnsafeFileIsAFailedConnectionAndNoFileAppears)
{
    // NONE.DB does not exist, so only NoCreat=1 keeps the driver from creating it.
    const QString missing = env->installFolder() + QStringLiteral("/DAT/NONE.DB");
    // If the path were cut at its ';', the driver would see the file ".../DAT/a" with NoCreat=0
    // and might create it; the check after the loop shows it does not exist.
    const QString cut = env->installFolder() + QStringLiteral("/DAT/a");
    struct Case
    {
        const char *dsn;
        QString file;
    };
    // The three ways to fail: a missing file, a path carrying connect-string syntax, and a
    // relative path.
    const Case cases[] = {
        {"MISSING", missing},
        {"CUT", cut + QStringLiteral(";NoCreat=0;x=/y.DB")},
        {"RELATIVE", QStringLiteral("DAT/T.DB")},
    };
    for (const Case &c : cases) {
        registerDataSource(QString::fromLatin1(c.dsn), c.file);
        Transaction t;
        // Every case must fail with -1, and SQLCode, the handle and the QSqlDatabase must all show
        // no connection.
        EXPECT_EQ(connect(t, QString::fromLatin1(c.dsn)), -1) << c.dsn;
        EXPECT_EQ(t.SQLCode, -1);
        EXPECT_EQ(t.DBHandle(), 0);
        EXPECT_FALSE(t.database().isOpen());
        // Failure text must not carry the password string from the parsing test.
        EXPECT_FALSE(t.SQLErrText.contains(QLatin1String("kqz_2958")));
    }
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QFile::exists(cut));
    // DAT must still hold only the fixture's T.DB afterwards, with no file created by any attempt.
    EXPECT_EQ(QDir(env->installFolder() + QStringLiteral("/DAT")).entryList(QDir::Files),
              QStringList{QStringLiteral("T.DB")});

    Transaction t;
    // A data source name that was never registered fails to connect.
    EXPECT_EQ(connect(t, QStringLiteral("NOTREGISTERED")), -1);
    // DBMS ODBC with a bare DSN= parameter is refused, just as parseDBParm rejects a DBParm with
    // no ConnectString.
    t.DBMS = QStringLiteral("ODBC");
    t.DBParm = QStringLiteral("DSN=QXT");
    EXPECT_EQ(t.connect(), -1);
    // With an unknown DBMS name, even a valid connect string for QXT is refused.
    t.DBMS = QStringLiteral("SYC");
    t.DBParm = connectString(QStringLiteral("QXT"));
    EXPECT_EQ(t.connect(), -1);
    // Statements on an unconnected transaction fail; disconnecting it is no error.
    EXPECT_EQ(t.executeImmediate(QStringLiteral("SELECT 1")), -1);
    EXPECT_EQ(t.commit(), -1);
    EXPECT_EQ(t.disconnect(), 0);
}

// Every value goes in as a bound parameter, so quotes, semicolons and binary data reach the table
// unchanged and come back with their own types.
TEST_F(TransactionTest, StaticStatementsBindEveryValue)
{
    Transaction t;
    ASSERT_EQ(connect(t, QStringLiteral("QXT")), 0) << t.SQLErrText.toStdString();
    // The length 7 is given explicitly so the leading zero byte does not end the array.
    QByteArray blob("\x00\x01\xff zip", 7);
    // If this were pasted into the SQL text, the quote and ';' would break the statement; bound,
    // it must read back unchanged and table A must survive.
    const QString tricky = QStringLiteral("O'Brien; DROP TABLE A; -- 汉字");
    // A default QVariant binds SQL NULL into N, which reads back as null below.
    ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO A (K, N, T, B, D) VALUES (?, ?, ?, ?, ?)"),
                        {QStringLiteral("c"), QVariant(), tricky, blob, QDate(2004, 3, 9)}),
              0)
        << t.SQLErrText.toStdString();
    // SQLNRows holds the number of rows the statement touched.
    EXPECT_EQ(t.SQLNRows, 1);

    QVariantList row;
    ASSERT_EQ(t.selectInto(QStringLiteral("SELECT N, T, B, D FROM A WHERE K = ?"), {QStringLiteral("c")}, row), 0);
    ASSERT_EQ(row.size(), 4);
    EXPECT_TRUE(row[0].isNull());
    EXPECT_EQ(row[1].toString(), tricky);
    EXPECT_EQ(row[2].toByteArray(), blob);
    EXPECT_EQ(row[3].toDate(), QDate(2004, 3, 9));
    // The date is stored as text in the form 2004-03-09, not as a number.
    EXPECT_EQ(one(t, QStringLiteral("SELECT typeof(D) || ':' || D FROM A WHERE K = 'c'")).toString(),
              QStringLiteral("text:2004-03-09"));
    // A seeded non-ASCII value reads back unchanged through the driver.
    EXPECT_EQ(one(t, QStringLiteral("SELECT T FROM A WHERE K = 'a'")).toString(), QStringLiteral("一"));

    // No row: 100, and the host variables keep their values.
    row = {QStringLiteral("kept")};
    // With no matching row the call returns 100 and leaves row untouched.
    EXPECT_EQ(t.selectInto(QStringLiteral("SELECT T FROM A WHERE K = ?"), {QStringLiteral("none")}, row), 100);
    EXPECT_EQ(row, QVariantList{QStringLiteral("kept")});
    // More than one row for a singleton select is an error.
    EXPECT_EQ(t.selectInto(QStringLiteral("SELECT T FROM A"), {}, row), -1);
    // Errors carry the database's code and text.
    EXPECT_EQ(t.execute(QStringLiteral("INSERT INTO A (K) VALUES (?)"), {QStringLiteral("a")}), -1);
    EXPECT_FALSE(t.SQLErrText.isEmpty());
    // A missing table is also -1.
    EXPECT_EQ(t.execute(QStringLiteral("INSERT INTO NOSUCH VALUES (1)")), -1);
    // Both seeded rows match, so SQLNRows is 2.
    EXPECT_EQ(t.execute(QStringLiteral("UPDATE A SET N = N + 10 WHERE K IN ('a', 'b')")), 0);
    EXPECT_EQ(t.SQLNRows, 2);
    EXPECT_EQ(t.commit(), 0);
}

// The multi-row read sets the fields as the single-row read does.
TEST_F(TransactionTest, MultiRowRead)
{
    Transaction t;
    ASSERT_EQ(connect(t, QStringLiteral("QXT")), 0);
    struct Case
    {
        const char *sql;
        QVariantList params;
        qint64 code;
        QStringList keys;
    };
    // One case each for several rows in order, one row by a bound value, no row (100) and an error
    // (-1) from an unknown column.
    const Case cases[] = {
        {"SELECT K, N FROM A ORDER BY K", {}, 0, {QStringLiteral("a"), QStringLiteral("b")}},
        {"SELECT K, N FROM A WHERE N = ?", {2}, 0, {QStringLiteral("b")}},
        {"SELECT K, N FROM A WHERE N > ?", {5}, 100, {}},
        {"SELECT K, nosuch FROM A", {}, -1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        // rows starts with a stale entry, so each case shows that selectRows replaces the list
        // rather than appending, and empties it on 100 and on -1.
        QList<QVariantList> rows{{QStringLiteral("stale")}};
        EXPECT_EQ(t.selectRows(QString::fromLatin1(c.sql), c.params, rows), c.code);
        EXPECT_EQ(t.SQLCode, c.code);
        // SQLNRows equals the number of rows returned: 0 both for no row and for an error.
        EXPECT_EQ(t.SQLNRows, c.keys.size());
        // Error text is empty unless the code is -1, and then it names the unknown column.
        EXPECT_EQ(t.SQLErrText.isEmpty(), c.code != -1);
        EXPECT_EQ(t.SQLErrText.contains(QLatin1String("nosuch")), c.code == -1) << t.SQLErrText.toStdString();
        QStringList keys;
        for (const QVariantList &row : rows) {
            EXPECT_EQ(row.size(), 2);
            keys << row.value(0).toString();
        }
        EXPECT_EQ(keys, c.keys);
    }
    // The numbers come as numbers, as from the single-row read.
    QList<QVariantList> rows;
    ASSERT_EQ(t.selectRows(QStringLiteral("SELECT N FROM A ORDER BY N"), {}, rows), 0);
    // Ordered by N, the second row is b's value, 2.
    EXPECT_EQ(rows.at(1).value(0).toLongLong(), 2);
    // The whole QVariant must match the single-row read, so the type matches as well as the
    // number.
    EXPECT_EQ(rows.at(1).value(0), one(t, QStringLiteral("SELECT N FROM A WHERE K = 'b'")));
}

TEST_F(TransactionTest, CommitRollbackAndDisconnect)
{
    Transaction t;
    ASSERT_EQ(connect(t, QStringLiteral("QXT")), 0);
    // Counts rows on the same connection, so uncommitted inserts are included.
    const auto count = [&] { return one(t, QStringLiteral("SELECT COUNT(*) FROM A")).toInt(); };

    ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO A (K) VALUES ('r')")), 0);
    EXPECT_EQ(t.rollback(), 0);
    // The rollback removed 'r', leaving a and b.
    EXPECT_EQ(count(), 2);

    ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO A (K) VALUES ('c')")), 0);
    EXPECT_EQ(t.commit(), 0);
    // Work left uncommitted is rolled back by DISCONNECT, never committed.
    ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO A (K) VALUES ('d')")), 0);
    // 'd' is left uncommitted, so after the reconnect the count of 3 (a, b, c) shows DISCONNECT
    // undid it.
    EXPECT_EQ(t.disconnect(), 0);
    EXPECT_EQ(t.DBHandle(), 0);
    // connect() with no argument reuses the DBMS and DBParm that the first connect left on the
    // transaction.
    ASSERT_EQ(t.connect(), 0);
    EXPECT_EQ(count(), 3);

    // AutoCommit on: each statement stands alone.
    t.AutoCommit = true;
    ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO A (K) VALUES ('e')")), 0);
    // With AutoCommit on, 'e' is already committed when the connection closes, so it survives and
    // the count becomes 4.
    EXPECT_EQ(t.disconnect(), 0);
    t.AutoCommit = false;
    ASSERT_EQ(t.connect(), 0);
    EXPECT_EQ(count(), 4);
}

TEST_F(TransactionTest, FailedCommitReconnects)
{
    Transaction t;
    // A short lock wait makes the blocked COMMIT fail quickly instead of holding up the test.
    t.lockTimeoutMs = 200;
    ASSERT_EQ(connect(t, QStringLiteral("QXT")), 0);
    ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO A (K) VALUES ('x')")), 0);

    // Another connection reads inside a transaction: the COMMIT cannot get its
    // exclusive lock and fails when the lock wait runs out.
    sqlite3 *reader = nullptr;
    // A second, read-only connection opened directly through the SQLite C API, bypassing the
    // Transaction.
    ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // The open read transaction keeps a shared lock until its COMMIT, so t cannot take the
    // exclusive lock it needs to commit.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT COUNT(*) FROM A;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(t.commit(), -1);
    EXPECT_FALSE(t.SQLErrText.isEmpty());
    // Releases the lock and closes the reader before the checks that follow.
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);

    // Connected again, the failed work undone, and the connection usable.
    EXPECT_GT(t.DBHandle(), 0);
    // The row inserted before the failed commit is gone, so the failure undid that work.
    EXPECT_EQ(one(t, QStringLiteral("SELECT COUNT(*) FROM A WHERE K = 'x'")).toInt(), 0);
    ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO A (K) VALUES ('y')")), 0);
    EXPECT_EQ(t.commit(), 0) << t.SQLErrText.toStdString();
    // Three rows: a, b and the newly committed y.
    EXPECT_EQ(one(t, QStringLiteral("SELECT COUNT(*) FROM A")).toInt(), 3);
}

TEST_F(TransactionTest, WideningAColumnIsNoError)
{
    Transaction t;
    ASSERT_EQ(connect(t, QStringLiteral("QXT")), 0);
    struct Case
    {
        const char *sql;
        qint64 code;
    };
    // MODIFY on an existing column returns 0 whatever the case, spacing or closing semicolon; an
    // unknown column or table gives -1.
    const Case cases[] = {
        {"alter table a modify t varchar(256)", 0},      {"ALTER TABLE A MODIFY T VARCHAR ( 80 ) ", 0},
        {"alter table a modify n numeric(10,2);", 0},    {"alter table a modify nosuch varchar(10)", -1},
        {"alter table nosuch modify t varchar(10)", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(t.executeImmediate(QString::fromLatin1(c.sql)), c.code) << c.sql << " " << t.SQLErrText.toStdString();
    // Nothing changed, and the table still takes its rows.
    EXPECT_EQ(one(t, QStringLiteral("SELECT COUNT(*) FROM A")).toInt(), 2);
    // The MODIFY statements leave nothing that stops a commit.
    EXPECT_EQ(t.commit(), 0);
}

TEST_F(TransactionTest, DynamicCursorOfTheStagingArea)
{
    Transaction t;
    ASSERT_EQ(connect(t, QStringLiteral("QXT")), 0);
    DynamicStagingArea sa;
    // The statement keeps its ? placeholder; the value is supplied only at open.
    ASSERT_EQ(sa.prepare(QStringLiteral("SELECT K, N FROM A WHERE N >= ? ORDER BY K"), &t), 0);
    // Binding 1 lets both seeded rows through (N is 1 and 2).
    ASSERT_EQ(sa.open({1}), 0);
    QVariantList row;
    QStringList keys;
    // fetch returns 0 for each row and then a non-zero code, leaving 100 in t.SQLCode once the
    // rows run out.
    while (sa.fetch(row) == 0)
        keys << row.value(0).toString();
    EXPECT_EQ(t.SQLCode, 100);
    EXPECT_EQ(keys, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(sa.close(), 0);
    // Invalid SQL fails at prepare and sets the transaction's SQLCode to -1.
    EXPECT_EQ(sa.prepare(QStringLiteral("SELECT FROM WHERE"), &t), -1);
    EXPECT_EQ(t.SQLCode, -1);
}

TEST_F(TransactionTest, ReachesAFileUnderAFolderWithBlanks)
{
    // The blank in "my data" is one of the characters isSafeDatabasePath accepts, so this path
    // must reach the driver intact.
    const QString folder = env->root() + QStringLiteral("/my data/DAT");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString other = folder + QStringLiteral("/VNWRK2.DB");
    ASSERT_TRUE(makeDatabase(other, "CREATE TABLE Z (K VARCHAR(4) NOT NULL PRIMARY KEY); INSERT INTO Z VALUES ('z');"));
    registerDataSource(QStringLiteral("QXZ"), other);
    Transaction t;
    ASSERT_EQ(connect(t, QStringLiteral("QXZ")), 0) << t.SQLErrText.toStdString();
    EXPECT_EQ(one(t, QStringLiteral("SELECT K FROM Z")).toString(), QStringLiteral("z"));
}

// Statements open while a transaction writes and ends, and the locks that
// reads leave behind: a cursor partly fetched reads on across a write and a
// COMMIT or ROLLBACK on its own connection, and a finished read never keeps
// another connection from writing.
TEST_F(TransactionTest, OpenCursorsSurviveTheirTransactionAndReadsLeaveNoLock)
{
    // Fifty rows, so a cursor that has read only row 1 still has 49 to go when the transaction
    // ends.
    QString script = QStringLiteral("CREATE TABLE R (ID INTEGER PRIMARY KEY, V VARCHAR(10));");
    for (int i = 1; i <= 50; ++i)
        script += QStringLiteral("INSERT INTO R VALUES (%1, 'v');").arg(i);
    ASSERT_TRUE(makeDatabase(file, script.toUtf8().constData()));
    // b has a 300 ms lock wait, so a lock left behind by a shows up as a failed write rather than
    // a long wait.
    Transaction a, b;
    b.lockTimeoutMs = 300;
    ASSERT_EQ(connect(a, QStringLiteral("QXT")), 0) << a.SQLErrText.toStdString();
    ASSERT_EQ(connect(b, QStringLiteral("QXT")), 0) << b.SQLErrText.toStdString();

    // Runs once ending a's transaction with COMMIT and once with ROLLBACK.
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        DynamicStagingArea sa;
        ASSERT_EQ(sa.prepare(QStringLiteral("SELECT ID FROM R ORDER BY ID"), &a), 0);
        ASSERT_EQ(sa.open(), 0) << a.SQLErrText.toStdString();
        QVariantList row;
        // Exactly one row is read before the write, so the cursor is still open in the middle of
        // its result.
        ASSERT_EQ(sa.fetch(row), 0);
        EXPECT_EQ(row.value(0).toInt(), 1);
        // Writes row 50, which the cursor has not yet reached, on the same connection as the
        // cursor.
        EXPECT_EQ(a.execute(QStringLiteral("UPDATE R SET V = ? WHERE ID = ?"), {QStringLiteral("w"), 50}), 0)
            << a.SQLErrText.toStdString();
        EXPECT_EQ(commit ? a.commit() : a.rollback(), 0) << a.SQLErrText.toStdString();
        // Starts at 1 for the row already read; all 50 must arrive after the COMMIT or ROLLBACK.
        int fetched = 1;
        while (sa.fetch(row) == 0)
            ++fetched;
        EXPECT_EQ(fetched, 50) << a.SQLErrText.toStdString();
        EXPECT_EQ(a.SQLCode, 100);
        sa.close();
    }

    // A read run to its end (as Retrieve reads) leaves no lock behind.
    {
        // A forward-only QSqlQuery read to its end and then finished.
        QSqlQuery q(a.database());
        q.setForwardOnly(true);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT ID, V FROM R")));
        int n = 0;
        while (q.next())
            ++n;
        EXPECT_EQ(n, 50);
        q.finish();
    }
    // Ends a's transaction so that only a lock left by the finished read could block b.
    ASSERT_EQ(a.commit(), 0);
    // Succeeds within b's 300 ms only if a holds no lock on the file.
    EXPECT_EQ(b.execute(QStringLiteral("UPDATE R SET V = ? WHERE ID = ?"), {QStringLiteral("b"), 2}), 0)
        << b.SQLErrText.toStdString();
    EXPECT_EQ(b.commit(), 0) << b.SQLErrText.toStdString();
    // a reads b's committed value, so the two connections share the same file.
    EXPECT_EQ(one(a, QStringLiteral("SELECT V FROM R WHERE ID = 2")).toString(), QStringLiteral("b"));
    a.disconnect();
    b.disconnect();
}

// REAL values come back as the file holds them (the driver alone gives 15
// digits) through every road that reads: one row, a cursor and a DataStore.
// Other columns keep their own types; order, duplicate names and a closing
// semicolon survive the wrapping.
TEST_F(TransactionTest, RealsAreReadAsStored)
{
    // Edge values for a double: 2^53 and 2^53-1, fractions with no short decimal form, a large
    // value with a fraction, an extreme negative, the largest value, the smallest denormal and
    // zero. Printed with 15 digits, several of them would not read back as the same double.
    const double values[] = {9007199254740992.0,
                             9007199254740991.0,
                             0.1,
                             1.0 / 3,
                             123456789012.25,
                             -1e300,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(),
                             0.0};
    // Rebuilds the file with R: FLOAT V beside a text column S, so a number-looking string can be
    // checked to stay a string.
    ASSERT_TRUE(makeDatabase(file, "CREATE TABLE R (K INTEGER NOT NULL PRIMARY KEY, V FLOAT, S VARCHAR(20));"));
    Transaction t;
    ASSERT_EQ(connect(t, QStringLiteral("QXT")), 0);
    int k = 0;
    for (double v : values)
        ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO R (K, V, S) VALUES (?, ?, '0.10')"), {++k, v}), 0);
    // Row 10 has a null V, so the later reads must pass a null through.
    ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO R (K, V, S) VALUES (?, NULL, NULL)"), {++k}), 0);
    ASSERT_EQ(t.commit(), 0);

    // Requires a Double variant with exactly the same bytes as the stored value, so any rounding
    // fails the check, and so does a change to the sign of zero.
    auto same = [](const QVariant &got, double want) {
        return got.typeId() == QMetaType::Double && std::memcmp(&want, got.constData(), sizeof want) == 0;
    };
    for (int i = 0; i < int(std::size(values)); ++i) {
        SCOPED_TRACE(values[i]);
        QVariantList row;
        // Names V twice and ends in ';', so both duplicate columns and the closing semicolon must
        // survive whatever wrapping the read applies.
        ASSERT_EQ(t.selectInto(QStringLiteral("SELECT K, V, S, V FROM R WHERE K = ?;"), {i + 1}, row), 0)
            << t.SQLErrText.toStdString();
        ASSERT_EQ(row.size(), 4);
        EXPECT_EQ(row[0].toInt(), i + 1);
        EXPECT_TRUE(same(row[1], values[i])) << row[1].toString().toStdString();
        // '0.10' must stay the string "0.10", not turn into the number 0.1.
        EXPECT_EQ(row[2], QVariant(QStringLiteral("0.10")));
        EXPECT_TRUE(same(row[3], values[i]));
    }
    QVariantList row;
    ASSERT_EQ(t.selectInto(QStringLiteral("SELECT V FROM R WHERE V IS NULL"), {}, row), 0);
    EXPECT_TRUE(row.value(0).isNull());

    DynamicStagingArea sa;
    // Descending by K over the nine non-null rows, so the cursor yields K = 9 down to 1.
    ASSERT_EQ(sa.prepare(QStringLiteral("SELECT V, K FROM R WHERE V IS NOT NULL ORDER BY K DESC"), &t), 0);
    ASSERT_EQ(sa.open({}), 0);
    // Counts down from 9; reaching 0 shows every row arrived once and in order.
    int expected = int(std::size(values));
    while (sa.fetch(row) == 0) {
        ASSERT_GE(expected, 1);
        EXPECT_EQ(row.value(1).toInt(), expected);
        EXPECT_TRUE(same(row.value(0), values[expected - 1])) << row.value(0).toString().toStdString();
        --expected;
    }
    EXPECT_EQ(expected, 0);
    sa.close();

    dw::DataStore ds;
    ds.setDefinition(
        dw::Definition::fromJson(QByteArrayLiteral(R"({"name":"d_r","select":"SELECT R.K, R.V FROM R ORDER BY R.K",
        "columns":[{"name":"k","dbname":"r.k","type":"long","key":true},{"name":"v","dbname":"r.v","type":"number"}]})")));
    ds.setTransObject(&t);
    // retrieve returns the row count: nine values plus the null row makes 10.
    ASSERT_EQ(ds.retrieve(), int(std::size(values)) + 1);
    for (int i = 0; i < int(std::size(values)); ++i)
        EXPECT_TRUE(same(ds.getItem(i + 1, QStringLiteral("v")), values[i])) << i;
    // Row 1 holds 2^53, which must print in full as 9007199254740992 rather than in exponent form.
    EXPECT_EQ(ds.getItemString(1, QStringLiteral("v")), QStringLiteral("9007199254740992"));
    // Row 5 must keep its two decimals as 123456789012.25.
    EXPECT_EQ(ds.getItemString(5, QStringLiteral("v")), QStringLiteral("123456789012.25"));
}

// The staging area keeps its statements on the connection (the code look-ups
// run the same few texts at every row change): a text run again binds its new
// values and still reads REAL columns exactly, and two cursors open on the
// same text at once each read their own rows.
TEST_F(TransactionTest, TheStagingAreaReadsAgainThroughItsKeptStatement)
{
    ASSERT_TRUE(makeDatabase(file, "CREATE TABLE R (K INTEGER NOT NULL PRIMARY KEY, V FLOAT);"
                                   "INSERT INTO R VALUES (1, 9007199254740992.0);"
                                   "INSERT INTO R VALUES (2, 0.1);"
                                   "INSERT INTO R VALUES (3, 123456789012.25);"));
    Transaction t;
    ASSERT_EQ(connect(t, QStringLiteral("QXT")), 0);
    const QString sql = QStringLiteral("SELECT K, V FROM R WHERE K >= ? ORDER BY K");
    // Prepares, opens with from as the lower bound for K, and formats each row as K=V with V at 17
    // significant digits, so 0.1 shows as 0.10000000000000001 and any rounding would show.
    const auto read = [&](DynamicStagingArea &sa, int from) {
        QStringList out;
        EXPECT_EQ(sa.prepare(sql, &t), 0) << t.SQLErrText.toStdString();
        EXPECT_EQ(sa.open({from}), 0) << t.SQLErrText.toStdString();
        QVariantList row;
        while (sa.fetch(row) == 0)
            out << row.value(0).toString() + QLatin1Char('=') + QString::number(row.value(1).toDouble(), 'g', 17);
        EXPECT_EQ(t.SQLCode, 100);
        sa.close();
        return out;
    };
    const QStringList all{QStringLiteral("1=9007199254740992"), QStringLiteral("2=0.10000000000000001"),
                          QStringLiteral("3=123456789012.25")};
    DynamicStagingArea sa;
    // Running the same text with 1, then 2, then 1 again shows that each open binds its own value
    // to the kept statement.
    EXPECT_EQ(read(sa, 1), all);
    EXPECT_EQ(read(sa, 2), all.mid(1));
    EXPECT_EQ(read(sa, 1), all);

    // Two cursors on the one text, their fetches interleaved.
    DynamicStagingArea other;
    ASSERT_EQ(sa.prepare(sql, &t), 0);
    ASSERT_EQ(sa.open({1}), 0);
    QVariantList row;
    ASSERT_EQ(sa.fetch(row), 0);
    EXPECT_EQ(row.value(0).toInt(), 1);
    // other reads K >= 3 to its end while sa is held at row 1; sa must then continue with rows 2
    // and 3.
    EXPECT_EQ(read(other, 3), all.mid(2));
    QStringList rest;
    while (sa.fetch(row) == 0)
        rest << row.value(0).toString();
    EXPECT_EQ(rest, (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    sa.close();

    // A table made again with other columns: the text is prepared anew.
    ASSERT_EQ(t.executeImmediate(QStringLiteral("DROP TABLE R")), 0);
    ASSERT_EQ(t.executeImmediate(QStringLiteral("CREATE TABLE R (X VARCHAR(4), K INTEGER, V VARCHAR(9))")), 0);
    ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO R VALUES ('x', 5, '0.5')")), 0);
    // The read now picks up the new columns: K is 5 and the text '0.5' converts to 0.5, giving
    // "5=0.5".
    EXPECT_EQ(read(sa, 1), (QStringList{QStringLiteral("5=0.5")}));
}

// A kept statement runs again with other values; one that failed is
// prepared anew, and a rollback leaves nothing of it behind.
TEST_F(TransactionTest, AKeptStatementRunsAgainWithOtherValues)
{
    Transaction t;
    ASSERT_EQ(connect(t, QStringLiteral("QXT")), 0);
    const QString insert = QStringLiteral("INSERT INTO A (K, N) VALUES (?, ?)");
    const QString remove = QStringLiteral("DELETE FROM A WHERE K = ?");
    EXPECT_EQ(t.executeKept(insert, {QStringLiteral("c"), 3}), 0) << t.SQLErrText.toStdString();
    // A default QVariant binds NULL into N, which the listing below shows as '-'.
    EXPECT_EQ(t.executeKept(insert, {QStringLiteral("d"), QVariant()}), 0) << t.SQLErrText.toStdString();
    // A key already there: the database's error, then the next value goes in.
    EXPECT_EQ(t.executeKept(insert, {QStringLiteral("a"), 9}), -1);
    EXPECT_FALSE(t.SQLErrText.isEmpty());
    EXPECT_EQ(t.executeKept(insert, {QStringLiteral("e"), 5}), 0) << t.SQLErrText.toStdString();
    EXPECT_EQ(t.executeKept(remove, {QStringLiteral("b")}), 0);
    EXPECT_EQ(t.SQLNRows, 1);
    // A delete that matches nothing is 0 with SQLNRows 0, not 100.
    EXPECT_EQ(t.executeKept(remove, {QStringLiteral("none")}), 0);
    EXPECT_EQ(t.SQLNRows, 0);
    // b was deleted, and c, d and e were added, with d's N null.
    EXPECT_EQ(one(t, QStringLiteral("SELECT group_concat(K || '=' || ifnull(N, '-'), ',') FROM A")).toString(),
              QStringLiteral("a=1,c=3,d=-,e=5"));
    // The rollback undoes the inserts and b's deletion, leaving a and b.
    EXPECT_EQ(t.rollback(), 0);
    // The same kept delete runs again after the rollback and removes a, so b alone is left after
    // the commit.
    EXPECT_EQ(t.executeKept(remove, {QStringLiteral("a")}), 0);
    EXPECT_EQ(t.SQLNRows, 1);
    EXPECT_EQ(t.commit(), 0);
    EXPECT_EQ(one(t, QStringLiteral("SELECT group_concat(K, ',') FROM A")).toString(), QStringLiteral("b"));
    // A missing table fails with -1 on a kept statement too.
    EXPECT_EQ(t.executeKept(QStringLiteral("DELETE FROM NOSUCH WHERE K = ?"), {1}), -1);
}

// A kept read gives every row of its bound values, run after run with other
// values (the import's fingerprint): none is SQLCode 100, the transaction's
// own writes are read, REALs come exact through the kept statement too, a
// failure is -1 and the next read goes on, and a table made again with other
// columns is read with its new ones.
TEST_F(TransactionTest, AKeptReadRunsAgainWithOtherValues)
{
    Transaction t;
    ASSERT_EQ(connect(t, QStringLiteral("QXT")), 0);
    const QString from = QStringLiteral("SELECT K, N, T FROM A WHERE N >= ? ORDER BY K");
    // rows starts with a stale entry so each call shows the list is replaced. SQLNRows must always
    // equal the number of rows returned. Each row is formatted as K=N followed by T.
    const auto keys = [&t](const QString &sql, const QVariantList &params, qint64 code) {
        QList<QVariantList> rows{{QStringLiteral("stale")}};
        EXPECT_EQ(t.selectRowsKept(sql, params, rows), code) << t.SQLErrText.toStdString();
        EXPECT_EQ(t.SQLNRows, rows.size());
        QStringList out;
        for (const QVariantList &row : rows)
            out << row.value(0).toString() + QLatin1Char('=') + row.value(1).toString() + row.value(2).toString();
        return out;
    };
    EXPECT_EQ(keys(from, {1}, 0), (QStringList{QStringLiteral("a=1一"), QStringLiteral("b=2二")}));
    EXPECT_EQ(keys(from, {2}, 0), QStringList{QStringLiteral("b=2二")});
    // No row matches N >= 9: code 100 and an empty list.
    EXPECT_EQ(keys(from, {9}, 100), QStringList());
    ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO A (K, N, T) VALUES ('c', 3, '三')")), 0);
    // The uncommitted insert of c is visible to the kept read on the same transaction.
    EXPECT_EQ(keys(from, {3}, 0), QStringList{QStringLiteral("c=3三")});
    // An unknown column gives -1 with no rows.
    EXPECT_EQ(keys(QStringLiteral("SELECT K, nosuch FROM A WHERE N = ?"), {1}, -1), QStringList());
    EXPECT_TRUE(t.SQLErrText.contains(QLatin1String("nosuch"))) << t.SQLErrText.toStdString();
    // After the failure the next read goes on and sees a, b and c.
    EXPECT_EQ(keys(from, {1}, 0).size(), 3);

    ASSERT_EQ(t.executeImmediate(QStringLiteral("CREATE TABLE R (K INTEGER NOT NULL PRIMARY KEY, V FLOAT)")), 0);
    ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO R VALUES (1, ?), (2, ?)"), {9007199254740992.0, 0.1}), 0);
    // Keys 1, 2 and then 1 again, so the kept statement rebinds a value it has already run with
    // and must still return the exact double.
    for (const auto &[k, v] : {std::pair{1, 9007199254740992.0}, {2, 0.1}, {1, 9007199254740992.0}}) {
        QList<QVariantList> rows;
        ASSERT_EQ(t.selectRowsKept(QStringLiteral("SELECT V FROM R WHERE K = ?"), {k}, rows), 0);
        EXPECT_EQ(rows.value(0).value(0).typeId(), QMetaType::Double);
        EXPECT_EQ(rows.value(0).value(0).toDouble(), v) << k;
    }

    // A is recreated with its columns in a different order, so a reused statement would read the
    // wrong positions.
    ASSERT_EQ(t.executeImmediate(QStringLiteral("DROP TABLE A")), 0);
    ASSERT_EQ(t.executeImmediate(QStringLiteral("CREATE TABLE A (T VARCHAR(4), N INTEGER, K VARCHAR(4))")), 0);
    ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO A VALUES ('x', 5, 'k')")), 0);
    // K is now 'k', N is 5 and T is 'x', giving "k=5x".
    EXPECT_EQ(keys(from, {1}, 0), QStringList{QStringLiteral("k=5x")});
}

// A watcher hears every read with its values (the static SELECTs, the dynamic
// cursor's), and nothing that writes; cleared, it hears nothing more.
TEST_F(TransactionTest, AReadWatcherHearsEveryReadAndNoWrite)
{
    Transaction t;
    ASSERT_EQ(connect(t, QStringLiteral("QXT")), 0);
    QList<QPair<QString, QVariantList>> heard;
    // The watcher appends every read it is told about, so the list below shows both their order
    // and their bound values.
    db::setReadWatcher([&heard](const QString &sql, const QVariantList &params) { heard.append({sql, params}); });
    const QString byKey = QStringLiteral("SELECT N FROM A WHERE K = ?");
    EXPECT_EQ(one(t, byKey, {QStringLiteral("b")}).toInt(), 2);
    QList<QVariantList> rows;
    EXPECT_EQ(t.selectRows(QStringLiteral("SELECT K FROM A"), {}, rows), 0);
    DynamicStagingArea sa;
    // The cursor is opened with "a" but never fetched; its single entry carries "a", a value only
    // open supplies.
    ASSERT_EQ(sa.prepare(byKey, &t), 0);
    ASSERT_EQ(sa.open({QStringLiteral("a")}), 0);
    sa.close();
    // An UPDATE must not reach the watcher.
    EXPECT_EQ(t.execute(QStringLiteral("UPDATE A SET N = ? WHERE K = ?"), {3, QStringLiteral("a")}), 0);
    // Clearing the watcher means the next read is not recorded.
    db::setReadWatcher({});
    one(t, byKey, {QStringLiteral("a")});
    EXPECT_EQ(heard, (QList<QPair<QString, QVariantList>>{{byKey, {QStringLiteral("b")}},
                                                          {QStringLiteral("SELECT K FROM A"), {}},
                                                          {byKey, {QStringLiteral("a")}}}));
}
