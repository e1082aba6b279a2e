// Timing of the export and the import of one kind-4 project with a 30-page
// project document, through the windows' own routines, beside a plain libzip
// zip and unzip of the same files (the project document and the transfer
// database). Each job and its floor run in turn, round by round, and each
// round gives a ratio. The import is timed from the unpacking of the package
// to the end of the run, its window already open. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/tests/bench_exchange [runs]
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = benchquick::runs(argc, argv, 15);
    TestEnvironment env;
    zorvan::createEvent();
    ui::script::setEnabled(true);
    Installation a, b;
    makeInstallation(a, env.installFolder(), QStringLiteral("2004"));
    makeInstallation(b, env.root() + QStringLiteral("/instB/zorvan"), QStringLiteral("2005"));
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
    Series exports, imports;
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
    activate(b);
    for (int r = 0; r < runs; ++r) {
        // The window is open and painted before anyone can pick a package:
        // the clock runs from the unpacking to the end of the import.
        auto *w = windows::open<w_import>();
        QCoreApplication::processEvents();
        imports.add(
            [&] {
                w->sle_expfile->setText(pkg);
                w->wf_unpackfile();
                w->wf_importchecked(false); // from the second run on, "Yes" replaces the project
            },
            {[&] { plainUnzip(plain, unz); }, [&] { plainUnzip(plain, unz, true); }});
        delete w;
    }

    std::printf("project document %lld bytes, transfer database %lld bytes, package %lld bytes, %d runs\n",
                QFileInfo(doc).size(), QFileInfo(files[1]).size(), QFileInfo(pkg).size(), runs);
    std::printf("| job | exchange, median (ms) | plain libzip, median (ms) | ratio per round, median (range) |\n"
                "|---|---:|---:|---:|\n");
    std::printf("| export one project | %.1f | %.1f (zip) | %s |\n", median(exports.job), median(exports.floors[0]),
                exports.ratio(0).constData());
    std::printf("| import one project | %.1f | %.1f (unzip) | %s |\n", median(imports.job), median(imports.floors[0]),
                imports.ratio(0).constData());
    std::printf("| import one project | %.1f | %.1f (unzip, files synced) | %s |\n", median(imports.job),
                median(imports.floors[1]), imports.ratio(1).constData());
    for (Installation *i : {&a, &b}) {
        delete i->page;
        i->work->disconnect();
    }
    gtr_work = nullptr;
    return 0;
}
