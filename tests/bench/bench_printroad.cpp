// Timing of the print road: one click of the print button, from the click to
// the print command, for a blank and a filled form of kind 4 (the packed
// template, the real generator on a project of a seeded year), beside one bare
// LibreOffice PDF conversion of the same document in the private profile, and
// the engine's share alone (the same click showing instead of printing: copy,
// open, paste, generate, insert, save; no conversion). Run by hand:
//   build/tests/bench_printroad [runs]
// Not a test: it asserts nothing beyond each click reaching its command. The
// generators' own cost is measured apart. Quick (the tests): the showing
// clicks only, no office suite.

#include "bench/quick.h"
#include "platform/word/docxbuilder.h"
#include "support/dbfiles.h"
#include "support/fixture.h"
#include "support/seeded.h"

#include "platform/core/globals.h"
#include "platform/db/transaction.h"
#include "platform/registry/settings.h"
#include "platform/ui/messages.h"
#include "platform/word/office.h"
#include "platform/word/session.h"
#include "pubqeld/database/yeartables.h"
#include "pubqeld/windows/w_print_msg.h"
#include "zorvan/mainwindow/uo_printer.h"
#include "zorvan/mainwindow/w_xm_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace docx;

namespace {

QString g_root;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void script(const char *setting, const QString &name, const QString &body)
{
    QFile f(g_root + QLatin1Char('/') + name);
    f.open(QIODevice::WriteOnly);
    f.write(("#!/bin/sh\n" + body).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    settings::setValue(setting, f.fileName());
}

void writeProjectDoc(const QString &path)
{
    Builder b;
    b.styles = basicStyles();
    QString body;
    for (int i = 0; i < 200; ++i)
        body += p(QStringLiteral("项目详细内容第%1段，说明技术方案与实施效果。").arg(i + 1));
    b.body = body;
    b.write(path);
}

void answerWith(const QString &choice)
{
    QTimer::singleShot(0, [choice] {
        w_print_msg *w = windows::var<w_print_msg>().data();
        (choice.at(0) == QLatin1Char('1') ? w->rb_print : w->rb_prieve)->setChecked(true);
        w->cbx_bktable->setChecked(choice.at(1) == QLatin1Char('0'));
        w->cb_ok->click();
    });
}

// One click; the time from the click to the print command (or to the end of
// the click when showing).
double click(w_xm_main *main, const QString &choice, const QString &stamp)
{
    QFile::remove(stamp);
    answerWith(choice);
    QElapsedTimer t;
    t.start();
    main->uo_printer->ue_print();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // The word processor is started and left; its command may take a moment.
    QElapsedTimer wait;
    wait.start();
    while (!QFile::exists(stamp) && wait.elapsed() < 10000)
        QThread::msleep(10);
    if (!QFile::exists(stamp)) {
        std::fprintf(stderr, "the click %s reached no command\n", qPrintable(choice));
        std::exit(1);
    }
    return ms;
}

// A copy of the seeded kind-4 work database with the year 2005 and the project
// P1 in it, connected as gtr_work: the generator reads the project from there.
bool openYear(const TestEnvironment &env, Transaction &work)
{
    const QString file = env.installFolder() + QStringLiteral("/DAT/VNWRK4.DB");
    if (!seeded::copyTo(seeded::workDatabase(4), file))
        return false;
    dbtest::registerDataSource(QStringLiteral("QXWRK"), file);
    gtr_work = &work;
    gs_year = QStringLiteral("2005");
    return dbtest::connect(work, QStringLiteral("QXWRK")) == 0
           && work.execute(QStringLiteral("INSERT INTO TB_ND_YEAR (ND_YEAR) VALUES (?)"), {gs_year}) == 0
           && uf_inityeartable()
           && work.execute(QStringLiteral("INSERT INTO T_XM_BASEINFO2005 (XM_ID, XM_NAME, XM_NO) VALUES (?, ?, ?)"),
                           {QStringLiteral("P1"), QStringLiteral("基准项目"), QStringLiteral("NO-1")})
                  == 0
           && work.commit() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = benchquick::runs(argc, argv, 5);
    const bool print = !benchquick::on();
    TestEnvironment env;
    g_root = env.root();
    ui::script::setEnabled(true);
    gs_awardtype = QStringLiteral("4");
    Transaction work;
    if (!openYear(env, work)) {
        std::fprintf(stderr, "the seeded year did not open: %s\n", qPrintable(work.SQLErrText));
        return 1;
    }
    QFile::copy(QStringLiteral(TESSALY_BINARY_DIR "/installation/zorvan/FRM/BK4.ORG"),
                env.installFolder() + QStringLiteral("/FRM/BK4.ORG"));
    writeProjectDoc(env.installFolder() + QStringLiteral("/DAT/NRP1.WRD"));
    const QString stamp = g_root + QStringLiteral("/stamp");
    script(settings::PrintCommand, QStringLiteral("print.sh"), QStringLiteral("touch '%1'\n").arg(stamp));
    script(settings::WordProcessorCommand, QStringLiteral("show.sh"), QStringLiteral("touch '%1'\n").arg(stamp));
    auto *main = new w_xm_main;
    main->uo_content->tv_dir->is_xmid = QStringLiteral("P1");

    std::vector<double> blank, filled, showBlank, showFilled, bare;
    for (int i = 0; i < runs; ++i) {
        showBlank.push_back(click(main, QStringLiteral("20"), stamp));
        showFilled.push_back(click(main, QStringLiteral("21"), stamp));
        if (!print)
            continue;
        blank.push_back(click(main, QStringLiteral("10"), stamp));
        filled.push_back(click(main, QStringLiteral("11"), stamp));
        // The same filled document converted by LibreOffice alone.
        const QString doc = env.installFolder() + QStringLiteral("/DAT/BK4.DOC");
        const QString out = g_root + QStringLiteral("/pdf");
        QDir().mkpath(out);
        QElapsedTimer t;
        t.start();
        word::office::convert(doc, QStringLiteral("pdf"), out);
        bare.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    if (!print) {
        std::printf("quick: engine share, blank %.1f ms, filled %.1f ms\n", median(showBlank), median(showFilled));
        delete main;
        work.disconnect();
        return 0;
    }
    std::printf("print road, kind 4, median of %d runs (ms)\n", runs);
    std::printf("  blank print, click to print command:   %8.1f\n", median(blank));
    std::printf("  filled print, click to print command:  %8.1f\n", median(filled));
    std::printf("  bare LibreOffice PDF conversion:       %8.1f\n", median(bare));
    std::printf("  engine share, blank (show, no convert): %7.1f\n", median(showBlank));
    std::printf("  engine share, filled (show, no convert):%7.1f\n", median(showFilled));
    std::printf("  ratio blank / bare: %.2f   filled / bare: %.2f\n", median(blank) / median(bare),
                median(filled) / median(bare));
    delete main;
    work.disconnect();
    return 0;
}
