// Benchmark (run by hand; the tests run it quick): a DataStore retrieving 1,000 rows of
// 20 columns and updating 100 changed rows in one transaction, each beside the
// bare driver doing the same reads and writes through Qt SQL; then retrievals
// of 1,000, 10,000 and 100,000 rows with the peak memory of each, every one
// in a fresh process (the program runs itself with --child), through the
// DataStore and bare with the driver's step-by-step reading on and off.
//
//   build/tests/bench_datastore [runs]

#include "bench/quick.h"
#include "support/dbfiles.h"
#include "support/fixture.h"

#include "platform/datawindow/control/dwcontrol.h"
#include "platform/datawindow/datastore.h"
#include "platform/db/transaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Not constant: the larger-retrieval loop in main sets it before each script() call, and the timed
// runs use it as the expected row count and to space the changed rows.
int kRows = 1000;
constexpr int kColumns = 20;
constexpr int kChanged = 100;

// Column 0 (ID) is the key and columns 5, 10 and 15 are long, the rest char(40), matching the
// types script() creates. The select lists all twenty columns in ID order, so the DataStore and
// the bare reads return the same rows in the same order.
QByteArray definition()
{
    QJsonArray cols;
    QStringList names;
    for (int c = 0; c < kColumns; ++c) {
        const QString n = c == 0 ? QStringLiteral("ID") : QStringLiteral("C%1").arg(c);
        names.append(QStringLiteral("T_B.") + n);
        QJsonObject o;
        o.insert(QStringLiteral("name"), n.toLower());
        o.insert(QStringLiteral("dbname"), QStringLiteral("T_B.") + n);
        o.insert(QStringLiteral("type"), c == 0 || c % 5 == 0 ? QStringLiteral("long") : QStringLiteral("char(40)"));
        o.insert(QStringLiteral("key"), c == 0);
        // Grid cells of about 50 by 18 pixels, as the program's grids have.
        o.insert(QStringLiteral("x"), 9 + c * 230);
        o.insert(QStringLiteral("y"), 4);
        o.insert(QStringLiteral("width"), 220);
        o.insert(QStringLiteral("height"), 68);
        cols.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("name"), QStringLiteral("d_bench"));
    root.insert(QStringLiteral("select"), QStringLiteral("SELECT %1 FROM T_B ORDER BY T_B.ID").arg(names.join(u',')));
    root.insert(QStringLiteral("update"), QJsonObject{{QStringLiteral("table"), QStringLiteral("T_B")}});
    root.insert(QStringLiteral("columns"), cols);
    root.insert(QStringLiteral("presentation"), QStringLiteral("grid"));
    return QJsonDocument(root).toJson();
}

// Creates T_B with ID and C1..C19 (C5, C10, C15 integer, the others VARCHAR(40)), then a recursive
// CTE numbers 1..kRows and inserts one row per number.
std::string script()
{
    std::string s = "CREATE TABLE T_B (ID INTEGER PRIMARY KEY";
    for (int c = 1; c < kColumns; ++c)
        s += ", C" + std::to_string(c) + (c % 5 == 0 ? " INTEGER" : " VARCHAR(40)");
    s += "); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kRows)
         + ") INSERT INTO T_B SELECT i";
    for (int c = 1; c < kColumns; ++c)
        s += c % 5 == 0 ? ", i * " + std::to_string(c) : ", '项目名称' || i || '-" + std::to_string(c) + "'";
    s += " FROM n;";
    return s;
}

// Sorts the run times and takes the element at size / 2: the 11th of 21 runs; with an even count
// it is the upper of the two middle values.
double medianMs(int runs, const std::function<void()> &f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// ru_maxrss is the peak over the whole life of the process, in KiB on Linux; this is why each
// large retrieval runs in a child process of its own.
long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The second field of statm is the resident page count, scaled by the page size in KiB. Example:
// 4096-byte pages give a factor of 4, so 2500 pages read as 10000 KiB. Returns 0 if the file
// cannot be read or has fewer than two fields.
long currentKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// One retrieval of the rows of file in this process: "rows ms peak before"
// (KiB): the process's peak resident memory, and what it had just before the
// read.
int child(const QString &mode, const QString &file)
{
    long before = 0;
    double ms = 0;
    int rows = 0;
    // Both "datastore" modes go through the DataStore; every other mode opens a bare QODBC
    // connection, with StepAPI=1 only for "bare-step".
    if (mode.startsWith(QLatin1String("datastore"))) {
        dbtest::registerDataSource(QStringLiteral("QXWRK"), file);
        // Inside a transaction the driver reads the whole result first even
        // with StepAPI; with AutoCommit on it steps.
        Transaction trans;
        trans.DBMS = QStringLiteral("ODBC");
        trans.AutoCommit = mode == QLatin1String("datastore-autocommit");
        trans.DBParm = dbtest::connectString(QStringLiteral("QXWRK"));
        if (trans.connect() != 0)
            return 1;
        dw::DataStore ds;
        ds.setDefinition(dw::Definition::fromJson(definition()));
        ds.setTransObject(&trans);
        // Read after the connection is open and the definition set, so the "before" figure
        // includes connecting but not the read.
        before = currentKiB();
        QElapsedTimer t;
        t.start();
        rows = ds.retrieve();
        ms = t.nsecsElapsed() / 1e6;
    } else {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("bare"));
        db.setDatabaseName(
            QStringLiteral("DRIVER=SQLite3;Database=%1;NoCreat=1;BigInt=1;StepAPI=%2")
                .arg(file, mode == QLatin1String("bare-step") ? QStringLiteral("1") : QStringLiteral("0")));
        if (!db.open())
            return 1;
        // Every row is copied into kept, so the peak covers holding all the rows and not only
        // stepping over them.
        QList<QVariantList> kept;
        before = currentKiB();
        QElapsedTimer t;
        t.start();
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT * FROM T_B ORDER BY ID"));
            while (q.next()) {
                QVariantList r;
                r.reserve(kColumns);
                for (int c = 0; c < kColumns; ++c)
                    r.append(q.value(c));
                kept.append(r);
            }
        }
        ms = t.nsecsElapsed() / 1e6;
        rows = int(kept.size());
    }
    // The parent parses this line: it needs exactly four fields, and the first must equal the size
    // being tested.
    printf("%d %.1f %ld %ld\n", rows, ms, peakKiB(), before);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Child mode: argv[2] is the mode and argv[3] the database file. It needs only a
    // QCoreApplication, because no window is shown.
    if (argc == 4 && qstrcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        TestEnvironment env;
        return child(QString::fromLatin1(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    // The offscreen platform lets the grid control be shown and grabbed without a display, unless
    // the caller has already chosen a platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = benchquick::runs(argc, argv, 21);
    TestEnvironment env;
    const QString file = env.root() + QStringLiteral("/bench.db");
    if (!dbtest::makeDatabase(file, script().c_str()))
        return 1;
    dbtest::registerDataSource(QStringLiteral("QXWRK"), file);
    Transaction trans;
    if (dbtest::connect(trans, QStringLiteral("QXWRK")) != 0) {
        fprintf(stderr, "connect: %s\n", qPrintable(trans.SQLErrText));
        return 1;
    }
    dw::DataStore ds;
    ds.setDefinition(dw::Definition::fromJson(definition()));
    ds.setTransObject(&trans);

    // Each run retrieves all kRows rows again; a different count stops the benchmark instead of
    // timing a failed read.
    const double dsRead = medianMs(runs, [&] {
        if (ds.retrieve() != kRows)
            qFatal("retrieve failed");
    });
    // Runs the DataStore's own SELECT, so both reads execute the same statement.
    const double bareRead = medianMs(runs, [&] {
        QSqlQuery q(trans.database());
        q.setForwardOnly(true);
        q.exec(ds.select());
        QList<QVariantList> rows;
        while (q.next()) {
            QVariantList r;
            r.reserve(kColumns);
            for (int c = 0; c < kColumns; ++c)
                r.append(q.value(c));
            rows.append(r);
        }
        if (rows.size() != kRows)
            qFatal("bare read failed");
    });

    // Retrieve and show: the grid control reads the rows and paints the page of
    // rows it shows.
    dw::DataWindow control;
    control.dataStore()->setDefinition(dw::Definition::fromJson(definition()));
    control.setTransObject(&trans);
    control.resize(1000, 700);
    control.show();
    const double showRead = medianMs(runs, [&] {
        if (control.retrieve() != kRows)
            qFatal("control retrieve failed");
        // Grabbing the viewport makes it paint, so the time covers drawing the visible page as
        // well as reading.
        const QPixmap shot = control.viewport()->grab();
        if (shot.isNull())
            qFatal("nothing painted");
    });

    // Shared by both write series, so every run writes text that the table does not already hold.
    int round = 0;
    // Fills the DataStore once, so the write series has rows to change.
    ds.retrieve();
    const double dsWrite = medianMs(runs, [&] {
        ++round;
        for (int r = 1; r <= kChanged; ++r)
            ds.setItem(r * (kRows / kChanged), 2, QStringLiteral("改%1-%2").arg(round).arg(r));
        // Counts as success only when update returns 1 and commit returns 0; both are inside the
        // timed run.
        if (ds.update() != 1 || trans.commit() != 0)
            qFatal("update failed");
    });
    const double bareWrite = medianMs(runs, [&] {
        ++round;
        QSqlQuery q(trans.database());
        q.prepare(QStringLiteral("UPDATE T_B SET C2 = ? WHERE ID = ?"));
        for (int r = 1; r <= kChanged; ++r) {
            q.bindValue(0, QStringLiteral("改%1-%2").arg(round).arg(r));
            q.bindValue(1, r * (kRows / kChanged));
            if (!q.exec() || q.numRowsAffected() != 1)
                qFatal("bare update failed");
        }
        if (trans.commit() != 0)
            qFatal("bare commit failed");
    });

    printf("median of %d runs, milliseconds\n", runs);
    printf("retrieve %d rows x %d columns: DataStore %.2f  bare Qt SQL %.2f  ratio %.2f\n", kRows, kColumns, dsRead,
           bareRead, dsRead / bareRead);
    printf("retrieve and show %d rows x %d columns (grid control, one page painted): %.2f  ratio to bare read %.2f\n",
           kRows, kColumns, showRead, showRead / bareRead);
    printf("update %d changed rows, one transaction: DataStore %.2f  bare Qt SQL %.2f  ratio %.2f\n", kChanged, dsWrite,
           bareWrite, dsWrite / bareWrite);
    trans.disconnect();

    // Larger retrievals, each in a process of its own so that its peak is its own.
    printf("\n(StepAPI=1 on every connection; bare readers: the same SELECT through Qt SQL, AutoCommit on)\n");
    printf("\n| rows | reader | time (ms) | peak resident (MiB) | resident before the read (MiB) "
           "|\n|---:|---|---:|---:|---:|\n");
    for (const int n : {1000, 10000, 100000}) {
        if (benchquick::on() && n > 1000)
            break;
        kRows = n;
        const QString big = env.root() + QStringLiteral("/bench%1.db").arg(n);
        if (!dbtest::makeDatabase(big, script().c_str()))
            return 1;
        for (const char *mode : {"datastore", "datastore-autocommit", "bare-step", "bare-whole"}) {
            std::vector<double> times;
            QList<QByteArray> last;
            // Runs per mode: one in quick mode, three for 100000 rows, five otherwise.
            for (int r = 0; r < (benchquick::on() ? 1 : n >= 100000 ? 3 : 5); ++r) {
                QProcess p;
                p.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--child"), QString::fromLatin1(mode), big});
                // Waits up to 600000 ms (ten minutes). A child that fails or times out leaves
                // output the check below rejects.
                p.waitForFinished(600000);
                // Only the last run's line survives the loop, so the memory columns come from the
                // final run while the time is the median.
                last = p.readAllStandardOutput().trimmed().split(' ');
                if (last.size() != 4 || last[0].toInt() != n) {
                    fprintf(stderr, "child %s %d failed\n", mode, n);
                    return 1;
                }
                times.push_back(last[1].toDouble());
            }
            std::sort(times.begin(), times.end());
            // Prints the median time and converts the KiB figures to MiB by dividing by 1024.
            printf("| %d | %s | %.1f | %.1f | %.1f |\n", n,
                   qstrcmp(mode, "datastore") == 0              ? "DataStore, in a transaction (AutoCommit off)"
                   : qstrcmp(mode, "datastore-autocommit") == 0 ? "DataStore, AutoCommit on"
                   : qstrcmp(mode, "bare-step") == 0            ? "bare Qt SQL, driver steps"
                                                                : "bare Qt SQL, driver reads whole result first",
                   times[times.size() / 2], last[2].toLong() / 1024.0, last[3].toLong() / 1024.0);
        }
    }
    return 0;
}
