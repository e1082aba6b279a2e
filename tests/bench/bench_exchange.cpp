// Timing of the export and the import of one kind-4 project with a 30-page
// project document, through the windows' own routines, beside a plain libzip
// zip and unzip of the same files (the project document and the transfer
// database). Run by hand: QT_QPA_PLATFORM=offscreen build/tests/bench_exchange [runs].
// Not a test: it asserts nothing.

#include "zorvan/exchange/exchangefixture.h"
#include "platform/word/docxbuilder.h"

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

QByteArray photo(int w, int h, int seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng{quint32(seed)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(int(rng.bounded(256)), (x * 255) / w, (y * 255) / h));
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 85);
    return out;
}

// About 30 pages: 10 headed sections of text and lists, 10 photos.
void writeProjectDocument(const QString &file)
{
    using namespace docx;
    const QString line = QStringLiteral("本项目针对关键技术难题开展系统研究，提出了新的理论方法和工程实现方案，取得显著成效。");
    Builder project;
    project.styles = basicStyles();
    project.numbering = decimalList(0, 1);
    for (int i = 0; i < 10; ++i) {
        project.parts << Part{QStringLiteral("word/media/image%1.jpeg").arg(i + 1), photo(640, 480, i), QString()};
        project.rels << Rel{QStringLiteral("rIdImg%1").arg(i), kRel + QStringLiteral("image"),
                            QStringLiteral("media/image%1.jpeg").arg(i + 1)};
    }
    project.defaults << QStringLiteral("<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>");
    for (int section = 0; section < 10; ++section) {
        project.body += p(QStringLiteral("第%1部分").arg(section + 1), QStringLiteral("<w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>"));
        for (int i = 0; i < 4; ++i)
            project.body += listItem(line, 1);
        for (int i = 0; i < 24; ++i)
            project.body += p(line + line + line);
        project.body += picture(QStringLiteral("rIdImg%1").arg(section), section + 1, 4000000, 3000000);
    }
    project.write(file);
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
    writeProjectDocument(doc);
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
