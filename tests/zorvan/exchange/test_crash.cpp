// An import that replaces a project, and an export that replaces a package,
// are killed (SIGKILL) at random points in a child process. After each kill
// the work database passes integrity_check and holds the old project whole
// or the new one whole, each with its own document (once the program's
// recovery of an interrupted import has run, as at the next opening of the
// import window); the package file is the earlier one or a whole new one,
// and the next export to it leaves none of the temporaries the kills left
// beside it.
// The working folders a kill left go with the start's sweep of them.
// ctest runs 50 kills of each; TESSALY_CRASH_KILLS sets another number.

#include "exchangefixture.h"
#include "support/tries.h"

#include "platform/zip/zipcontrol.h"
#include "pubqeld/database/datasources.h"
#include "zorvan/exchange/movcheck.h"
#include "zorvan/exchange/projectexport.h"
#include "zorvan/exchange/projectimport.h"
#include "zorvan/exchange/projectstage.h"
#include "zorvan/exchange/w_export.h"
#include "zorvan/exchange/w_import.h"
#include "zorvan/navigation/leftovers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace exchangetest;

namespace {

int kills()
{
    return triesFromEnvironment("TESSALY_CRASH_KILLS", 50);
}

// Runs work in a forked child; the child writes 'R' when it starts working
// and 'D' when done. Killed after delayUs (or waited for with a negative
// delay); the time from 'R' to the end in microseconds.
qint64 runChild(const std::function<void()> &work, qint64 delayUs)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const char r = 'R';
        if (write(fds[1], &r, 1) != 1)
            _exit(2);
        work();
        const char d = 'D';
        if (write(fds[1], &d, 1) != 1)
            _exit(3);
        _exit(0);
    }
    close(fds[1]);
    char c = 0;
    if (read(fds[0], &c, 1) != 1) {
        close(fds[0]);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    QElapsedTimer t;
    t.start();
    if (delayUs >= 0) {
        usleep(useconds_t(delayUs));
        kill(pid, SIGKILL);
    } else {
        [[maybe_unused]] const ssize_t n = read(fds[0], &c, 1);
    }
    waitpid(pid, nullptr, 0);
    close(fds[0]);
    return t.nsecsElapsed() / 1000;
}

// A child connects the work database on its own; the parent's connection is
// closed around the fork so that no lock or open transaction is shared.
void childConnect(const QString &year)
{
    auto *w = new Transaction;
    if (dbtest::connect(*w, QStringLiteral("QXWRK")) != 0)
        _exit(4);
    gtr_work = w;
    gs_year = year;
    gtr_mov = nullptr;
}

class CrashTest : public ExchangeTest
{
protected:
    QString exportPackage(Installation &inst, const QString &id, const QString &package)
    {
        activate(inst);
        auto *w = windows::open<w_export>();
        w->dw_work->setItem(1, QStringLiteral("xm_checked"), QStringLiteral("1"));
        w->sle_expfile->setText(package);
        w->wf_exportfile();
        delete w;
        return package;
    }
    // The transfer database of a package, unpacked to file.
    bool unpackTo(const QString &package, const QString &folder)
    {
        ZipControl z;
        z.zipfilename = package;
        z.extractdirectory = folder;
        z.extractmembers = {QStringLiteral("VNMOV.DB")};
        z.exactmembers = true;
        return z.extract(0) == 0;
    }
    QString integrity(Transaction *t)
    {
        QVariantList row;
        t->selectInto(QStringLiteral("PRAGMA integrity_check"), {}, row);
        return row.value(0).toString();
    }
    // The working folders a run left: the exchange's and its own in TMPDIR.
    QStringList workFolders(Installation &inst)
    {
        QStringList out;
        const QList<QPair<QString, QString>> places{
            {inst.path(QStringLiteral("/DAT")), QStringLiteral(".export-*")},
            {inst.path(QStringLiteral("/IMP")), QStringLiteral(".package-*")},
            {inst.path(QStringLiteral("/IMP")), QStringLiteral(".project-*")},
            {QDir::tempPath(), QCoreApplication::applicationName() + QStringLiteral("-*")}};
        for (const auto &[folder, pattern] : places)
            out << QDir(folder).entryList({pattern}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        return out;
    }
    // As the next start does; how many runs left a folder is recorded.
    void sweepWorkFolders(Installation &inst, int &left)
    {
        left += workFolders(inst).isEmpty() ? 0 : 1;
        leftovers::removeWorkFolders();
        EXPECT_EQ(workFolders(inst).join(QLatin1Char(' ')).toStdString(), "");
    }
    void setProject(Installation &inst, const QString &id, const QString &name, int variant)
    {
        activate(inst);
        for (const QString &sql : exchange::deleteStatements(inst.year))
            ASSERT_EQ(inst.work->execute(sql, {id}), 0);
        ASSERT_EQ(inst.work->commit(), 0);
        seedProject(inst, id, name, variant);
    }
};

TEST_F(CrashTest, KilledImportLeavesTheOldProjectOrTheNewOneWhole)
{
    const QString id = QStringLiteral("2004001");
    QTemporaryDir movs(env->root() + QStringLiteral("/movs-XXXXXX"));
    const QString oldDir = movs.path() + QStringLiteral("/old"), newDir = movs.path() + QStringLiteral("/new");
    QDir().mkpath(oldDir);
    QDir().mkpath(newDir);

    setProject(a, id, QStringLiteral("旧项目"), 0);
    ASSERT_TRUE(unpackTo(exportPackage(a, id, a.path(QStringLiteral("/EXP/OLD.DAT"))), oldDir));
    const QStringList oldRows = dumpProject(a.work.get(), a.year, id);
    const QByteArray oldDoc = readFile(a.path(QStringLiteral("/DAT/NR") + id + QStringLiteral(".WRD")));
    setProject(a, id, QStringLiteral("新项目"), 1);
    ASSERT_TRUE(unpackTo(exportPackage(a, id, a.path(QStringLiteral("/EXP/NEW.DAT"))), newDir));
    const QStringList newRows = dumpProject(a.work.get(), a.year, id);
    const QByteArray newDoc = readFile(a.path(QStringLiteral("/DAT/NR") + id + QStringLiteral(".WRD")));
    ASSERT_NE(oldRows, newRows);
    ASSERT_NE(oldDoc, newDoc);

    activate(b);
    const QString mov = b.path(QStringLiteral("/DAT/VNMOV.DB"));
    const QString doc = b.path(QStringLiteral("/DAT/NR") + id + QStringLiteral(".WRD"));
    auto place = [&](const QString &dir) {
        QFile::setPermissions(mov, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(mov);
        ASSERT_TRUE(QFile::copy(dir + QStringLiteral("/VNMOV.DB"), mov));
    };
    auto importOnce = [&] {
        childConnect(b.year);
        ZipControl nr, bj;
        exchange::importProject(id, id, QStringLiteral("项目"), &nr, &bj);
    };
    // The old project first, then the time of one whole import.
    place(oldDir);
    b.work->disconnect();
    ASSERT_GE(runChild(importOnce, -1), 0);
    ASSERT_EQ(dbtest::connect(*b.work, QStringLiteral("QXWRK")), 0);
    ASSERT_EQ(dumpProject(b.work.get(), b.year, id), oldRows);
    bool isNew = false;
    place(newDir);
    b.work->disconnect();
    const qint64 whole = std::max<qint64>(runChild(importOnce, -1), 1000);
    ASSERT_EQ(dbtest::connect(*b.work, QStringLiteral("QXWRK")), 0);
    ASSERT_EQ(dumpProject(b.work.get(), b.year, id), newRows);
    isNew = true;

    int sawOld = 0, sawNew = 0, foldersLeft = 0;
    QRandomGenerator rng(20041);
    for (int k = 0; k < kills(); ++k) {
        SCOPED_TRACE(k);
        place(isNew ? oldDir : newDir);
        b.work->disconnect();
        runChild(importOnce, rng.bounded(whole * 12 / 10));
        ASSERT_EQ(dbtest::connect(*b.work, QStringLiteral("QXWRK")), 0);
        exchange::recoverPendingImports(b.work.get());
        sweepWorkFolders(b, foldersLeft);
        ASSERT_EQ(integrity(b.work.get()), QStringLiteral("ok"));
        const QStringList rows = dumpProject(b.work.get(), b.year, id);
        if (rows == newRows) {
            ASSERT_EQ(readFile(doc), newDoc);
            isNew = true;
            ++sawNew;
        } else {
            ASSERT_EQ(rows, oldRows);
            ASSERT_EQ(readFile(doc), oldDoc);
            isNew = false;
            ++sawOld;
        }
        // Nothing waits in DAT once recovered.
        for (const QString &f : QDir(b.path(QStringLiteral("/DAT"))).entryList(QDir::Files | QDir::Hidden))
            ASSERT_FALSE(f.endsWith(QLatin1String(".staged")) || f.endsWith(QLatin1String(".pending")))
                << f.toStdString();
    }
    RecordProperty("old", sawOld);
    RecordProperty("new", sawNew);
    RecordProperty("folders_left", foldersLeft);
}

TEST_F(CrashTest, KilledExportLeavesTheEarlierPackageOrAWholeNewOne)
{
    const QString id = QStringLiteral("2004001");
    setProject(a, id, QStringLiteral("旧项目"), 0);
    // In a folder of the user's, which no start of the program sweeps.
    const QString reports = env->root() + QStringLiteral("/reports");
    ASSERT_TRUE(QDir().mkpath(reports));
    const QString pkg = exportPackage(a, id, reports + QStringLiteral("/JB.DAT"));
    QByteArray previous = readFile(pkg);
    ASSERT_FALSE(previous.isEmpty());
    setProject(a, id, QStringLiteral("新项目"), 1);
    activate(a);

    auto exportOnce = [&] {
        childConnect(a.year);
        ZipControl nr, bj, zip;
        if (!exchange::freshTransferDatabase())
            _exit(5);
        const bool ok = exchange::extractProject(id, QStringLiteral("新项目"), &nr, &bj);
        uf_releasetrans(gtr_mov);
        if (!ok)
            _exit(6);
        zip.filestoprocess = a.path(QStringLiteral("/DAT/VNMOV.DB"));
        zip.zipfilename = pkg;
        zip.multidiskmode = true;
        zip.add(0);
    };
    a.work->disconnect();
    const qint64 whole = std::max<qint64>(runChild(exportOnce, -1), 1000);
    int unchanged = 0, replaced = 0, foldersLeft = 0;
    QRandomGenerator rng(20042);
    QTemporaryDir check(env->root() + QStringLiteral("/check-XXXXXX"));
    for (int k = 0; k < kills(); ++k) {
        SCOPED_TRACE(k);
        runChild(exportOnce, rng.bounded(whole * 12 / 10));
        sweepWorkFolders(a, foldersLeft);
        const QByteArray now = readFile(pkg);
        if (now == previous) {
            ++unchanged;
            continue;
        }
        // A new package: whole, and holding the project as it is now.
        QFile::remove(check.path() + QStringLiteral("/VNMOV.DB"));
        ASSERT_TRUE(unpackTo(pkg, check.path()));
        ASSERT_EQ(exchange::checkTransferDatabase(check.path() + QStringLiteral("/VNMOV.DB")), QString());
        Transaction t;
        dbtest::registerDataSource(QStringLiteral("QXCHECK"), check.path() + QStringLiteral("/VNMOV.DB"));
        ASSERT_EQ(dbtest::connect(t, QStringLiteral("QXCHECK")), 0);
        QVariantList row;
        t.selectInto(QStringLiteral("SELECT XM_NAME FROM T_XM_BASEINFO WHERE XM_ID = ?"), {id}, row);
        ASSERT_EQ(row.value(0).toString(), QStringLiteral("新项目"));
        t.disconnect();
        previous = now;
        ++replaced;
    }
    ASSERT_EQ(dbtest::connect(*a.work, QStringLiteral("QXWRK")), 0);
    EXPECT_EQ(integrity(a.work.get()), QStringLiteral("ok"));
    // The temporaries the kills left beside the package (the export's and
    // libzip's beside it) go with the next export to it.
    const QStringList temporaries = QDir(reports).entryList({QStringLiteral(".JB.DAT.*")}, QDir::Files | QDir::Hidden);
    exportPackage(a, id, pkg);
    EXPECT_EQ(QDir(reports).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString(), "JB.DAT");
    RecordProperty("unchanged", unchanged);
    RecordProperty("replaced", replaced);
    RecordProperty("folders_left", foldersLeft);
    RecordProperty("temporaries_left", int(temporaries.size()));
}

} // namespace
