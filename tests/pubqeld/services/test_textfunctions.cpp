// Text helpers and sorting.

#include "support/fixture.h"

#include "platform/core/gbk.h"
#include "pubqeld/services/sorting.h"
#include "pubqeld/services/textfunctions.h"

namespace {
// The test literals are UTF-8 source text.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}
// U+3000, the ideographic space, which the name helpers treat like an ASCII blank.
const QString fw(QChar(0x3000)); // full-width blank
}

TEST(TextHelpers, GetPymInitials)
{
    struct Case
    {
        const char *text;
        int length;
        const char *expected;
    };
    // The number is a byte budget in GBK, where Chinese and full-width characters take two bytes
    // and ASCII one; the output stops at the last whole character that fits. For "（中）" with 4: （
    // is 2 bytes and Z is 1, making 3, and ） would reach 5, so the output is "（Z". Some initials
    // follow the word: 重 is C in 重庆 but Z in 重要 and alone.
    const Case cases[] = {
        {"中国", 10, "ZG"},
        {"重庆", 10, "CQ"},
        {"重要", 10, "ZY"},
        {"重", 10, "Z"},
        {"西藏", 10, "XZ"},
        {"藏族", 10, "ZZ"},
        {"宝藏", 10, "BC"},
        {"藏", 10, "C"},
        {"秘鲁", 10, "BL"},
        {"秘书", 10, "MS"},
        {"属于", 10, "SY"},
        {"abc中", 10, "abcZ"},   // ASCII keeps its case
        {"（中）", 10, "（Z）"}, // full-width brackets pass unchanged
        {"Ａ１中", 10, "Ａ１Z"}, // full-width letters and digits too
        {"科学技术进步奖", 20, "KXJSJBJ"},
        {"座位", 10, "ZW"}, // zuo characters before the upper end
        {"阿八擦达额发嘎哈鸡卡拉妈拿哦爬七然撒他挖西压杂", 60, "ABCDEFGHJKLMNOPQRSTWXYZ"},
        {"中国", 1, "Z"},
        {"中国", 0, ""},
        {"中国", 3, "ZG"},
        {"中国", -1, ""},
        {"（中）", 3, "（Z"},
        {"（中）", 4, "（Z"}, // cut by bytes, never inside a character
        {"（中）", 1, ""},
        {"12 a-b", 10, "12 a-b"},
    };
    // Both the text and the budget are streamed, so a failure names its case.
    for (const Case &c : cases)
        EXPECT_EQ(uf_getpym(u(c.text), c.length), u(c.expected)) << c.text << " / " << c.length;
    // A null text gives an empty string, not a null one.
    EXPECT_EQ(uf_getpym(QString(), 10), QString(QLatin1String("")));
    EXPECT_FALSE(uf_getpym(QString(), 10).isNull());
}

TEST(TextHelpers, GetPymAgreesWithTheGb2312Table)
{
    // The first level of GB2312 is laid out in pinyin order, so code ranges
    // give each character's initial. Characters with several readings may
    // differ (the collation knows one reading); every other one must agree.
    struct Range
    {
        int from;
        char letter;
    };
    // Each entry starts the code range of one initial, and that range runs up to the next entry's
    // start. The final entry, with letter 0, only closes the last range and stops the loop.
    const Range ranges[] = {{0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
                            {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
                            {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
                            {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'}, {0xD7FA, 0}};
    const QString polyphones = u("辟泊长匙脯蛤槛咯咳傀埔茄炔伺厦畜吁曾轧辗椎");
    int checked = 0;
    // The loop stops at the entry whose letter is 0.
    for (int k = 0; ranges[k].letter; ++k) {
        for (int code = ranges[k].from; code < ranges[k + 1].from; ++code) {
            // In GB2312 the second byte lies in A1..FE, so other codes inside a range are not
            // characters and are skipped.
            if ((code & 0xFF) < 0xA1 || (code & 0xFF) > 0xFE)
                continue;
            QByteArray bytes;
            // High byte first, then low byte, forms the two-byte GBK sequence.
            bytes.append(char(code >> 8)).append(char(code & 0xFF));
            const QString ch = gbk::decode(bytes);
            // Each valid code must decode to exactly one character.
            ASSERT_EQ(ch.size(), 1);
            if (polyphones.contains(ch))
                continue;
            // A budget of 2 bytes holds exactly one initial.
            EXPECT_EQ(uf_getpym(ch, 2), QString(QLatin1Char(ranges[k].letter)))
                << ch.toStdString() << " " << std::hex << code;
            ++checked;
        }
    }
    // The lower bound keeps the test from passing while it checks far fewer characters than the
    // table holds.
    EXPECT_GT(checked, 3700);
}

TEST(TextHelpers, RemoveSpace)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    // ASCII and full-width blanks are removed anywhere in the text, not just at the ends; tabs and
    // line breaks are kept.
    const Case cases[] = {
        {u("  张 三 "), u("张三")},
        {u("张") + fw + u("三"), u("张三")},
        {fw + u(" 张") + fw + fw + u(" 三") + fw, u("张三")},
        {u("张\t三\n"), u("张\t三\n")}, // tabs and line breaks stay
        {u(" ") + fw + u("  "), u("")},
        {u(""), u("")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(uf_removespace(c.text), c.expected) << c.text.toStdString();
    // A null text stays null, while a text of only blanks becomes empty rather than null.
    EXPECT_TRUE(uf_removespace(QString()).isNull());
    EXPECT_FALSE(uf_removespace(u("  ")).isNull());
}

TEST(TextHelpers, NormalName)
{
    struct Case
    {
        QString name;
        QString expected;
    };
    // Blanks are first removed. Then a name of two wide or four narrow characters, 4 GBK bytes
    // either way, gets one full-width blank between its halves, so "Anna" becomes "An", blank,
    // "na". Other shapes come back with the blanks removed and no blank added.
    const Case cases[] = {
        {u("张三"), u("张") + fw + u("三")},
        {u(" 张 ") + fw + u("三 "), u("张") + fw + u("三")},
        {u("张") + fw + u("三"), u("张") + fw + u("三")},
        {u("王"), u("王")},
        {u("欧阳明"), u("欧阳明")},
        {u("Anna"), u("An") + fw + u("na")}, // four one-byte characters
        {u("a张b"), u("a张b")},              // the middle lies inside 张: unchanged
        {u("张ab"), u("张ab")},              // neither two wide nor four narrow
        {u("abc张"), u("abc张")},            // 5 bytes
        {u(""), u("")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(uf_normalname(c.name), c.expected) << c.name.toStdString();
    // 张, the blank and 三 take two bytes each, 6 in all.
    EXPECT_EQ(gbk::length(uf_normalname(u("张三"))), 6);
    EXPECT_TRUE(uf_normalname(QString()).isNull());
}

TEST(TextHelpers, DateToChinese)
{
    struct Case
    {
        const char *date;
        QString part;
        const char *expected;
    };
    // Fields are taken by position: year from characters 0-3, month from 5-6 and day from 8-9,
    // each with a leading zero dropped. In "2001.5.7" the month field is "5.". Fewer than four
    // characters give an empty result. "year" and "month" stop after that field; any other word,
    // "Month" and a null part included, gives the full date.
    const Case cases[] = {
        {"2001.05.07", QStringLiteral("month"), "2001年5月"},
        {"2001.10.20", QStringLiteral("day"), "2001年10月20日"},
        {"2001.10.20", QString(), "2001年10月20日"},
        {"2001.05.07", QStringLiteral("year"), "2001年"},
        {"2001.05.07", QStringLiteral("Month"), "2001年5月7日"}, // part words are exact
        {"2001.05", QStringLiteral("month"), "2001年5月"},
        {"2001", QStringLiteral("month"), "2001年月"},
        {"200", QStringLiteral("month"), ""},
        {"2001.5.7", QStringLiteral("month"), "2001年5.月"}, // fields are taken by position
        {"2001-12-01", QString(), "2001年12月1日"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(uf_datetochinese(u(c.date), c.part), u(c.expected)) << c.date;
    // A null date gives a null result.
    EXPECT_TRUE(uf_datetochinese(QString(), QStringLiteral("month")).isNull());
}

TEST(Sorting, Strings)
{
    struct Case
    {
        QStringList in, out;
    };
    // The order is pinyin collation, so 重庆 (chong) comes before 中国. Null entries stay in place and
    // split the list: [b], [a, c] and [2, 1] are each sorted alone, which gives [1, 2] at the end.
    const Case cases[] = {
        {{}, {}},
        {{u("003")}, {u("003")}},
        {{u("003"), u("001"), u("002")}, {u("001"), u("002"), u("003")}},
        {{u("中国"), u("北京"), u("安徽"), u("重庆")},
         {u("安徽"), u("北京"), u("重庆"), u("中国")}}, // pinyin, not code order
        {{u("b"), QString(), u("a"), u("c"), QString(), u("2"), u("1")},
         {u("b"), QString(), u("a"), u("c"), QString(), u("1"), u("2")}}, // nulls stay, each side sorted alone
    };
    for (const Case &c : cases) {
        QStringList l = c.in;
        uf_sortstring(l);
        ASSERT_EQ(l.size(), c.out.size());
        for (qsizetype i = 0; i < l.size(); ++i) {
            EXPECT_EQ(l[i], c.out[i]) << i;
            // Null is compared apart because QString equality does not tell a null string from an
            // empty one.
            EXPECT_EQ(l[i].isNull(), c.out[i].isNull()) << i;
        }
    }
}

TEST(Sorting, StringsKeepEqualOrder)
{
    // Equal in the collation is not possible for distinct texts, so look at
    // identity: two equal texts with different storage keep their order.
    QString a = u("北京"), b = u("北京");
    QStringList l = {u("中"), a, b};
    // constData identifies each string's storage; after sorting, a still comes before b, so equal
    // texts keep their order.
    const auto pa = l[1].constData(), pb = l[2].constData();
    uf_sortstring(l);
    EXPECT_EQ(l[0].constData(), pa);
    EXPECT_EQ(l[1].constData(), pb);
}

TEST(Sorting, Longs)
{
    // -2147483647 - 1 is the smallest qint32, written so the literal does not overflow; duplicates
    // are kept.
    QList<qint32> plain = {3, -1, 2, 2, -2147483647 - 1};
    uf_sortlong(plain);
    EXPECT_EQ(plain, (QList<qint32>{-2147483647 - 1, -1, 2, 2, 3}));

    // As with strings, the null stays in place and splits the list: [5, 4] becomes [4, 5] and [3,
    // 1, 2] becomes [1, 2, 3].
    QList<std::optional<qint32>> withNull = {5, 4, std::nullopt, 3, 1, 2};
    uf_sortlong(withNull);
    EXPECT_EQ(withNull, (QList<std::optional<qint32>>{4, 5, std::nullopt, 1, 2, 3}));

    QList<std::optional<qint32>> one = {std::nullopt};
    // A list holding only a null keeps its single element.
    uf_sortlong(one);
    EXPECT_EQ(one.size(), 1);
}
