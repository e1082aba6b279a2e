// The real program, started as a user starts it, under the offscreen platform
// with a 1024 by 768 screen, driven through its test driver: splash, the
// award-and-year window, a new year, the main window; the clean ends; the
// second start; the screen check.

#include "support/fixture.h"
#include "support/programdriver.h"
#include "support/seeded.h"

#include "platform/registry/registry.h"
#include "pubqeld/database/installfolder.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QThread>
#include <sqlite3.h>

namespace {

class EndToEnd : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        for (int kind = 1; kind <= 6; ++kind)
            ASSERT_TRUE(seeded::copyTo(seeded::workDatabase(kind),
                                       env->installFolder() + QStringLiteral("/DAT/VNWRK%1.DB").arg(kind)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESSALY_BINARY_DIR "/installation/zorvan/zorvan.png"),
                                env->installFolder() + QStringLiteral("/zorvan.png")));
    }

    // The platform with a screen of the given size.
    QString platform(int width, int height)
    {
        const QString config = env->root() + QStringLiteral("/screen-%1x%2.json").arg(width).arg(height);
        QFile f(config);
        if (f.open(QIODevice::WriteOnly))
            f.write(QStringLiteral("{\"screens\": [{\"name\": \"s\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2,"
                                   " \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                        .arg(width)
                        .arg(height)
                        .toUtf8());
        return QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + config;
    }
    bool start(ProgramDriver &p, int width = 1024, int height = 768)
    {
        return p.start(env->installFolder(), {platform(width, height)});
    }
    static bool ok(const QJsonObject &r) { return r.value(QStringLiteral("ok")).toBool(); }
    static QString nextYear() { return QString::number(QDate::currentDate().year() + 1); }

    int count(const QString &sql, const QString &arg)
    {
        sqlite3 *db = nullptr;
        const QString file = env->installFolder() + QStringLiteral("/DAT/VNWRK4.DB");
        int n = -1;
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
                const QByteArray a = arg.toUtf8();
                sqlite3_bind_text(st, 1, a.constData(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(st) == SQLITE_ROW)
                    n = sqlite3_column_int(st, 0);
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return n;
    }
    QString registryText() { return TestEnvironment::readText(registry::storePath()); }
};

} // namespace

TEST_F(EndToEnd, SplashLoginNewYearMainWindow)
{
    registry::set(kQxstaKey, QStringLiteral("AWARD"), QStringLiteral("2"));
    ProgramDriver p;
    ASSERT_TRUE(start(p));
    ASSERT_TRUE(p.waitWindow(QStringLiteral("w_flash")));
    ASSERT_TRUE(p.click(QStringLiteral("w_flash"), QStringLiteral("ole_quorind/cb_login")));
    ASSERT_TRUE(p.waitWindow(QStringLiteral("w_login")));
    EXPECT_TRUE(p.waitGone(QStringLiteral("w_flash")));

    // The kind stored in the registry is preselected and linked.
    const QJsonObject jz = p.get(QStringLiteral("w_login"), QStringLiteral("ddlb_jz"));
    EXPECT_EQ(jz.value(QStringLiteral("text")).toString(), QStringLiteral("2. 自然科学奖"));
    EXPECT_EQ(jz.value(QStringLiteral("items")).toArray().size(), 6);

    ASSERT_TRUE(p.select(QStringLiteral("w_login"), QStringLiteral("ddlb_jz"), 3));
    const QJsonObject years =
        p.waitGet(QStringLiteral("w_login"), QStringLiteral("ddlb_year"),
                  [](const QJsonObject &r) { return r.value(QStringLiteral("items")).toArray().contains(nextYear()); });
    ASSERT_TRUE(ok(years));
    EXPECT_EQ(years.value(QStringLiteral("text")).toString(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TB_ND_YEAR WHERE ND_YEAR = ?"), nextYear()), 0);

    ASSERT_TRUE(p.select(QStringLiteral("w_login"), QStringLiteral("ddlb_year"), nextYear()));
    ASSERT_TRUE(ok(p.waitGet(QStringLiteral("w_login"), QStringLiteral("ddlb_year"), [](const QJsonObject &r) {
        return r.value(QStringLiteral("text")).toString() == nextYear();
    })));
    ASSERT_TRUE(p.click(QStringLiteral("w_login"), QStringLiteral("cb_ok")));
    ASSERT_TRUE(p.waitWindow(QStringLiteral("w_xm_main"), 30000));
    EXPECT_EQ(p.get(QStringLiteral("w_xm_main")).value(QStringLiteral("title")).toString(), QStringLiteral("Tessaly"));
    EXPECT_TRUE(p.waitGone(QStringLiteral("w_login")));
    EXPECT_TRUE(p.waitGone(QStringLiteral("w_loadsys")));

    // The year is listed and its 43 tables exist.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TB_ND_YEAR WHERE ND_YEAR = ?"), nextYear()), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name LIKE '%' || ?"),
                    nextYear()),
              43);
    QString award;
    EXPECT_EQ(registry::get(kQxstaKey, QStringLiteral("AWARD"), award), 1);
    EXPECT_EQ(award, QStringLiteral("4"));

    // Closing the last window ends the run.
    ASSERT_TRUE(p.closeWindow(QStringLiteral("w_xm_main")));
    EXPECT_EQ(p.waitExit(), 0) << p.errorOutput().toStdString();
    // Quitting asks the main window's exit question. While the program has no
    // section pages, the section tree's builder stops at the first page class
    // it cannot open (the runtime's unknown-object error) and the main window
    // then finds no page (the null-object error). Nothing else may be reported.
    for (const QJsonObject &b : p.boxes()) {
        const QString text = b.value(QStringLiteral("text")).toString();
        EXPECT_TRUE(
            text == QStringLiteral("您确信要退出本系统吗?")
            || (text.startsWith(QStringLiteral("发生错误的对象：w_"))
                && (text.contains(QStringLiteral("空对象引用")) || text.contains(QStringLiteral("不可知对象类型")))))
            << text.toStdString();
    }
}

TEST_F(EndToEnd, CancelAndQuitEndTheRunCleanlyAndFreeTheLock)
{
    {
        ProgramDriver p;
        ASSERT_TRUE(start(p));
        ASSERT_TRUE(p.waitWindow(QStringLiteral("w_flash")));
        ASSERT_TRUE(p.click(QStringLiteral("w_flash"), QStringLiteral("ole_quorind/cb_login")));
        ASSERT_TRUE(p.waitWindow(QStringLiteral("w_login")));
        ASSERT_TRUE(p.click(QStringLiteral("w_login"), QStringLiteral("cb_cancle")));
        EXPECT_EQ(p.waitExit(), 0) << p.errorOutput().toStdString();
        EXPECT_TRUE(p.boxes().isEmpty());
    }
    {
        // Not refused: the lock went with the first run.
        ProgramDriver p;
        ASSERT_TRUE(start(p));
        ASSERT_TRUE(p.waitWindow(QStringLiteral("w_flash")));
        // By the mouse this time: the point of the quit control on the picture.
        EXPECT_FALSE(p.clickAt(QStringLiteral("w_flash"), QStringLiteral("ole_quorind"), QPoint(700, 10)));
        const QJsonObject quit = p.get(QStringLiteral("w_flash"), QStringLiteral("ole_quorind/cb_quit"));
        ASSERT_EQ(quit.value(QStringLiteral("text")).toString(), QStringLiteral("退出"));
        ASSERT_TRUE(p.clickAt(QStringLiteral("w_flash"), QStringLiteral("ole_quorind"), QPoint(556, 360)));
        EXPECT_EQ(p.waitExit(), 0) << p.errorOutput().toStdString();
        EXPECT_TRUE(p.boxes().isEmpty());
    }
    ProgramDriver again;
    ASSERT_TRUE(start(again));
    EXPECT_TRUE(again.waitWindow(QStringLiteral("w_flash")));
    again.quit();
    EXPECT_EQ(again.waitExit(), 0);
}

TEST_F(EndToEnd, ASecondStartIsRefusedAndChangesNothing)
{
    registry::set(kQxstaKey, QStringLiteral("AWARD"), QStringLiteral("4"));
    ProgramDriver first;
    ASSERT_TRUE(start(first));
    ASSERT_TRUE(first.waitWindow(QStringLiteral("w_flash")));
    ASSERT_TRUE(first.click(QStringLiteral("w_flash"), QStringLiteral("ole_quorind/cb_login")));
    ASSERT_TRUE(first.waitWindow(QStringLiteral("w_login")));
    ASSERT_TRUE(ok(first.waitGet(QStringLiteral("w_login"), QStringLiteral("ddlb_year"), [](const QJsonObject &r) {
        return !r.value(QStringLiteral("items")).toArray().isEmpty();
    })));
    const QString before = registryText();
    ASSERT_TRUE(before.contains(QStringLiteral("QXWRK")));

    // The installation is the one the first run works on, whatever the
    // runtime and temporary folders of the second start: another login's, or
    // none and a temporary folder of its own.
    const QString elsewhere = env->root() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere + QStringLiteral("/runtime")));
    ASSERT_TRUE(QDir().mkpath(elsewhere + QStringLiteral("/tmp")));
    const QList<QStringList> starts = {
        {},
        {QStringLiteral("XDG_RUNTIME_DIR=") + elsewhere + QStringLiteral("/runtime")},
        {QStringLiteral("XDG_RUNTIME_DIR="), QStringLiteral("TMPDIR=") + elsewhere + QStringLiteral("/tmp")},
    };
    for (const QStringList &extra : starts) {
        SCOPED_TRACE(extra.join(u' ').toStdString());
        ProgramDriver second;
        ASSERT_TRUE(second.start(env->installFolder(), QStringList{platform(1024, 768)} + extra));
        EXPECT_EQ(second.waitExit(), 0) << second.errorOutput().toStdString();
        const QList<QJsonObject> boxes = second.boxes();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].value(QStringLiteral("title")).toString(), QStringLiteral("应用程序多次运行"));
        EXPECT_EQ(boxes[0].value(QStringLiteral("text")).toString(), QStringLiteral("'Tessaly'已经运行!"));
        EXPECT_EQ(boxes[0].value(QStringLiteral("icon")).toString(), QStringLiteral("stop"));
        EXPECT_EQ(boxes[0].value(QStringLiteral("buttons")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(registryText(), before);
    }

    // The first run goes on: it still links and lists years.
    ASSERT_TRUE(first.select(QStringLiteral("w_login"), QStringLiteral("ddlb_jz"), 1));
    EXPECT_TRUE(ok(first.waitGet(QStringLiteral("w_login"), QStringLiteral("ddlb_jz"), [](const QJsonObject &r) {
        return r.value(QStringLiteral("current")).toInt() == 1;
    })));
    ASSERT_TRUE(first.click(QStringLiteral("w_login"), QStringLiteral("cb_cancle")));
    EXPECT_EQ(first.waitExit(), 0);
    EXPECT_TRUE(first.boxes().isEmpty());
}

TEST_F(EndToEnd, ATooSmallScreenIsRefusedAndTheSettingsStay)
{
    registry::set(kQxstaKey, QStringLiteral("QELD"), QStringLiteral("/somewhere"));
    const QString before = registryText();
    ProgramDriver p;
    ASSERT_TRUE(start(p, 800, 600));
    EXPECT_EQ(p.waitExit(), 0);
    const QList<QJsonObject> boxes = p.boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].value(QStringLiteral("title")).toString(), QStringLiteral("Ardelis"));
    EXPECT_TRUE(boxes[0].value(QStringLiteral("text")).toString().contains(QStringLiteral("分辨率:800*600或为大字体")));
    EXPECT_EQ(registryText(), before);
}

TEST_F(EndToEnd, DriverKeysBoxesAndClose)
{
    // Kind 3 has no database here: choosing it fails to link.
    ASSERT_TRUE(QFile::remove(env->installFolder() + QStringLiteral("/DAT/VNWRK3.DB")));
    registry::deleteValue(kQxstaKey, QStringLiteral("AWARD"));
    ProgramDriver p;
    ASSERT_TRUE(start(p));
    ASSERT_TRUE(p.waitWindow(QStringLiteral("w_flash")));
    ASSERT_TRUE(p.click(QStringLiteral("w_flash"), QStringLiteral("ole_quorind/cb_login")));
    ASSERT_TRUE(p.waitWindow(QStringLiteral("w_login")));
    EXPECT_EQ(p.get(QStringLiteral("w_login"), QStringLiteral("ddlb_jz")).value(QStringLiteral("current")).toInt(), 0);

    // A key to a named control: the user's own choice, so the kind is linked.
    ASSERT_TRUE(p.key(QStringLiteral("Down"), QStringLiteral("w_login"), QStringLiteral("ddlb_jz")));
    ASSERT_TRUE(ok(p.waitGet(QStringLiteral("w_login"), QStringLiteral("ddlb_jz"),
                             [](const QJsonObject &r) { return r.value(QStringLiteral("current")).toInt() == 1; })));
    // The link wrote the kind (the file is read directly: this process's
    // settings cache does not see another process's writes at once).
    QElapsedTimer t;
    t.start();
    while (!registryText().contains(QStringLiteral("AWARD=2")) && t.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_TRUE(registryText().contains(QStringLiteral("AWARD=2"))) << registryText().toStdString();

    // Boxes are reported as they are answered.
    ASSERT_TRUE(p.select(QStringLiteral("w_login"), QStringLiteral("ddlb_jz"), 2));
    ASSERT_TRUE(p.answer({1}));
    ASSERT_TRUE(p.click(QStringLiteral("w_login"), QStringLiteral("cb_ok")));
    ASSERT_TRUE(p.waitBox(QStringLiteral("请选择奖种")));
    const QList<QJsonObject> boxes = p.boxes();
    ASSERT_GE(boxes.size(), 2);
    EXPECT_EQ(boxes.last().value(QStringLiteral("title")).toString(), QStringLiteral("Tessaly"));
    EXPECT_EQ(boxes.last().value(QStringLiteral("icon")).toString(), QStringLiteral("information"));
    const QJsonArray shown = p.call(QStringLiteral("boxes")).value(QStringLiteral("boxes")).toArray();
    EXPECT_EQ(shown.size(), boxes.size());

    // Unknown names are refused, not guessed.
    EXPECT_FALSE(p.click(QStringLiteral("w_login"), QStringLiteral("cb_nothing")));
    EXPECT_FALSE(p.click(QStringLiteral("w_nothing"), QStringLiteral("cb_ok")));
    EXPECT_FALSE(ok(p.call(QStringLiteral("nonsense"))));
    EXPECT_FALSE(p.waitWindow(QStringLiteral("w_nothing"), 100));

    // The window's close box ends the run like Cancel.
    ASSERT_TRUE(p.closeWindow(QStringLiteral("w_login")));
    EXPECT_EQ(p.waitExit(), 0);
}
