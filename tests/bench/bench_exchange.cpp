// Timing of the export and the import of one kind-4 project with a 30-page
// project document, through the windows' own routines, beside a plain libzip
// zip and unzip of the same files (the project document and the transfer
// database). Each job and its floor run in turn, round by round, and each
// round gives a ratio. The import is timed from the unpacking of the package
// to the end of the run, its window already open, into years of several
// sizes (each its own installation, its projects copies of one project by
// SQL, each with its document in DAT), the sizes in turn within a round.
// Run by hand:
//   QT_QPA_PLATFORM=offscreen build/tests/bench_exchange [runs] [projects ...]   (15; 10 1000 5000)
// Not a test: it asserts nothing.

#include "bench/benchdocs.h"
#include "bench/quick.h"
#include "zorvan/exchange/exchangefixture.h"

#include "zorvan/exchange/w_export.h"
#include "zorvan/exchange/w_import.h"
#include "zorvan/startup/appobject.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>
#include <zip.h>

using namespace exchangetest;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double once(const std::function<void()> &job)
{
    QElapsedTimer t;
    t.start();
    job();
    return double(t.nsecsElapsed()) / 1e6;
}

// A job and its floors in turn, round by round.
struct Series
{
    std::vector<double> job;
    std::vector<std::vector<double>> floors;
    void add(const std::function<void()> &j, const std::vector<std::function<void()>> &fs)
    {
        job.push_back(once(j));
        floors.resize(fs.size());
        for (size_t i = 0; i < fs.size(); ++i)
            floors[i].push_back(once(fs[i]));
    }
    // "median (range)" of the rounds' ratios to floor i.
    QByteArray ratio(size_t i) const
    {
        std::vector<double> r;
        for (size_t k = 0; k < job.size(); ++k)
            r.push_back(job[k] / floors[i][k]);
        return QByteArray::number(median(r), 'f', 2) + " ("
               + QByteArray::number(*std::min_element(r.begin(), r.end()), 'f', 2) + "-"
               + QByteArray::number(*std::max_element(r.begin(), r.end()), 'f', 2) + ")";
    }
};

void plainZip(const QStringList &files, const QString &archive)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const QString &f : files)
        zip_file_add(za, QFileInfo(f).fileName().toUtf8().constData(),
                     zip_source_file(za, QFile::encodeName(f).constData(), 0, -1), ZIP_FL_OVERWRITE);
    zip_close(za);
}

void plainUnzip(const QString &archive, const QString &folder, bool sync = false)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        QFile out(folder + QLatin1Char('/') + QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0)));
        out.open(QIODevice::WriteOnly);
        char buf[1 << 16];
        zip_int64_t n;
        while ((n = zip_fread(zf, buf, sizeof buf)) > 0)
            out.write(buf, n);
        out.flush();
        if (sync)
            fsync(out.handle());
        zip_fclose(zf);
    }
    zip_discard(za);
}

// Fills the installation's year up to the given number of projects: copies of
// one seeded project made by SQL, each with a document in DAT as a year has.
bool growYear(Installation &inst, int projects)
{
    if (projects < 1)
        return true;
    seedProject(inst, QStringLiteral("F00001"), QStringLiteral("填充项目"));
    if (projects == 1)
        return true;
    if (inst.work->commit() != 0)
        return false;
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(inst.work->databaseFile()).constData(), &db) == SQLITE_OK;
    sqlite3_busy_timeout(db, 10000);
    auto exec = [&](const QString &sql) {
        char *error = nullptr;
        if (ok && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(sql), error);
            ok = false;
        }
        sqlite3_free(error);
    };
    exec(QStringLiteral("BEGIN"));
    for (const exchange::MovTable &m : exchange::exportTables()) {
        const QString table = m.table + inst.year;
        QStringList columns, values;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, QStringLiteral("PRAGMA table_info(%1)").arg(table).toUtf8().constData(), -1, &st,
                           nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            const QString c = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            const QString u = c.toUpper();
            columns << c;
            values << (u == u"XM_ID"     ? QStringLiteral("printf('F%05d', n.i)")
                       : u == u"XM_NAME" ? QStringLiteral("'填充项目' || n.i")
                                         : QStringLiteral("t.") + c);
        }
        sqlite3_finalize(st);
        exec(QStringLiteral("INSERT INTO %1 (%2) WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n "
                            "WHERE i < %3) SELECT %4 FROM %1 t, n WHERE t.XM_ID = 'F00001'")
                 .arg(table, columns.join(u','), QString::number(projects), values.join(u',')));
    }
    exec(QStringLiteral("COMMIT"));
    sqlite3_close(db);
    for (int i = 2; ok && i <= projects; ++i)
        ok = writeFile(inst.path(QStringLiteral("/DAT/NRF%1.WRD").arg(i, 5, 10, QLatin1Char('0'))), "PK");
    return ok;
}

// The timed import, kept out of line so that a profile can count it alone
// (valgrind --tool=callgrind --toggle-collect='*importOnce*').
[[gnu::noinline]] void importOnce(w_import *w, const QString &pkg)
{
    w->sle_expfile->setText(pkg);
    w->wf_unpackfile();
    w->wf_importchecked(false); // from the second run on, "Yes" replaces the project
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = benchquick::runs(argc, argv, 15);
    std::vector<int> sizes;
    for (int i = 2; i < argc && !benchquick::on(); ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty())
        sizes = benchquick::on() ? std::vector<int>{3, 12} : std::vector<int>{10, 1000, 5000};
    TestEnvironment env;
    zorvan::createEvent();
    ui::script::setEnabled(true);
    Installation a;
    std::vector<std::unique_ptr<Installation>> years; // imported into, one per size
    makeInstallation(a, env.installFolder(), QStringLiteral("2004"));
    for (int n : sizes) {
        years.push_back(std::make_unique<Installation>());
        makeInstallation(*years.back(), env.root() + QStringLiteral("/inst%1/zorvan").arg(n), QStringLiteral("2005"));
        // The imported project is one of the year's, made by the first round.
        if (!growYear(*years.back(), n - 1)) {
            std::fprintf(stderr, "the year of %d projects could not be made\n", n);
            return 1;
        }
    }
    const QString id = QStringLiteral("2004001");
    activate(a);
    seedProject(a, id, QStringLiteral("基准项目"));
    const QString doc = a.path(QStringLiteral("/DAT/NR") + id + QStringLiteral(".WRD"));
    benchdocs::writeProjectDocument(doc);
    const QString pkg = a.path(QStringLiteral("/EXP/JB.DAT"));

    // Each series runs on its own installation, activated once as at start-up.
    const QStringList files{doc, a.path(QStringLiteral("/DAT/VNMOV.DB"))};
    const QString plain = env.root() + QStringLiteral("/plain.zip");
    const QString unz = env.root() + QStringLiteral("/unz");
    QDir().mkpath(unz);
    activate(a);
    Series exports;
    for (int r = 0; r < runs; ++r)
        exports.add(
            [&] {
                auto *w = windows::open<w_export>();
                w->dw_work->setItem(1, QStringLiteral("xm_checked"), QStringLiteral("1"));
                w->sle_expfile->setText(pkg);
                w->wf_exportfile();
                delete w;
            },
            {[&] { plainZip(files, plain); }});
    std::vector<Series> imports(sizes.size());
    for (int r = 0; r < runs; ++r) {
        for (size_t y = 0; y < sizes.size(); ++y) {
            activate(*years[y]);
            // The window is open and painted before anyone can pick a package:
            // the clock runs from the unpacking to the end of the import.
            auto *w = windows::open<w_import>();
            QCoreApplication::processEvents();
            imports[y].add([&] { importOnce(w, pkg); },
                           {[&] { plainUnzip(plain, unz); }, [&] { plainUnzip(plain, unz, true); }});
            delete w;
        }
    }

    std::printf("project document %lld bytes, transfer database %lld bytes, package %lld bytes, %d runs\n",
                QFileInfo(doc).size(), QFileInfo(files[1]).size(), QFileInfo(pkg).size(), runs);
    std::printf("| job | exchange, median (ms) | plain libzip, median (ms) | ratio per round, median (range) |\n"
                "|---|---:|---:|---:|\n");
    std::printf("| export one project | %.1f | %.1f (zip) | %s |\n", median(exports.job), median(exports.floors[0]),
                exports.ratio(0).constData());
    for (size_t y = 0; y < sizes.size(); ++y) {
        const Series &im = imports[y];
        std::printf("| import one project, year of %d projects | %.1f | %.1f (unzip) | %s |\n", sizes[y],
                    median(im.job), median(im.floors[0]), im.ratio(0).constData());
        std::printf("| import one project, year of %d projects | %.1f | %.1f (unzip, files synced) | %s |\n", sizes[y],
                    median(im.job), median(im.floors[1]), im.ratio(1).constData());
    }
    // The growth with the year: each size's import against the first size's,
    // round by round.
    for (size_t y = 1; y < sizes.size(); ++y) {
        Series growth;
        growth.job = imports[y].job;
        growth.floors = {imports[0].job};
        std::printf("import into %d projects against %d, per round: %s\n", sizes[y], sizes[0],
                    growth.ratio(0).constData());
    }
    std::vector<Installation *> all{&a};
    for (auto &y : years)
        all.push_back(y.get());
    for (Installation *i : all) {
        delete i->page;
        i->work->disconnect();
    }
    gtr_work = nullptr;
    return 0;
}
