// GBK measure, pinyin order, paths, and the runtime's error numbers.

#include "support/fixture.h"

#include "platform/core/collation.h"
#include "platform/core/gbk.h"
#include "platform/core/paths.h"
#include "platform/core/runtime.h"

// Each ASCII character counts as one GBK byte, and each Chinese or full-width character counts as
// two. So 中国ab is 2+2+1+1 = 6, （） is 4, and 中国 encodes to 4 bytes.
TEST(Gbk, LengthAndCuts)
{
    EXPECT_EQ(gbk::length(QStringLiteral("abc")), 3);
    EXPECT_EQ(gbk::length(QStringLiteral("中国ab")), 6);
    EXPECT_EQ(gbk::length(QStringLiteral("（）")), 4);
    EXPECT_EQ(gbk::encode(QStringLiteral("中国")).size(), 4);
    EXPECT_EQ(gbk::decode(gbk::encode(QStringLiteral("科技进步奖"))), QStringLiteral("科技进步奖"));

    struct Case
    {
        const char *text;
        int bytes;
        const char *left;
        const char *right;
    };
    // left and right take at most the given bytes from their end and drop a character the limit
    // would cut. For 中国人 with 3 bytes, left gives 中 alone because 国 needs bytes 3 and 4. A count
    // of 0 gives empty text, and a count past the length gives the whole text.
    const Case cases[] = {
        {"中国人", 3, "中", "人"}, // never split a character
        {"中国人", 4, "中国", "国人"}, {"a中b", 2, "a", "b"}, {"a中b", 3, "a中", "中b"}, {"abc", 0, "", ""},
        {"abc", 9, "abc", "abc"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(gbk::left(QString::fromUtf8(c.text), c.bytes), QString::fromUtf8(c.left)) << c.text << c.bytes;
        EXPECT_EQ(gbk::right(QString::fromUtf8(c.text), c.bytes), QString::fromUtf8(c.right)) << c.text << c.bytes;
    }
    // mid and pos count bytes from 1. In ab中国cd, 中 fills bytes 3-4 and 国 fills 5-6, so mid(3, 3)
    // stops before the first half of 国, and mid(5) starts on 国.
    EXPECT_EQ(gbk::mid(QStringLiteral("ab中国cd"), 3, 4), QStringLiteral("中国"));
    EXPECT_EQ(gbk::mid(QStringLiteral("ab中国cd"), 3, 3), QStringLiteral("中"));
    EXPECT_EQ(gbk::mid(QStringLiteral("ab中国cd"), 5), QStringLiteral("国cd"));
    EXPECT_EQ(gbk::pos(QStringLiteral("中国abc国"), QStringLiteral("国")), 3);
    // In 中国abc国, 中 is bytes 1-2, 国 is 3-4, abc is 5-7 and the last 国 is 8-9. A search from byte 4
    // skips the first 国 and finds 8. No match gives 0.
    EXPECT_EQ(gbk::pos(QStringLiteral("中国abc国"), QStringLiteral("国"), 4), 8);
    EXPECT_EQ(gbk::pos(QStringLiteral("中国"), QStringLiteral("x")), 0);
}

TEST(Pinyin, OrderFollowsPronunciation)
{
    // The order follows the readings an, li, wang, zhang, which differs from the order of the
    // characters' code points.
    QStringList names = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"),
                         QStringLiteral("安六")};
    pinyin::sort(names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("安六"), QStringLiteral("李四"), QStringLiteral("王五"),
                                  QStringLiteral("张三")}));
}

TEST(Paths, TailsBecomeNativePaths)
{
    // Backslashes in the tail become slashes under the base, with one separator between base and
    // tail even when the base ends in one. A trailing separator is kept.
    EXPECT_EQ(paths::join(QStringLiteral("/opt/zorvan"), QStringLiteral("\\DAT\\VNWRK1.DB")),
              QStringLiteral("/opt/zorvan/DAT/VNWRK1.DB"));
    EXPECT_EQ(paths::join(QStringLiteral("/opt/zorvan/"), QStringLiteral("\\FRM\\")),
              QStringLiteral("/opt/zorvan/FRM/"));
    EXPECT_TRUE(paths::isFullPath(QStringLiteral("/a/b")));
    // A path from / counts as full, while a drive-letter path does not.
    EXPECT_FALSE(paths::isFullPath(QStringLiteral("c:\\a")));
}

TEST(Runtime, RequireHelpersThrowTheRightNumbers)
{
    int *p = nullptr;
    try {
        // A null pointer makes requireObject throw RuntimeError number 2. FAIL marks a call that
        // returned instead of throwing.
        requireObject(p, "idw_host");
        FAIL();
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), 2);
    }
    // requireIndex(1, 1) passes, while requireIndex(0, 5) throws number 3.
    EXPECT_NO_THROW(requireIndex(1, 1));
    try {
        requireIndex(0, 5);
        FAIL();
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), 3);
    }
}
