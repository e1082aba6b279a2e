// Timing of the export and the import of one kind-4 project with a 30-page
// project document, through the windows' own routines, beside a plain libzip
// zip and unzip of the same files (the project document and the transfer
// database). Run by hand: QT_QPA_PLATFORM=offscreen build/tests/bench_exchange [runs].
// Not a test: it asserts nothing.

#include "zorvan/exchange/exchangefixture.h"
#include "bench/benchdocs.h"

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
#include <unistd.h>
#include <zip.h>

using namespace exchangetest;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timeMs(int runs, const std::function<void()> &job)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        job();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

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
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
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
    activate(a);
    const double exportMs = timeMs(runs, [&] {
        auto *w = windows::open<w_export>();
        w->dw_work->setItem(1, QStringLiteral("xm_checked"), QStringLiteral("1"));
        w->sle_expfile->setText(pkg);
        w->wf_exportfile();
        delete w;
    });
    activate(b);
    const double importMs = timeMs(runs, [&] {
        auto *w = windows::open<w_import>();
        w->sle_expfile->setText(pkg);
        w->wf_unpackfile();
        w->wf_importchecked(false);   // from the second run on, "Yes" replaces the project
        delete w;
    });

    const QStringList files{doc, a.path(QStringLiteral("/DAT/VNMOV.DB"))};
    const QString plain = env.root() + QStringLiteral("/plain.zip");
    const QString unz = env.root() + QStringLiteral("/unz");
    QDir().mkpath(unz);
    const double zipMs = timeMs(runs, [&] { plainZip(files, plain); });
    const double unzipMs = timeMs(runs, [&] { plainUnzip(plain, unz); });
    const double unzipSyncMs = timeMs(runs, [&] { plainUnzip(plain, unz, true); });

    std::printf("project document %lld bytes, transfer database %lld bytes, package %lld bytes, %d runs\n",
                QFileInfo(doc).size(), QFileInfo(files[1]).size(), QFileInfo(pkg).size(), runs);
    std::printf("| job | exchange (ms) | plain libzip (ms) | ratio |\n|---|---:|---:|---:|\n");
    std::printf("| export one project | %.1f | %.1f (zip) | %.2f |\n", exportMs, zipMs, exportMs / zipMs);
    std::printf("| import one project | %.1f | %.1f (unzip) | %.2f |\n", importMs, unzipMs, importMs / unzipMs);
    std::printf("| import one project | %.1f | %.1f (unzip, files synced) | %.2f |\n", importMs, unzipSyncMs,
                importMs / unzipSyncMs);
    for (Installation *i : {&a, &b}) {
        delete i->page;
        i->work->disconnect();
    }
    gtr_work = nullptr;
    return 0;
}
