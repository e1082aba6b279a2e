// The main window in the running program, driven through its test driver
// under the offscreen platform: log in, help on main.htm, about, the summary
// notice, a blank form to the recording print command, the close questions
// ending the program.

#include "platform/word/docxbuilder.h"
#include "support/fixture.h"
#include "support/programdriver.h"
#include "support/seeded.h"

#include "platform/registry/registry.h"
#include "platform/registry/settings.h"
#include "platform/word/office.h"
#include "pubqeld/database/installfolder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <sqlite3.h>

namespace {

// Fills the install folder with the seeded work databases, the startup picture and the help main
// page before any program is started.
class MainWindowEndToEnd : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        // One work database per kind, 1 to 6, copied as DAT/VNWRK<kind>.DB.
        for (int kind = 1; kind <= 6; ++kind)
            ASSERT_TRUE(seeded::copyTo(seeded::workDatabase(kind),
                                       env->installFolder() + QStringLiteral("/DAT/VNWRK%1.DB").arg(kind)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESSALY_SOURCE_DIR "/install/startup/zorvan.svg"),
                                env->installFolder() + QStringLiteral("/zorvan.svg")));
        QDir().mkpath(env->installFolder() + QStringLiteral("/help"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESSALY_SOURCE_DIR "/install/help/main.htm"),
                                env->installFolder() + QStringLiteral("/help/main.htm")));
    }
    // Writes a one-screen configuration for the offscreen platform, 1024 by 768 at 96 dpi with
    // pixel ratio 1, and returns the environment setting that points the started program at it.
    QString platform()
    {
        const QString config = env->root() + QStringLiteral("/screen.json");
        QFile f(config);
        if (f.open(QIODevice::WriteOnly))
            f.write("{\"screens\": [{\"name\": \"s\", \"x\": 0, \"y\": 0, \"width\": 1024, \"height\": 768,"
                    " \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
        return QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + config;
    }
    // A reply without an "ok" key reads as false.
    static bool ok(const QJsonObject &r) { return r.value(QStringLiteral("ok")).toBool(); }
    // Collects the texts of the message boxes the driver reports the program has shown.
    QStringList boxTexts(ProgramDriver &p)
    {
        QStringList out;
        for (const QJsonObject &b : p.boxes())
            out << b.value(QStringLiteral("text")).toString();
        return out;
    }
};

} // namespace

TEST_F(MainWindowEndToEnd, LogInUseTheToolbarPrintABlankFormAndQuit)
{
    // Without an office program found, the test is skipped instead of failing.
    if (word::office::officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // Kind 1: its print template placed by the test, the print command a recorder.
    {
        // A minimal document of one paragraph, written as kind 1's print template BK1.ORG.
        docx::Builder b;
        b.styles = docx::basicStyles();
        b.body = docx::p(QStringLiteral("突出贡献奖推荐书"));
        ASSERT_TRUE(b.write(env->installFolder() + QStringLiteral("/FRM/BK1.ORG")));
    }
    const QString printed = env->root() + QStringLiteral("/printed.pdf");
    {
        QFile script(env->root() + QStringLiteral("/print.sh"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script copies to a .part file and then renames it, so the wait for the output file
        // below never sees a partly copied file.
        script.write(QStringLiteral("#!/bin/sh\ncp \"$1\" '%1.part' && mv '%1.part' '%1'\n").arg(printed).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The program's print command now points at this script, which gets the file to print as
        // its first argument.
        ASSERT_TRUE(settings::setValue(settings::PrintCommand, script.fileName()));
    }
    // AWARD under kQxstaKey is set to 1, the kind whose print template was placed above.
    registry::set(kQxstaKey, QStringLiteral("AWARD"), QStringLiteral("1"));

    ProgramDriver p;
    ASSERT_TRUE(p.start(env->installFolder(), {platform()}));
    ASSERT_TRUE(p.waitWindow(QStringLiteral("w_flash")));
    // The login button sits inside ole_quorind on the flash window and is addressed by that path.
    ASSERT_TRUE(p.click(QStringLiteral("w_flash"), QStringLiteral("ole_quorind/cb_login")));
    ASSERT_TRUE(p.waitWindow(QStringLiteral("w_login")));
    ASSERT_TRUE(p.click(QStringLiteral("w_login"), QStringLiteral("cb_ok")));
    // Logging in loads the main window, which is given up to 30 seconds.
    ASSERT_TRUE(p.waitWindow(QStringLiteral("w_xm_main"), 30000));
    EXPECT_EQ(p.get(QStringLiteral("w_xm_main")).value(QStringLiteral("title")).toString(), QStringLiteral("Tessaly"));
    // Every toolbar control must be found by the driver under this name.
    for (const char *b : {"uo_help", "uo_about", "uo_printer", "uo_report", "uo_add", "uo_gather", "uo_container",
                          "uo_content", "p_close", "p_min"})
        EXPECT_TRUE(ok(p.get(QStringLiteral("w_xm_main"), QLatin1String(b)))) << b;

    // Help on its main page.
    ASSERT_TRUE(p.click(QStringLiteral("w_xm_main"), QStringLiteral("uo_help")));
    ASSERT_TRUE(p.waitWindow(QStringLiteral("w_help")));
    // waitGet asks again until the predicate holds, since the page text can arrive after the
    // window itself.
    const QJsonObject page = p.waitGet(QStringLiteral("w_help"), QStringLiteral("rte_page"), [](const QJsonObject &r) {
        return r.value(QStringLiteral("text")).toString().contains(QStringLiteral("工具栏"));
    });
    EXPECT_TRUE(ok(page)) << page.value(QStringLiteral("text")).toString().toStdString();

    // About; the summary table is disabled in a year without projects.
    ASSERT_TRUE(p.click(QStringLiteral("w_xm_main"), QStringLiteral("uo_about")));
    EXPECT_TRUE(p.waitWindow(QStringLiteral("w_about")));
    // The seeded year has no projects, so the summary command starts disabled.
    EXPECT_FALSE(
        p.get(QStringLiteral("w_xm_main"), QStringLiteral("uo_report")).value(QStringLiteral("enabled")).toBool());

    // A blank form to the print command.
    ASSERT_TRUE(p.click(QStringLiteral("w_xm_main"), QStringLiteral("uo_printer")));
    ASSERT_TRUE(p.waitWindow(QStringLiteral("w_print_msg")));
    // Print, the blank form, then OK: the form made from the template is handed to the recording
    // command.
    ASSERT_TRUE(p.click(QStringLiteral("w_print_msg"), QStringLiteral("rb_print")));
    ASSERT_TRUE(p.click(QStringLiteral("w_print_msg"), QStringLiteral("cbx_bktable")));
    ASSERT_TRUE(p.click(QStringLiteral("w_print_msg"), QStringLiteral("cb_ok")));
    // Polls while the program is working until the recorder's rename makes the file appear.
    EXPECT_TRUE(p.waitWhileWorking([&] { return QFileInfo::exists(printed); }));
    EXPECT_TRUE(boxTexts(p).contains(
        QStringLiteral("说明：生成的推荐书文档仅供浏览、打印用，\n如果要对填写内容进行修改，须返回系统中进\n行！")));

    // Closing asks, and Yes ends the program.
    ASSERT_TRUE(p.answer({1}));
    ASSERT_TRUE(p.click(QStringLiteral("w_xm_main"), QStringLiteral("p_close")));
    // Exit code 0 within 30 seconds; on failure the program's error output is shown.
    EXPECT_EQ(p.waitExit(30000), 0) << p.errorOutput().toStdString();
    EXPECT_TRUE(boxTexts(p).contains(QStringLiteral("您确信要退出本系统吗?")));
    // Until the section tree opens the pages, the main window's reach into
    // the base-information page is the null-object error; nothing else fails.
    for (const QString &text : boxTexts(p))
        EXPECT_FALSE(text.startsWith(QStringLiteral("发生错误的对象："))
                     && !text.contains(QStringLiteral("空对象引用")))
            << text.toStdString();

    // With a project in the year: the summary notice; No keeps the program.
    {
        // Written straight into kind 1's database file while no program runs; the table carries
        // the current year, which the next run reads.
        sqlite3 *db = nullptr;
        const QByteArray file = (env->installFolder() + QStringLiteral("/DAT/VNWRK1.DB")).toUtf8();
        ASSERT_EQ(sqlite3_open(file.constData(), &db), SQLITE_OK);
        const QByteArray sql = QStringLiteral("INSERT INTO T_XM_BASEINFO%1 (XM_ID, XM_NAME) VALUES ('P1', '项目甲')")
                                   .arg(QDate::currentDate().year())
                                   .toUtf8();
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // A second run that reads the project just added, so the summary command is enabled.
    ProgramDriver again;
    ASSERT_TRUE(again.start(env->installFolder(), {platform()}));
    ASSERT_TRUE(again.waitWindow(QStringLiteral("w_flash")));
    ASSERT_TRUE(again.click(QStringLiteral("w_flash"), QStringLiteral("ole_quorind/cb_login")));
    ASSERT_TRUE(again.waitWindow(QStringLiteral("w_login")));
    ASSERT_TRUE(again.click(QStringLiteral("w_login"), QStringLiteral("cb_ok")));
    ASSERT_TRUE(again.waitWindow(QStringLiteral("w_xm_main"), 30000));
    ASSERT_TRUE(again.click(QStringLiteral("w_xm_main"), QStringLiteral("uo_report")));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return boxTexts(again).contains(QStringLiteral("请直接在网上打印汇总表!")); }, 10000));
    // No to the exit question: exactly one question is shown and the program keeps running.
    ASSERT_TRUE(again.answer({2}));
    ASSERT_TRUE(again.click(QStringLiteral("w_xm_main"), QStringLiteral("p_close")));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return boxTexts(again).count(QStringLiteral("您确信要退出本系统吗?")) == 1; }, 10000));
    EXPECT_TRUE(again.running());
    // Yes on a second close ends it with exit code 0.
    ASSERT_TRUE(again.answer({1}));
    ASSERT_TRUE(again.click(QStringLiteral("w_xm_main"), QStringLiteral("p_close")));
    EXPECT_EQ(again.waitExit(30000), 0) << again.errorOutput().toStdString();
}
