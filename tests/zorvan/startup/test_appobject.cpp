// The application object's events in this process: the close event releases
// what exists; an open event refused at the screen check creates nothing and
// leaves the settings alone.

#include "support/fixture.h"

#include "platform/core/globals.h"
#include "platform/db/transaction.h"
#include "platform/registry/registry.h"
#include "platform/ui/messages.h"
#include "pubqeld/database/installfolder.h"
#include "pubqeld/database/screencheck.h"
#include "zorvan/startup/appobject.h"

using AppObjectTest = TessalyTest;

TEST_F(AppObjectTest, CloseReleasesBothTransactionsWhenTheyExist)
{
    gtr_work = new Transaction;
    gtr_mov = new Transaction;
    zorvan::closeEvent();
    EXPECT_EQ(gtr_work, nullptr);
    EXPECT_EQ(gtr_mov, nullptr);
    zorvan::closeEvent(); // nothing left: nothing to do
    EXPECT_TRUE(ui::script::boxes().isEmpty());
}

TEST_F(AppObjectTest, ARefusedScreenEndsTheOpenBeforeAnythingIsTouched)
{
    if (screencheck::acceptable(screencheck::currentScreen()))
        GTEST_SKIP() << "this platform's screen passes the check (the refusal is run end to end)";
    registry::set(kQxstaKey, QStringLiteral("QELD"), QStringLiteral("/somewhere"));
    registry::set(kOdbcIniKey + QStringLiteral("\\QXWRK"), QStringLiteral("DatabaseFile"), QStringLiteral("/x.db"));
    EXPECT_FALSE(zorvan::openEvent());
    EXPECT_EQ(gs_title, QStringLiteral("Tessaly"));
    ASSERT_EQ(ui::script::boxes().size(), 1);
    EXPECT_EQ(ui::script::boxes().first().title, QStringLiteral("Ardelis"));
    EXPECT_EQ(gtr_work, nullptr);
    EXPECT_TRUE(gs_guid.isEmpty());
    QString v;
    EXPECT_EQ(registry::get(kQxstaKey, QStringLiteral("QELD"), v), 1);
    EXPECT_TRUE(registry::keyExists(kOdbcIniKey + QStringLiteral("\\QXWRK")));
}
