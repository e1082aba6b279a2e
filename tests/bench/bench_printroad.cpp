// Timing of the print road: one click of the print button, from the click to
// the print command, for a blank and a filled form of kind 4, beside one bare
// LibreOffice PDF conversion of the same document in the private profile, and
// the engine's share alone (the same click showing instead of printing: copy,
// open, paste, insert, save; no conversion). Run by hand:
//   build/tests/bench_printroad [runs]
// Not a test: it asserts nothing. The generators' own cost is measured apart.

#include "support/fixture.h"
#include "platform/word/docxbuilder.h"

#include "platform/core/globals.h"
#include "platform/registry/settings.h"
#include "platform/ui/messages.h"
#include "platform/word/office.h"
#include "platform/word/session.h"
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
#include <QTimer>
#include <algorithm>
#include <cstdio>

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

QString marked(int id, const QString &name, const QString &text)
{
    return QStringLiteral("<w:p>") + bmStart(id, name) + run(text) + bmEnd(id) + QStringLiteral("</w:p>");
}

QString tableMarked(int id, const QString &name, const QString &cell)
{
    const QString t = table(4, 5, [&](int r, int c) { return r == 1 && c == 1 ? cell : QString(); });
    const qsizetype at = t.indexOf(QStringLiteral("<w:p>"), t.indexOf(QStringLiteral("<w:tc>"))) + 5;
    return t.left(at) + bmStart(id, name) + t.mid(at) + QStringLiteral("<w:p>") + bmEnd(id) + QStringLiteral("</w:p>");
}

void writeTemplate(const QString &path)
{
    Builder b;
    b.styles = basicStyles();
    QString body = marked(1, QStringLiteral("heading"), QStringLiteral("科技进步奖推荐书"));
    for (int i = 0; i < 6; ++i)
        body += p(QStringLiteral("第%1部分").arg(i + 1)) + emptyTable(12, 6);
    body += QStringLiteral("<w:p>") + bmStart(2, QStringLiteral("award_all")) + bmEnd(2) + QStringLiteral("</w:p>");
    body += QStringLiteral("<w:p>") + bmStart(3, QStringLiteral("NR")) + bmEnd(3) + QStringLiteral("</w:p>");
    body += QStringLiteral("<w:p>") + bmStart(4, QStringLiteral("ending")) + bmEnd(4) + QStringLiteral("</w:p>");
    body += tableMarked(5, QStringLiteral("award"), QStringLiteral("获奖")) + tableMarked(6, QStringLiteral("award_null"), QStringLiteral("空白"));
    b.body = body;
    b.write(path);
    word::Session s;
    s.WDOpenDoc(path, settings::value(settings::TemplatePassword));
    s.WDExitWord(true);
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
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    TestEnvironment env;
    g_root = env.root();
    ui::script::setEnabled(true);
    gs_awardtype = QStringLiteral("4");
    writeTemplate(env.installFolder() + QStringLiteral("/FRM/BK4.ORG"));
    writeProjectDoc(env.installFolder() + QStringLiteral("/DAT/NRP1.WRD"));
    script(settings::PrintCommand, QStringLiteral("print.sh"), QStringLiteral("true\n"));
    script(settings::WordProcessorCommand, QStringLiteral("show.sh"), QStringLiteral("true\n"));
    auto *main = new w_xm_main;
    main->uo_content->tv_dir->is_xmid = QStringLiteral("P1");
    const QString stamp = g_root + QStringLiteral("/stamp");

    std::vector<double> blank, filled, showBlank, showFilled, bare;
    for (int i = 0; i < runs; ++i) {
        blank.push_back(click(main, QStringLiteral("10"), stamp));
        filled.push_back(click(main, QStringLiteral("11"), stamp));
        showBlank.push_back(click(main, QStringLiteral("20"), stamp));
        showFilled.push_back(click(main, QStringLiteral("21"), stamp));
        // The same filled document converted by LibreOffice alone.
        const QString doc = env.installFolder() + QStringLiteral("/DAT/BK4.DOC");
        const QString out = g_root + QStringLiteral("/pdf");
        QDir().mkpath(out);
        QElapsedTimer t;
        t.start();
        word::office::convert(doc, QStringLiteral("pdf"), out);
        bare.push_back(double(t.nsecsElapsed()) / 1e6);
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
    return 0;
}
