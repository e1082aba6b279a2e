// The list pages' arithmetic: next free number, row labels, joined names.

#include "zorvan/lists/numbering.h"

#include <gtest/gtest.h>

using lists::Number;

namespace {

// Builds a list of Numbers from plain ints and can put one null into it. The null goes before the
// value at index nullAt, or at the end when nullAt is the count or more. For example, numbers({2,
// 1}, 1) gives [2, null, 1] and numbers({2, 1}, 2) gives [2, 1, null]. The default of -1 adds no
// null, because i never drops below 0.
QList<Number> numbers(std::initializer_list<int> values, int nullAt = -1)
{
    QList<Number> out;
    int i = 0;
    for (int v : values) {
        // The post-increment compares the old index, so the null lands in front of the value at
        // that index.
        if (i++ == nullAt)
            out << std::nullopt;
        out << Number(v);
    }
    // After the loop, i holds the number of values, so any nullAt not yet used here appends the
    // null at the end.
    if (nullAt >= i)
        out << std::nullopt;
    return out;
}

} // namespace

TEST(NextFreeNumber, Table)
{
    struct Case
    {
        QList<Number> in;
        qint64 out;
    };
    // As the rows read, the result is the first value missing when counting up from the lower of 1
    // and the smallest number. For {-3, 5} the count starts at -3, which is taken, so the result
    // is -2. For {0, 5} it starts at 0, so the result is 1. Duplicates and order make no
    // difference: {1, 1, 2} gives 3.
    const Case cases[] = {
        {{}, 1},
        {numbers({1, 2, 3}), 4},
        {numbers({2, 3}), 1},
        {numbers({3, 2}), 1},
        {numbers({1, 3}), 2},
        {numbers({3, 1}), 2},
        {numbers({1, 1, 2}), 3},
        {numbers({5, 4, 2, 1}), 3},
        {numbers({0}), 1},
        {numbers({0, 5}), 1},
        {numbers({5}), 1},
        {numbers({-3, 5}), -2},
        // Rows without a number are left out: the result is always a number.
        {{std::nullopt}, 1},
        {numbers({2, 1}, 2), 3},
        {numbers({2, 1}, 1), 3},
        {numbers({1, 3}, 1), 2},
        {numbers({100, 1, 2, 99}), 3},
    };
    for (const Case &c : cases) {
        // Writes each input out with nulls as "null", so a failed EXPECT names the case that
        // failed.
        QStringList shown;
        for (const Number &n : c.in)
            shown << (n ? QString::number(*n) : QStringLiteral("null"));
        EXPECT_EQ(lists::nextFreeNumber(c.in), c.out) << shown.join(QLatin1Char(',')).toStdString();
    }
}

// Fifteen entries whose largest is 16 still yield the gap at 7.
TEST(NextFreeNumber, LimitIsOnTheNumberNotTheCount)
{
    QList<Number> in;
    for (int n = 1; n <= 16; ++n)
        if (n != 7)
            in << Number(n);
    EXPECT_EQ(lists::nextFreeNumber(in), 7);
}

// The number is right-aligned to width, then one blank, then the name with ordinary blanks
// trimmed. A number wider than width is printed whole. A null number turns into width blanks, so a
// null number with an empty name at width 3 gives four blanks.
TEST(RowLabel, NumbersRightAlignedNeverCut)
{
    struct Case
    {
        Number number;
        QString name;
        int width;
        QString label;
    };
    const Case cases[] = {
        {1, QStringLiteral("张三"), 2, QStringLiteral(" 1 张三")},
        {9, QStringLiteral("  李四  "), 2, QStringLiteral(" 9 李四")},
        {10, QStringLiteral("王五"), 2, QStringLiteral("10 王五")},
        {99, QStringLiteral("赵六"), 2, QStringLiteral("99 赵六")},
        {99, QStringLiteral("赵六"), 3, QStringLiteral(" 99 赵六")},
        {100, QStringLiteral("钱七"), 3, QStringLiteral("100 钱七")},
        {123, QStringLiteral("孙八"), 3, QStringLiteral("123 孙八")},
        {3, QString(), 2, QStringLiteral(" 3 ")},
        {3, QStringLiteral("   "), 2, QStringLiteral(" 3 ")},
        {std::nullopt, QStringLiteral("周九"), 2, QStringLiteral("   周九")},
        {std::nullopt, QString(), 3, QStringLiteral("    ")},
        // Only the blank is trimmed: a full-width blank belongs to the name.
        {4, QStringLiteral("\u3000吴十 "), 2, QStringLiteral(" 4 \u3000吴十")},
    };
    for (const Case &c : cases) {
        const QString label = lists::rowLabel(c.number, c.name, c.width);
        EXPECT_EQ(label, c.label) << label.toStdString();
        // The label is never empty, because the number field and its separator are always there.
        EXPECT_FALSE(label.isEmpty());
    }
}

// The width is the digit count of the largest number, with at least 2. An empty list or small
// numbers give 2, and a null among them is ignored.
TEST(RowLabel, WidthFollowsTheLargestNumber)
{
    EXPECT_EQ(lists::labelWidth({}), 2);
    EXPECT_EQ(lists::labelWidth(numbers({1, 9})), 2);
    EXPECT_EQ(lists::labelWidth(numbers({99, 1}, 1)), 2);
    EXPECT_EQ(lists::labelWidth(numbers({1, 100})), 3);
    EXPECT_EQ(lists::labelWidth(numbers({1, 1234})), 4);
}

// All labels share one width and are padded with leading blanks, and a blank sorts before any
// digit. So " 99" comes before "100", and a plain string sort gives numeric order.
TEST(RowLabel, LabelsOfOneWidthSortAsNumbers)
{
    const QList<Number> list = numbers({123, 9, 100, 1, 99, 10});
    const int width = lists::labelWidth(list);
    QStringList labels;
    for (const Number &n : list)
        labels << lists::rowLabel(n, QStringLiteral("名"), width);
    labels.sort();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("  1 名"), QStringLiteral("  9 名"), QStringLiteral(" 10 名"),
                                   QStringLiteral(" 99 名"), QStringLiteral("100 名"), QStringLiteral("123 名")}));
}

// Null and whitespace-only names are dropped. The rest are joined with commas and left untrimmed,
// so " C " keeps its blanks.
TEST(JoinNames, NullAndBlankNamesLeftOut)
{
    EXPECT_EQ(lists::joinNames({}), QStringLiteral(""));
    // An empty input must give an empty string, not a null QString.
    EXPECT_FALSE(lists::joinNames({}).isNull());
    EXPECT_EQ(lists::joinNames({QStringLiteral("A")}), QStringLiteral("A"));
    EXPECT_EQ(lists::joinNames({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}),
              QStringLiteral("A,B,C"));
    EXPECT_EQ(lists::joinNames({QString(), QStringLiteral("B"), QStringLiteral("  "), QStringLiteral(" C ")}),
              QStringLiteral("B, C "));
}

// The fraction is truncated toward zero, so 3.9 gives 3 and -2.5 gives -2. A null input passes
// through as null.
TEST(WholeNumber, FractionDroppedNullKept)
{
    EXPECT_EQ(lists::wholeNumber(3.0), Number(3));
    EXPECT_EQ(lists::wholeNumber(3.9), Number(3));
    EXPECT_EQ(lists::wholeNumber(-2.5), Number(-2));
    EXPECT_EQ(lists::wholeNumber(std::nullopt), std::nullopt);
}
