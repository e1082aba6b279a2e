// uf_nulltostr, uf_normalstring and uf_getyear.

#include "support/dbfiles.h"
#include "support/fixture.h"
#include "support/seeded.h"

#include "platform/core/globals.h"
#include "platform/db/transaction.h"
#include "platform/ui/messages.h"
#include "zorvan/startup/stringhelpers.h"

using StringHelperTest = TessalyTest;

TEST_F(StringHelperTest, NullToStr)
{
    struct Case
    {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("")},
        {QStringLiteral("    "), QStringLiteral("")},
        {QStringLiteral("  项目 名称  "), QStringLiteral("项目 名称")},
        {QStringLiteral("\t甲 "), QStringLiteral("\t甲")},
        {QStringLiteral(" 乙\n"), QStringLiteral("乙\n")},
        {QStringLiteral("\u3000丙\u3000 "), QStringLiteral("\u3000丙\u3000")},
        {QStringLiteral("abc"), QStringLiteral("abc")},
    };
    for (const Case &c : cases) {
        const QString r = uf_nulltostr(c.in);
        EXPECT_FALSE(r.isNull());
        EXPECT_EQ(r, c.out) << c.in.toStdString();
    }
}

TEST_F(StringHelperTest, NormalString)
{
    struct Case
    {
        QString in;
        QString out;
    };
    // Each ASCII double or single quote becomes one space in place, which keeps the length.
    // Full-width curly quotes are left alone, so "'1'" becomes " 1 ".
    const Case cases[] = {
        {QString(), QStringLiteral("")},
        {QStringLiteral("1"), QStringLiteral("1")},
        {QStringLiteral("'1'"), QStringLiteral(" 1 ")},
        {QStringLiteral("a\"'b\"''"), QStringLiteral("a  b   ")},
        {QStringLiteral("“中”‘文’"), QStringLiteral("“中”‘文’")},
    };
    for (const Case &c : cases) {
        QString v = c.in;
        uf_normalstring(v);
        EXPECT_FALSE(v.isNull());
        EXPECT_EQ(v, c.out) << c.in.toStdString();
        EXPECT_EQ(v.size(), c.in.size());
    }
}

TEST_F(StringHelperTest, GetYearIsTheNewestListedYearOrEmpty)
{
    const QString file = env->installFolder() + QStringLiteral("/DAT/VNWRK2.DB");
    ASSERT_TRUE(seeded::copyTo(seeded::workDatabase(2), file));
    dbtest::registerDataSource(QStringLiteral("QXWRK"), file);
    Transaction work;
    gtr_work = &work;
    ASSERT_EQ(dbtest::connect(work, QStringLiteral("QXWRK")), 0);
    // The table is emptied first, so the empty result is checked before any row exists.
    ASSERT_EQ(work.execute(QStringLiteral("DELETE FROM TB_ND_YEAR")), 0);
    EXPECT_EQ(uf_getyear(), QStringLiteral(""));
    // The years are inserted out of order, so 2007 wins as the largest value, not as the last row
    // inserted.
    for (const char *y : {"2005", "2007", "2006"})
        ASSERT_EQ(work.execute(QStringLiteral("INSERT INTO TB_ND_YEAR (ND_YEAR) VALUES (?)"), {QString::fromLatin1(y)}),
                  0);
    EXPECT_EQ(uf_getyear(), QStringLiteral("2007"));
    work.disconnect();
    EXPECT_EQ(uf_getyear(), QStringLiteral("")); // not connected: no year, no box
    // With no transaction at all the result is also empty, and none of the calls raised a message
    // box.
    gtr_work = nullptr;
    EXPECT_EQ(uf_getyear(), QStringLiteral(""));
    EXPECT_TRUE(ui::script::boxes().isEmpty());
}
