// Start-up time of the program, from starting the process to the award-and-
// year window on the screen (the splash's "login" pressed as soon as the
// splash is shown, so the splash's own wait is not counted), side by side
// with a bare Qt Widgets program that shows one window. Both under the
// offscreen platform with a 1024 x 768 screen, on a temporary installation
// folder with the seeded databases. The program and the bare ones start in
// turn, round by round. Beside the times, the writes of the registry file per
// start (each one sync), the installation unchanged since the run before.
// Run by hand: build/tests/bench_startup [runs].
// Not a test: it asserts nothing.

#include "bench/quick.h"
#include "support/filereplacements.h"
#include "support/fixture.h"
#include "support/programdriver.h"
#include "support/seeded.h"

#include "platform/registry/registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>

namespace {

// The bare program: one window (with --text, one line of Chinese text in it,
// which brings in the font configuration as every real window does); says
// "shown" once it is on the screen.
int bare(int argc, char **argv, bool text)
{
    QApplication app(argc, argv);
    QWidget w;
    w.resize(420, 250);
    if (text)
        (new QLabel(QStringLiteral("请选择要填报的奖种和数据年度"), &w))->move(20, 20);
    w.show();
    QTimer::singleShot(0, [] {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return app.exec();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]).startsWith("--bare"))
        return bare(argc, argv, QByteArray(argv[1]) == "--bare-text");
    const int runs = benchquick::runs(argc, argv, 15);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    TestEnvironment env;
    for (int kind = 1; kind <= 6; ++kind)
        seeded::copyTo(seeded::workDatabase(kind), env.installFolder() + QStringLiteral("/DAT/VNWRK%1.DB").arg(kind));
    QFile::copy(QStringLiteral(TESSALY_BINARY_DIR "/installation/zorvan/zorvan.png"),
                env.installFolder() + QStringLiteral("/zorvan.png"));
    const QString config = env.root() + QStringLiteral("/screen.json");
    QFile f(config);
    f.open(QIODevice::WriteOnly);
    f.write("{\"screens\": [{\"name\": \"s\", \"x\": 0, \"y\": 0, \"width\": 1024, \"height\": 768,"
            " \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
    f.close();
    const QString platform = QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + config;

    // TESSALY_BENCH_PROGRAM names another build of the program (an older one, to compare).
    const QString other = qEnvironmentVariable("TESSALY_BENCH_PROGRAM");
    std::vector<double> program, splash, plain, plainText, ratios; // ratios: per round, to the text window
    std::vector<double> writes;                                    // of the registry, per start
    auto runBare = [&platform](const QString &mode) {
        QProcess b;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), platform.section(QLatin1Char('='), 1));
        b.setProcessEnvironment(e);
        QElapsedTimer t;
        t.start();
        b.start(QCoreApplication::applicationFilePath(), {mode});
        b.waitForReadyRead(10000);
        const double ms = t.nsecsElapsed() / 1e6;
        b.waitForFinished(10000);
        return ms;
    };
    for (int i = 0; i < runs; ++i) {
        FileReplacements registryWrites(registry::storePath());
        QElapsedTimer t;
        t.start();
        ProgramDriver p;
        const bool started = other.isEmpty() ? p.start(env.installFolder(), {platform})
                                             : p.start(env.installFolder(), {platform}, other);
        if (!started || !p.waitWindow(QStringLiteral("w_flash"))) {
            std::fprintf(stderr, "the program did not start\n");
            return 1;
        }
        const double atSplash = t.nsecsElapsed() / 1e6;
        p.click(QStringLiteral("w_flash"), QStringLiteral("ole_quorind/cb_login"));
        p.waitWindow(QStringLiteral("w_login"));
        program.push_back(t.nsecsElapsed() / 1e6);
        splash.push_back(atSplash);
        p.quit();
        p.waitExit();
        writes.push_back(registryWrites.take());

        plain.push_back(runBare(QStringLiteral("--bare")));
        plainText.push_back(runBare(QStringLiteral("--bare-text")));
        ratios.push_back(program.back() / plainText.back());
    }
    std::printf("runs: %d (medians)\n", runs);
    std::printf("start to splash shown:         %7.1f ms\n", median(splash));
    std::printf("start to w_login shown:        %7.1f ms\n", median(program));
    std::printf("bare Qt program, window shown: %7.1f ms (ratio %.2f)\n", median(plain),
                median(program) / median(plain));
    std::printf("  the same with one text line: %7.1f ms (ratio %.2f)\n", median(plainText),
                median(program) / median(plainText));
    std::printf("ratio to the text window, round by round: median %.2f, range %.2f-%.2f\n", median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    // The first start finds no registry and writes it; the later ones find it as they leave it.
    std::printf("registry writes per start to w_login and quit: first %.0f, later ones median %.0f, most %.0f\n",
                writes.front(), median(std::vector<double>(writes.begin() + (writes.size() > 1), writes.end())),
                *std::max_element(writes.begin() + (writes.size() > 1), writes.end()));
    return 0;
}
