// Timing of the Word engine on the jobs of one nomination document, side by
// side with three floors (parse and write: every entry read, every XML part
// parsed and written again by pugixml, and a zip built in memory with the
// engine's own policy, XML deflated and pictures stored; libzip alone: the
// same without the XML; and every entry inflated and deflated again into a zip
// file) and with
// LibreOffice loading and saving the same file. The jobs run in one process,
// the insertion both first and after the other jobs, as a long-lived program
// prints. The engine's work in memory and the parse-and-write floor run in
// turn, round by round, and each round gives a ratio. Run by hand:
// build/tests/bench_word [runs]. Not a test: it asserts nothing. TESSALY_BENCH_DEFAULT_MALLOC=1 leaves the allocator as
// glibc starts it; TESSALY_BENCH_NO_OFFICE=1 skips LibreOffice.

#include "bench/benchdocs.h"
#include "bench/quick.h"
#include "platform/word/docxbuilder.h"

#include "platform/core/memory.h"
#include "platform/word/office.h"
#include "platform/word/session.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <zip.h>

using namespace docx;

namespace {

QString dir;

QString at(const QString &name)
{
    return dir + QLatin1Char('/') + name;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timeMs(int runs, const std::function<void()> &prepare, const std::function<void()> &job)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer t;
        t.start();
        job();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

void copyOver(const QString &from, const QString &to)
{
    QFile::remove(to);
    QFile::copy(from, to);
}

// The like-for-like floor: every entry read into memory and a zip built in
// memory from them, XML deflated and pictures stored, as the engine writes;
// with parse, every XML part is also parsed and written again, as the engine
// must at the least.
QByteArray likeForLike(const QString &in, bool parse = false)
{
    int err = 0;
    zip_t *src = zip_open(in.toUtf8().constData(), ZIP_RDONLY, &err);
    std::vector<std::pair<std::string, QByteArray>> entries;
    const zip_int64_t n = zip_get_num_entries(src, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(src, zip_uint64_t(i), 0, &st);
        zip_file_t *f = zip_fopen_index(src, zip_uint64_t(i), 0);
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        const QByteArray name = QByteArray(st.name).toLower();
        if (parse && (name.endsWith(".xml") || name.endsWith(".rels"))) {
            pugi::xml_document x;
            x.load_buffer(data.constData(), size_t(data.size()),
                          pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype
                              | pugi::parse_ws_pcdata_single);
            struct Out : pugi::xml_writer
            {
                QByteArray bytes;
                void write(const void *d, size_t n) override
                {
                    bytes.append(static_cast<const char *>(d), qsizetype(n));
                }
            } out;
            x.save(out, "", pugi::format_raw, pugi::encoding_utf8);
            data = out.bytes;
        }
        entries.emplace_back(st.name, data);
    }
    zip_discard(src);
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t *buf = zip_source_buffer_create(nullptr, 0, 0, &ze);
    zip_t *dst = zip_open_from_source(buf, ZIP_TRUNCATE, &ze);
    zip_source_keep(buf);
    for (const auto &e : entries) {
        zip_source_t *s = zip_source_buffer(dst, e.second.constData(), zip_uint64_t(e.second.size()), 0);
        const zip_int64_t idx = zip_file_add(dst, e.first.c_str(), s, ZIP_FL_ENC_UTF_8);
        const QString name = QString::fromStdString(e.first).toLower();
        const bool packed = name.endsWith(QLatin1String(".jpeg")) || name.endsWith(QLatin1String(".jpg"))
                            || name.endsWith(QLatin1String(".png")) || name.endsWith(QLatin1String(".gif"));
        zip_set_file_compression(dst, zip_uint64_t(idx), packed ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    zip_close(dst);
    QByteArray out;
    zip_stat_t st;
    if (zip_source_open(buf) == 0) {
        if (zip_source_stat(buf, &st) == 0) {
            out.resize(qsizetype(st.size));
            zip_source_read(buf, out.data(), st.size);
        }
        zip_source_close(buf);
    }
    zip_source_free(buf);
    return out;
}

// LibreOffice loading and saving as .docx: count files in one process.
double officeMs(const QString &file, int count, const QString &profile)
{
    QStringList args = {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                        QStringLiteral("--headless"),
                        QStringLiteral("--norestore"),
                        QStringLiteral("--convert-to"),
                        QStringLiteral("docx:MS Word 2007 XML"),
                        QStringLiteral("--outdir"),
                        at(QStringLiteral("lo-out"))};
    for (int i = 0; i < count; ++i) {
        const QString copy = at(QStringLiteral("lo-in-%1.docx").arg(i));
        copyOver(file, copy);
        args << copy;
    }
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(word::office::officeProgram(), args);
    p.waitForFinished(600000);
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // As the program does at start-up (Application).
    if (!qEnvironmentVariableIsSet("TESSALY_BENCH_DEFAULT_MALLOC"))
        memory::fixAllocatorThresholds();
    const int runs = benchquick::runs(argc, argv, 15);
    QTemporaryDir tmp;
    dir = tmp.path();
    qputenv("XDG_CACHE_HOME", (dir + QStringLiteral("/cache")).toUtf8());

    // The form: a cover bookmark, 20 tables of 5 x 5 cells, a bookmarked
    // awards table of 17 rows with its paste bookmark, and "NR".
    Builder form;
    form.styles = basicStyles();
    form.numbering = decimalList(0, 1);
    form.body = QStringLiteral("<w:p>") + bmStart(1, QStringLiteral("year")) + bmEnd(1) + QStringLiteral("</w:p>");
    for (int t = 0; t < 20; ++t)
        form.body += p(QStringLiteral("表%1").arg(t + 1))
                     + table(5, 5, [](int, int c) { return c == 1 ? QStringLiteral("项目") : QString(); });
    const QString awards = emptyTable(17, 5);
    const qsizetype cut = awards.indexOf(QStringLiteral("<w:p>"), awards.indexOf(QStringLiteral("<w:tc>"))) + 5;
    form.body += p(QString()) + awards.left(cut) + bmStart(2, QStringLiteral("award")) + awards.mid(cut)
                 + QStringLiteral("<w:p>") + bmEnd(2) + bmStart(3, QStringLiteral("awardnew")) + bmEnd(3)
                 + QStringLiteral("</w:p>") + QStringLiteral("<w:p>") + bmStart(4, QStringLiteral("NR")) + bmEnd(4)
                 + QStringLiteral("</w:p>");
    const QString formFile = at(QStringLiteral("BK4.ORG"));
    form.write(formFile);
    // A larger form: 80 tables of 5 x 5 cells.
    Builder form80;
    form80.styles = basicStyles();
    for (int t = 0; t < 80; ++t)
        form80.body += p(QStringLiteral("表%1").arg(t + 1))
                       + table(5, 5, [](int, int c) { return c == 1 ? QStringLiteral("项目") : QString(); });
    const QString form80File = at(QStringLiteral("BK80.ORG"));
    form80.write(form80File);
    for (const QString &f : {formFile, form80File}) {
        word::Session s;
        s.WDOpenDoc(f, QStringLiteral("qtv3827"));
        s.WDExitWord(true); // the shipped template carries its protection
    }

    // The project document: about 30 pages of text with 40 numbered items and
    // 10 pictures.
    const QString projectFile = at(QStringLiteral("NR.WRD"));
    benchdocs::writeProjectDocument(projectFile);

    const QString doc = at(QStringLiteral("BK4.DOC"));
    auto fresh = [&] { copyOver(formFile, doc); };
    struct Row
    {
        const char *job;
        double engine;
        std::function<void()> prepare;
        std::function<void()> inMemory;
    };
    // Ends a job: the document written to its file (atomically, synced to
    // disk), or only built in memory, to tell the engine from the disk.
    auto finish = [](word::Session &s, bool toDisk) {
        if (toDisk)
            s.WDExitWord(true);
        else
            s.document()->package().toBytes();
    };
    std::vector<Row> rows;

    auto insert = [&](bool toDisk) {
        word::Session s;
        s.WDOpenDoc(doc, QStringLiteral("qtv3827"));
        s.WDInsFile2BK(QStringLiteral("NR"), projectFile);
        finish(s, toDisk);
    };
    // Minor page faults per insertion built in memory: unlike times, the
    // load of the machine does not move them.
    auto faultsPerInsertion = [&] {
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        for (int i = 0; i < 5; ++i) {
            fresh();
            insert(false);
        }
        getrusage(RUSAGE_SELF, &after);
        return (after.ru_minflt - before.ru_minflt) / 5;
    };
    // The insertion as the process's first job, before any other work.
    const long faultsFirst = faultsPerInsertion();
    const double insertFirst = timeMs(runs, fresh, [&] { insert(true); });
    const double insertFirstInMemory = timeMs(runs, fresh, [&] { insert(false); });

    auto fillTables = [&](const QString &file, int tables, bool toDisk) {
        word::Session s;
        s.WDOpenDoc(file, QStringLiteral("qtv3827"));
        s.WDInsText2BK(QStringLiteral("year"), QStringLiteral("2024"));
        for (int t = 1; t <= tables; ++t) {
            s.WDGotoCell(t, 1);
            for (int c = 0; c < 25; ++c)
                s.WDInsText2NextCell(1, QStringLiteral("值%1").arg(c));
        }
        finish(s, toDisk);
    };
    auto fill = [&](bool toDisk) { fillTables(doc, 20, toDisk); };
    rows.push_back(
        {"fill 20 tables, 500 cell writes", timeMs(runs, fresh, [&] { fill(true); }), fresh, [&] { fill(false); }});
    fill(true);
    const QString filled = at(QStringLiteral("filled.docx"));
    copyOver(doc, filled);

    const QString doc80 = at(QStringLiteral("BK80.DOC"));
    auto fresh80 = [&] { copyOver(form80File, doc80); };
    rows.push_back({"fill 80 tables, 2,000 cell writes", timeMs(runs, fresh80, [&] { fillTables(doc80, 80, true); }),
                    fresh80, [&] { fillTables(doc80, 80, false); }});
    fresh80();
    fillTables(doc80, 80, true);
    const QString filled80 = at(QStringLiteral("filled80.docx"));
    copyOver(doc80, filled80);

    auto copy = [&](bool toDisk) {
        word::Session s;
        s.WDOpenDoc(doc, QStringLiteral("qtv3827"));
        for (int i = 0; i < 5; ++i) {
            s.WDCopyBK(QStringLiteral("award"));
            s.WDPaste2BK(QStringLiteral("awardnew"));
        }
        finish(s, toDisk);
    };
    rows.push_back(
        {"copy a bookmarked table five times", timeMs(runs, fresh, [&] { copy(true); }), fresh, [&] { copy(false); }});
    fresh();
    copy(true);
    const QString copied = at(QStringLiteral("copied.docx"));
    copyOver(doc, copied);

    const long faultsAfter = faultsPerInsertion();
    rows.push_back({"insert a 30-page document (10 pictures, lists), after the jobs above",
                    timeMs(runs, fresh, [&] { insert(true); }), fresh, [&] { insert(false); }});
    fresh();
    insert(true);
    const QString inserted = at(QStringLiteral("inserted.docx"));
    copyOver(doc, inserted);

    const double openOnly = timeMs(runs, fresh, [&] {
        word::Session s;
        s.WDOpenDoc(doc, QStringLiteral("qtv3827"));
    });
    const double openNoPassword = timeMs(runs, fresh, [&] {
        word::Session s;
        s.WDOpenDoc(doc, QString());
    });

    std::printf("| job | engine, saved and synced (ms) | engine, built in memory (ms) | floor: parse and write (ms) | "
                "engine in memory / parse-and-write floor, per round (median, range) | floor: libzip alone (ms) | "
                "engine in memory / libzip floor | floor: unzip + rezip to file (ms) | LibreOffice kept running: load "
                "+ save (ms) | LibreOffice started per file (ms) |\n");
    std::printf("|---|---:|---:|---:|---|---:|---:|---:|---:|---:|\n");
    const QString profile = at(QStringLiteral("lo-profile"));
    const bool office = !word::office::officeProgram().isEmpty()
                        && !qEnvironmentVariableIsSet("TESSALY_BENCH_NO_OFFICE") && !benchquick::on();
    if (office)
        officeMs(formFile, 1, profile); // the profile is made once, outside the timings
    const QString results[] = {filled, filled80, copied, inserted};
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString file = results[i];
        const double floor = timeMs(
            runs, [] {}, [&] { benchdocs::unzipRezip(file, at(QStringLiteral("rezip.docx"))); });
        const double floorLike = timeMs(
            runs, [] {}, [&] { likeForLike(file); });
        // The engine in memory and the parse-and-write floor in turn.
        std::vector<double> engine, parsed, ratios;
        for (int r = 0; r < runs; ++r) {
            rows[i].prepare();
            QElapsedTimer t;
            t.start();
            rows[i].inMemory();
            engine.push_back(double(t.nsecsElapsed()) / 1e6);
            t.restart();
            likeForLike(file, true);
            parsed.push_back(double(t.nsecsElapsed()) / 1e6);
            ratios.push_back(engine.back() / parsed.back());
        }
        const double inMemory = median(engine);
        double started = 0, kept = 0;
        if (office) {
            std::vector<double> ones;
            for (int k = 0; k < 3; ++k)
                ones.push_back(officeMs(file, 1, profile));
            started = median(ones);
            // A kept-running instance through UNO, when python3-uno is there.
            QProcess py;
            py.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(TESSALY_SOURCE_DIR "/tests/bench/office_loadsave.py"), file, QString::number(runs),
                      at(QStringLiteral("uno-profile"))});
            py.waitForFinished(600000);
            kept = py.readAllStandardOutput().trimmed().toDouble();
        }
        std::printf("| %s | %.1f | %.1f | %.1f | %.2f (%.2f-%.2f) | %.1f | %.1f | %.1f | %.0f | %.0f |\n", rows[i].job,
                    rows[i].engine, inMemory, median(parsed), median(ratios),
                    *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                    floorLike, inMemory / floorLike, floor, kept, started);
    }
    std::printf("\ninsertion as the first job of the process: saved and synced %.1f ms, built in memory %.1f ms\n",
                insertFirst, insertFirstInMemory);
    std::printf("minor page faults per insertion built in memory: %ld as the first job, %ld after the other jobs\n",
                faultsFirst, faultsAfter);
    const double openProject = timeMs(
        runs, [] {}, [&] { word::Document::open(projectFile); });
    std::unique_ptr<word::Document> big = word::Document::open(inserted);
    const double saveBig = timeMs(
        runs, [] {}, [&] { big->package().toBytes(); });
    std::printf(
        "\nreading and checking the project document: %.1f ms; building the zip of the result in memory: %.1f ms\n",
        openProject, saveBig);
    std::printf("opening the template with its password: %.1f ms; without: %.1f ms\n", openOnly, openNoPassword);
    std::printf("sizes: form %lld B, filled %lld B, project %lld B, with project %lld B\n", QFileInfo(formFile).size(),
                QFileInfo(filled).size(), QFileInfo(projectFile).size(), QFileInfo(inserted).size());
    return 0;
}
