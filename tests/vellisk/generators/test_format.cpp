// The texts the generators make of amounts, dates and numbers.

#include "vellisk/generators/format.h"

#include <gtest/gtest.h>

#include <limits>

using namespace generators;

// Each case pairs an amount with the text the mask must give. There is no zero before the point,
// so 0 gives ".00". Halves round away from zero on the amount as written: 2.675 is stored just
// below 2.675, yet it gives "2.68", and -0.125 gives "-.13". A minus sign shows only when
// something is left after rounding, so -0.004 gives ".00". Amounts past 64-bit integers keep every
// digit.
TEST(GeneratorFormats, AmountMask)
{
    struct Case
    {
        std::optional<double> value;
        const char *text; // nullptr: null
    };
    const Case cases[] = {
        {1234.5, "1,234.50"},
        {25, "25.00"},
        {1234567.5, "1,234,567.50"},
        {0, ".00"},
        {0.5, ".50"},
        {100, "100.00"},
        {999.995, "1,000.00"},
        {2.675, "2.68"},
        {0.125, ".13"},
        {-1234.5, "-1,234.50"},
        {-0.125, "-.13"},
        {-0.004, ".00"},
        {1e9, "1,000,000,000.00"},
        {std::nullopt, nullptr},
        // The column's largest amount (15 digits, 2 decimals), the edge of
        // millionths in 64 bits, of cents in 64 bits (2^63/100), and far past.
        {9999999999999.99, "9,999,999,999,999.99"},
        {-9999999999999.99, "-9,999,999,999,999.99"},
        {10000000000000, "10,000,000,000,000.00"},
        {9223372036854.77, "9,223,372,036,854.77"},
        {9223372036854.78, "9,223,372,036,854.78"},
        {92233720368547758.0, "92,233,720,368,547,760.00"},
        {1e20, "100,000,000,000,000,000,000.00"},
        {-1e20, "-100,000,000,000,000,000,000.00"},
    };
    for (const Case &c : cases) {
        // std::to_string prints six decimals, so the trace of 999.995 reads "999.995000"; a null
        // amount reads "null".
        SCOPED_TRACE(c.value ? std::to_string(*c.value) : std::string("null"));
        const QString got = mask(c.value);
        // A null amount must give a null QString, not merely an empty one.
        if (!c.text)
            EXPECT_TRUE(got.isNull());
        else
            EXPECT_EQ(got.toStdString(), c.text);
    }
}

TEST(GeneratorFormats, SumsAreExactInDecimal)
{
    // 0.1 + 0.2 in binary is 0.30000000000000004; the totals add the amounts
    // as the user typed them.
    Decimal total;
    for (double v : {0.1, 0.2, 0.005})
        total += Decimal::fromDouble(v);
    // The sum is kept as a decimal digit string of millionths: 0.1 + 0.2 + 0.005 = 0.305, which
    // gives "305000".
    EXPECT_EQ(total.millionths, QByteArray("305000"));
    // .305 sits exactly on the half and rounds up to ".31"; a binary sum could fall just below the
    // half.
    EXPECT_EQ(mask(total), QStringLiteral(".31"));

    // Sums past 64 bits, through zero and back, stay exact.
    struct Case
    {
        QList<double> values;
        const char *text;
    };
    const Case cases[] = {
        {{9999999999999.99, 9999999999999.99, 9999999999999.99}, "29,999,999,999,999.97"},
        {{1e20, 0.01}, "100,000,000,000,000,000,000.01"},
        {{1e20, -1e20, 0.5}, ".50"},
        {{0.25, -1e20}, "-99,999,999,999,999,999,999.75"},
        {{-0.004, -0.001}, "-.01"},
    };
    for (const Case &c : cases) {
        Decimal sum;
        for (double v : c.values)
            sum += Decimal::fromDouble(v);
        EXPECT_EQ(mask(sum).toStdString(), c.text);
    }
    // The largest double prints every digit.
    const QString largest = mask(std::numeric_limits<double>::max());
    EXPECT_TRUE(largest.startsWith(QStringLiteral("179,769,313,486,231,570,"))) << largest.toStdString();
    EXPECT_TRUE(largest.endsWith(QStringLiteral(",000.00"))) << largest.toStdString();
    // Worked size: the integer part of the largest double has 309 digits, grouping them in threes
    // adds (309 - 1) / 3 = 102 commas, and ".00" adds 3.
    EXPECT_EQ(largest.size(), 309 + 102 + 3);
}

TEST(GeneratorFormats, DatesNumbersAndTrimming)
{
    EXPECT_EQ(dayText(QDate(2003, 5, 17)), QStringLiteral("2003.05.17"));
    EXPECT_EQ(monthText(QDate(1965, 3, 7)), QStringLiteral("1965.03"));
    EXPECT_TRUE(dayText(QDate()).isNull());
    EXPECT_TRUE(monthText(QDate()).isNull());
    EXPECT_EQ(numberText(3.0), QStringLiteral("3"));
    EXPECT_EQ(numberText(2.5), QStringLiteral("2.5"));
    EXPECT_TRUE(numberText(std::nullopt).isNull());
    // wholeText drops the fraction toward zero, so 2.7 and -2.7 give 2 and -2.
    EXPECT_EQ(wholeText(2.7), QStringLiteral("2"));
    EXPECT_EQ(wholeText(-2.7), QStringLiteral("-2"));
    // Only plain spaces are trimmed; the ideographic space inside and the tab at the end stay.
    EXPECT_EQ(trim(QStringLiteral("  a　b\t ")), QStringLiteral("a　b\t"));
    EXPECT_TRUE(trim(QString()).isNull());
    // orEmpty turns a null string into an empty, non-null one.
    EXPECT_EQ(orEmpty(QString()), QStringLiteral(""));
    EXPECT_FALSE(orEmpty(QString()).isNull());
}
