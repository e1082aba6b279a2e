// The award-and-year window on copies of the seeded work databases: the kind
// preselected from the registry, the year list, OK for new and known years,
// a year whose creation fails, an unreadable year list, failed links, a full
// disk, Cancel.

#include "support/dbfiles.h"
#include "support/fixture.h"
#include "support/seeded.h"
#include "support/tmpfs.h"

#include "platform/core/globals.h"
#include "platform/db/transaction.h"
#include "platform/registry/registry.h"
#include "platform/ui/messages.h"
#include "pubqeld/database/datasources.h"
#include "pubqeld/database/installfolder.h"
#include "pubqeld/windows/w_login.h"
#include "pubqeld/windows/waitmsg.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QPushButton>

namespace {

// The main window as w_login sees it.
class w_xm_main : public Window
{
    Q_OBJECT
};

// Each test starts with the seeded work databases for kinds 1, 2 and 4 copied into DAT, so kind 3
// has none. It also starts with a new global work transaction and a factory that makes the local
// w_xm_main when the window opens the main window.
class LoginTest : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        // gs_title is what the main window's title and the boxes' titles are checked against.
        gs_title = QStringLiteral("Tessaly");
        for (int kind : {1, 2, 4})
            ASSERT_TRUE(seeded::copyTo(seeded::workDatabase(kind), dbFile(kind)));
        gtr_work = new Transaction;
        windows::registerFactory(QStringLiteral("w_xm_main"), [] { return new w_xm_main; });
    }
    void TearDown() override
    {
        // Windows left open are closed, and their deferred deletion is run before the next test.
        // The work transaction is released only if it is still there, because Cancel already sets
        // it to null.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<Window *>(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (gtr_work)
            uf_releasetrans(gtr_work);
        TessalyTest::TearDown();
    }
    // The work database of a kind is VNWRK<kind>.DB under DAT in the install folder.
    QString dbFile(int kind) const { return env->installFolder() + QStringLiteral("/DAT/VNWRK%1.DB").arg(kind); }
    w_login *open() { return windows::open<w_login>(); }
    static QStringList items(QComboBox *c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }
    // Runs a query on the work transaction and returns its first column. A failing query fails the
    // test with the SQL and the error text. An empty row gives an invalid value, which counts as
    // 0.
    QVariant one(const QString &sql, const QVariantList &params = {})
    {
        QVariantList row;
        EXPECT_EQ(gtr_work->selectInto(sql, params, row), 0) << sql.toStdString() << gtr_work->SQLErrText.toStdString();
        return row.value(0);
    }
    // Counts the tables whose names end in the year, as T_YW_YESNOCODE with the year appended
    // does.
    int tablesOfYear(const QString &year)
    {
        return one(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name LIKE ?"),
                   {QStringLiteral("%") + year})
            .toInt();
    }
    int yearRows(const QString &year)
    {
        return one(QStringLiteral("SELECT COUNT(*) FROM TB_ND_YEAR WHERE ND_YEAR = ?"), {year}).toInt();
    }
    // The years are counted from today, so y(0) is this year, y(-1) last year and y(1) next year;
    // the tests do not depend on the date.
    static QString y(int delta) { return QString::number(QDate::currentDate().year() + delta); }
};

} // namespace

TEST_F(LoginTest, PreselectsTheKindFromTheRegistryAndLinksIt)
{
    struct Case
    {
        const char *award;
        int index;
        const char *linked;
    };
    // The registry's AWARD value picks the kind: none gives the first entry and kind 1, and 2 and
    // 4 pick themselves. "#", an empty text or an unknown text fall to index 3, kind 4.
    const Case cases[] = {
        {nullptr, 0, "1"}, {"2", 1, "2"}, {"4", 3, "4"}, {"#", 3, "4"}, {"", 3, "4"}, {"x", 3, "4"},
    };
    for (const Case &c : cases) {
        if (c.award)
            registry::set(kQxstaKey, QStringLiteral("AWARD"), QString::fromUtf8(c.award));
        else
            registry::deleteValue(kQxstaKey, QStringLiteral("AWARD"));
        w_login *w = open();
        EXPECT_EQ(w->ddlb_jz->currentIndex(), c.index) << (c.award ? c.award : "(none)");
        // The list always holds the fixed award items, whatever the registry says.
        EXPECT_EQ(items(w->ddlb_jz), w_login::awardItems());
        EXPECT_EQ(gs_awardtype, QString::fromLatin1(c.linked));
        EXPECT_TRUE(gtr_work->isConnected());
        w->close();
        // The deferred deletion runs now, so the next pass opens a new window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // None of these cases shows a box.
    EXPECT_TRUE(ui::script::boxes().isEmpty());
}

TEST_F(LoginTest, YearListOrderAndPreselection)
{
    registry::set(kQxstaKey, QStringLiteral("AWARD"), QStringLiteral("2"));
    struct Case
    {
        QStringList rows;
        QStringList offered;
    };
    // Stored years keep their stored order. Last year, if missing, goes in front, and this year
    // and next year, if missing, follow at the end in that order. This year is always preselected.
    const Case cases[] = {
        {{}, {y(-1), y(0), y(1)}},
        {{y(-1), y(0)}, {y(-1), y(0), y(1)}},
        {{QStringLiteral("2005"), y(1)}, {y(-1), QStringLiteral("2005"), y(1), y(0)}},
    };
    for (const Case &c : cases) {
        {
            // The rows are written through a separate connection, committed and disconnected
            // before the window opens, so the window reads them afresh.
            Transaction t;
            dbtest::registerDataSource(QStringLiteral("QXWRK"), dbFile(2));
            ASSERT_EQ(dbtest::connect(t, QStringLiteral("QXWRK")), 0);
            ASSERT_EQ(t.execute(QStringLiteral("DELETE FROM TB_ND_YEAR")), 0);
            for (const QString &r : c.rows)
                ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO TB_ND_YEAR (ND_YEAR) VALUES (?)"), {r}), 0);
            ASSERT_EQ(t.commit(), 0);
            t.disconnect();
        }
        w_login *w = open();
        EXPECT_EQ(items(w->ddlb_year), c.offered);
        EXPECT_EQ(w->ddlb_year->currentText(), y(0));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LoginTest, OkWithANewYearCreatesItsTablesAndOpensTheMainWindow)
{
    registry::set(kQxstaKey, QStringLiteral("AWARD"), QStringLiteral("4"));
    w_login *w = open();
    ASSERT_EQ(gs_awardtype, QStringLiteral("4"));
    w->ddlb_year->setCurrentText(y(1));
    w->cb_ok->click();

    EXPECT_EQ(gs_year, y(1));
    EXPECT_EQ(yearRows(y(1)), 1);
    EXPECT_EQ(tablesOfYear(y(1)), 43);
    Window *main = windows::find(QStringLiteral("w_xm_main"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Tessaly"));
    EXPECT_TRUE(w->isClosed());
    // After success neither the wait window w_loadsys nor a busy cursor is left.
    EXPECT_EQ(windows::find(QStringLiteral("w_loadsys")), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(ui::script::boxes().isEmpty());
}

TEST_F(LoginTest, OkWithAKnownYearCreatesNothing)
{
    registry::set(kQxstaKey, QStringLiteral("AWARD"), QStringLiteral("4"));
    w_login *w = open();
    w->ddlb_year->setCurrentText(y(0));
    w->cb_ok->click();
    ASSERT_NE(windows::find(QStringLiteral("w_xm_main")), nullptr);
    // The count is taken after the first OK; a second OK with the same year must not change it or
    // add a second year row.
    const int tables = one(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toInt();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    windows::find(QStringLiteral("w_xm_main"))->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    w = open();
    w->ddlb_year->setCurrentText(y(0));
    w->cb_ok->click();
    EXPECT_NE(windows::find(QStringLiteral("w_xm_main")), nullptr);
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toInt(), tables);
    EXPECT_EQ(yearRows(y(0)), 1);
}

TEST_F(LoginTest, AYearWhoseCreationFailsIsNotKeptAndTheWindowStaysOpenSayingWhy)
{
    // A master table that cannot be copied makes the year incomplete.
    ASSERT_TRUE(dbtest::makeDatabase(dbFile(4), "DROP TABLE T_YW_YESNOCODE;"));
    registry::set(kQxstaKey, QStringLiteral("AWARD"), QStringLiteral("4"));
    // gs_year is emptied first, so the test can show that the failure does not set it.
    gs_year = QStringLiteral("");
    w_login *w = open();
    w->ddlb_year->setCurrentText(y(1));
    w->cb_ok->click();

    EXPECT_FALSE(w->isClosed());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->st_msg->text().contains(y(1)));
    const auto boxes = ui::script::boxes();
    ASSERT_FALSE(boxes.isEmpty());
    // The last box names the table that could not be made: the master's name with the year
    // appended.
    EXPECT_TRUE(boxes.last().text.contains(QStringLiteral("T_YW_YESNOCODE") + y(1))) << boxes.last().text.toStdString();
    EXPECT_EQ(windows::find(QStringLiteral("w_xm_main")), nullptr);
    EXPECT_EQ(windows::find(QStringLiteral("w_loadsys")), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(gs_year, QStringLiteral(""));
    // Neither the year's row nor any table the attempt made is left: the whole creation is undone.
    EXPECT_EQ(yearRows(y(1)), 0);
    // None of the tables this attempt made is left behind.
    EXPECT_EQ(tablesOfYear(y(1)), 0);

    // Tables of the year that were there before the attempt are not touched.
    ASSERT_EQ(gtr_work->executeImmediate(QStringLiteral("CREATE TABLE T_KEEP") + y(1) + QStringLiteral(" (A INTEGER)")),
              0);
    // A table of the year made outside the attempt survives a second failed OK, so the undo
    // removes only what the attempt itself made.
    ASSERT_EQ(gtr_work->commit(), 0);
    w->cb_ok->click();
    EXPECT_FALSE(w->isClosed());
    EXPECT_EQ(tablesOfYear(y(1)), 1);
    EXPECT_EQ(yearRows(y(1)), 0);
}

TEST_F(LoginTest, AnUnreadableYearListIsAnErrorNeverEveryYearNew)
{
    // Without TB_ND_YEAR the year list stays empty and a stop box reports it. OK then asks for a
    // year instead of making the default years.
    ASSERT_TRUE(dbtest::makeDatabase(dbFile(4), "DROP TABLE TB_ND_YEAR;"));
    registry::set(kQxstaKey, QStringLiteral("AWARD"), QStringLiteral("4"));
    w_login *w = open();
    ASSERT_EQ(gs_awardtype, QStringLiteral("4"));
    EXPECT_EQ(w->ddlb_year->count(), 0);
    ASSERT_EQ(ui::script::boxes().size(), 1);
    EXPECT_TRUE(ui::script::boxes().first().text.startsWith(QStringLiteral("读取年度列表失败")));
    EXPECT_EQ(ui::script::boxes().first().icon, ui::Icon::StopSign);

    w->cb_ok->click(); // no year offered: nothing is created
    EXPECT_EQ(ui::script::boxes().size(), 2);
    EXPECT_EQ(ui::script::boxes().last().text, QStringLiteral("请选择数据年度"));
    EXPECT_FALSE(w->isClosed());
    EXPECT_EQ(windows::find(QStringLiteral("w_xm_main")), nullptr);
}

TEST_F(LoginTest, AYearThatIsNotFourDigitsReachesNoSql)
{
    {
        Transaction t;
        dbtest::registerDataSource(QStringLiteral("QXWRK"), dbFile(4));
        ASSERT_EQ(dbtest::connect(t, QStringLiteral("QXWRK")), 0);
        // The stored '20x5' is offered in the list. OK refuses it with the same prompt as no year,
        // and the table count stays the same, so no SQL was run with it.
        ASSERT_EQ(t.execute(QStringLiteral("INSERT INTO TB_ND_YEAR (ND_YEAR) VALUES ('20x5')")), 0);
        ASSERT_EQ(t.commit(), 0);
        t.disconnect();
    }
    registry::set(kQxstaKey, QStringLiteral("AWARD"), QStringLiteral("4"));
    w_login *w = open();
    const int tables = one(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toInt();
    w->ddlb_year->setCurrentText(QStringLiteral("20x5"));
    ASSERT_EQ(w->ddlb_year->currentText(), QStringLiteral("20x5"));
    w->cb_ok->click();
    ASSERT_EQ(ui::script::boxes().size(), 1);
    EXPECT_EQ(ui::script::boxes().first().text, QStringLiteral("请选择数据年度"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toInt(), tables);
    EXPECT_FALSE(w->isClosed());
}

TEST_F(LoginTest, AFailedLinkKeepsTheYearsShownAndOkIsRefused)
{
    registry::set(kQxstaKey, QStringLiteral("AWARD"), QStringLiteral("2"));
    w_login *w = open();
    const QStringList years = items(w->ddlb_year);
    ASSERT_FALSE(years.isEmpty());
    // Kind 3 has no database in this installation.
    w->ddlb_jz->setCurrentIndex(2);
    // activated is emitted by hand because setCurrentIndex does not emit it. Kind 3 fails to link,
    // so gs_awardtype becomes "#" while the year list keeps its old entries.
    Q_EMIT w->ddlb_jz->activated(2);
    EXPECT_EQ(gs_awardtype, QStringLiteral("#"));
    EXPECT_EQ(items(w->ddlb_year), years);
    const qsizetype shown = ui::script::boxes().size();
    EXPECT_GE(shown, 1); // the connection error, through the system-error route
    w->cb_ok->click();
    // OK then adds exactly one box, an information box titled with gs_title that asks for a kind.
    ASSERT_EQ(ui::script::boxes().size(), shown + 1);
    EXPECT_EQ(ui::script::boxes().last().title, QStringLiteral("Tessaly"));
    EXPECT_EQ(ui::script::boxes().last().text, QStringLiteral("请选择奖种"));
    EXPECT_EQ(ui::script::boxes().last().icon, ui::Icon::Information);
    EXPECT_FALSE(w->isClosed());

    // Choosing a kind that links fills the list again.
    w->ddlb_jz->setCurrentIndex(3);
    Q_EMIT w->ddlb_jz->activated(3);
    EXPECT_EQ(gs_awardtype, QStringLiteral("4"));
    QString stored;
    // A kind that links is written back to the registry's AWARD value.
    EXPECT_EQ(registry::get(kQxstaKey, QStringLiteral("AWARD"), stored), 1);
    EXPECT_EQ(stored, QStringLiteral("4"));
}

// A full disk at the log-in: under the registry when a kind is linked (it
// said "数据库连接错误" once for each of the twelve values, and never why), and
// under the data folder when a new year's tables are made (SQLite's English),
// the room running out at several points. One box names the full disk in the
// program's words, and the log-in stops as on any failed write: no kind
// linked, or the year not kept and the window open again.
TEST_F(LoginTest, AFullDiskIsNamedInOneBox)
{
    enum class Step { LinkKind, NewYear };
    struct Case
    {
        const char *what;
        Step step;
        qint64 free; // bytes left on the small disk
    };
    const Case cases[] = {
        {"link, no room", Step::LinkKind, 0},
        {"new year, no room", Step::NewYear, 0},
        {"new year, room for the year's row", Step::NewYear, 16 * 1024},
        {"new year, room for some tables", Step::NewYear, 256 * 1024},
    };
    // For each case a 64 MiB tmpfs is laid over the folder the step writes, the window is opened
    // while room remains, and the disk is then filled to leave c.free bytes. The step must show
    // exactly one box ending in the disk-full text. After the filler is removed, a failed link
    // leaves OK asking for a kind, and a failed year leaves no row and no tables.
    const auto check = [this](const Case &c) {
        registry::set(kQxstaKey, QStringLiteral("AWARD"), QStringLiteral("4"));
        // Whose files the step writes: the registry's, or the databases'.
        const QString folder =
            c.step == Step::LinkKind ? registry::configFolder() : env->installFolder() + QStringLiteral("/DAT");
        const auto fs = SmallTmpfs::over(folder, 64 * 1024 * 1024);
        // GTEST_SKIP leaves only the lambda, so the loop checks IsSkipped and returns.
        if (!fs->skipReason().isEmpty())
            GTEST_SKIP() << fs->skipReason().toStdString();
        w_login *w = open();
        ASSERT_EQ(gs_awardtype, QStringLiteral("4"));
        ASSERT_TRUE(ui::script::boxes().isEmpty());
        ASSERT_TRUE(fs->leaveFree(c.free));

        if (c.step == Step::LinkKind) {
            w->ddlb_jz->setCurrentIndex(1);
            Q_EMIT w->ddlb_jz->activated(1);
            EXPECT_EQ(gs_awardtype, QStringLiteral("#"));
        } else {
            w->ddlb_year->setCurrentText(y(1));
            w->cb_ok->click();
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(windows::find(QStringLiteral("w_xm_main")), nullptr);
        }
        QStringList texts;
        for (const ui::ShownBox &b : ui::script::boxes())
            texts << b.text;
        ASSERT_EQ(texts.size(), 1) << texts.join(u'|').toStdString();
        EXPECT_TRUE(texts.first().endsWith(QStringLiteral("磁盘已满！"))) << texts.first().toStdString();
        fs->removeFiller();
        if (c.step == Step::LinkKind) {
            w->cb_ok->click();
            ASSERT_EQ(ui::script::boxes().size(), 2);
            EXPECT_EQ(ui::script::boxes().last().text, QStringLiteral("请选择奖种"));
        } else {
            EXPECT_EQ(yearRows(y(1)), 0);
            EXPECT_EQ(tablesOfYear(y(1)), 0);
        }
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        check(c);
        if (IsSkipped())
            return;
        // TearDown and SetUp between cases give each case fresh windows, databases and work
        // transaction after the failed step of the previous one.
        TearDown();
        SetUp();
    }
}

TEST_F(LoginTest, CancelReleasesTheWorkTransaction)
{
    w_login *w = open();
    ASSERT_TRUE(gtr_work && gtr_work->isConnected());
    w->cb_cancle->click();
    EXPECT_TRUE(w->isClosed());
    // Cancel releases the work transaction and sets the global to null, so TearDown has nothing
    // left to release.
    EXPECT_EQ(gtr_work, nullptr);
}

#include "test_login.moc"
