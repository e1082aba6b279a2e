// The splash window: its two commands, everything else ignored, and a window
// that always shows its way on and its way out.

#include "support/fixture.h"
#include "support/seeded.h"

#include "platform/core/globals.h"
#include "platform/db/transaction.h"
#include "platform/ui/messages.h"
#include "platform/ui/picture.h"
#include "pubqeld/database/datasources.h"
#include "pubqeld/windows/w_login.h"
#include "zorvan/startup/splashplayer.h"
#include "zorvan/startup/w_flash.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>

namespace {

// Each test gets a kind-1 work database in the installation folder and a fresh global work
// transaction; the order in TearDown matters: windows first, transaction after.
class FlashTest : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        ASSERT_TRUE(seeded::copyTo(seeded::workDatabase(1), env->installFolder() + QStringLiteral("/DAT/VNWRK1.DB")));
        gtr_work = new Transaction;
    }
    void TearDown() override
    {
        // Only top-level widgets that are Windows are closed; other top-level widgets are left as
        // they are.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<Window *>(w))
                w->close();
        // Runs pending deferred deletions so the closed windows are destroyed before the
        // transaction is released and before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A test may have released the transaction already; then nothing is released here.
        if (gtr_work)
            uf_releasetrans(gtr_work);
        TessalyTest::TearDown();
    }
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

} // namespace

TEST_F(FlashTest, LoginOpensTheAwardAndYearWindowAndCloses)
{
    w_flash *f = windows::open<w_flash>();
    ASSERT_TRUE(f->isVisible());
    // The second argument does not matter for login; the splash closes whatever it holds.
    f->ole_quorind_command(QStringLiteral("login"), QStringLiteral("anything"));
    EXPECT_TRUE(f->isClosed());
    EXPECT_FALSE(f->isVisible());
    w_login *l = windows::var<w_login>().data();
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->isVisible());
    // Once deferred deletions run, the window's guarded entry goes null, showing the splash was
    // destroyed and not only hidden.
    flush();
    EXPECT_TRUE(windows::var<w_flash>().isNull());
}

TEST_F(FlashTest, QuitClosesWithoutOpeningAnything)
{
    w_flash *f = windows::open<w_flash>();
    f->ole_quorind->cb_quit->click();
    EXPECT_TRUE(f->isClosed());
    EXPECT_EQ(windows::find(QStringLiteral("w_login")), nullptr);
}

TEST_F(FlashTest, OtherCommandsAreIgnored)
{
    w_flash *f = windows::open<w_flash>();
    // Only the exact lower-case words act: a different case, a trailing space, empty or null text
    // and unknown words all leave the window open.
    for (const QString &c : {QStringLiteral("Login"), QStringLiteral("QUIT"), QStringLiteral("login "),
                             QStringLiteral(""), QString(), QStringLiteral("exec")}) {
        f->ole_quorind_command(c, QString());
        EXPECT_FALSE(f->isClosed()) << c.toStdString();
        EXPECT_TRUE(f->isVisible());
    }
    EXPECT_EQ(windows::find(QStringLiteral("w_login")), nullptr);
}

TEST_F(FlashTest, TheControlsSendLoginAndQuit)
{
    w_flash *f = windows::open<w_flash>();
    QStringList sent;
    QObject::connect(f->ole_quorind, &SplashPlayer::command, [&sent](const QString &c, const QString &) { sent << c; });
    // Only the recording: disconnect the window's own handler first.
    QObject::disconnect(f->ole_quorind, &SplashPlayer::command, f, nullptr);
    f->ole_quorind->cb_login->click();
    f->ole_quorind->cb_quit->click();
    EXPECT_EQ(sent, (QStringList{QStringLiteral("login"), QStringLiteral("quit")}));
}

TEST_F(FlashTest, AMissingPictureStillShowsTheWindowWithItsControls)
{
    // A fresh environment has no picture at that path; the test relies on that.
    ASSERT_FALSE(QFile::exists(w_flash::picturePath()));
    w_flash *f = windows::open<w_flash>();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->ole_quorind->cb_login->isVisible());
    EXPECT_TRUE(f->ole_quorind->cb_quit->isVisible());
    EXPECT_TRUE(f->ole_quorind->picture->pixmap().isNull());
    EXPECT_EQ(f->ole_quorind->contextMenuPolicy(), Qt::PreventContextMenu);
    EXPECT_TRUE(ui::script::boxes().isEmpty());
}

TEST_F(FlashTest, ThePictureOfTheInstallationIsShown)
{
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(TESSALY_BINARY_DIR "/installation/zorvan/zorvan.png"), w_flash::picturePath()));
    w_flash *f = windows::open<w_flash>();
    EXPECT_FALSE(f->ole_quorind->picture->pixmap().isNull());
    // The picture is scaled to the player's own size, whatever the size of the file.
    EXPECT_EQ(f->ole_quorind->picture->pixmap().size(), f->ole_quorind->size());
}
