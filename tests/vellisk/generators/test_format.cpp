// The texts the generators make of amounts, dates and numbers.

#include "vellisk/generators/format.h"

#include <gtest/gtest.h>

using namespace generators;

TEST(GeneratorFormats, AmountMask)
{
    struct Case
    {
        std::optional<double> value;
        const char *text;   // nullptr: null
    };
    const Case cases[] = {
        {1234.5, "1,234.50"},      {25, "25.00"},          {1234567.5, "1,234,567.50"}, {0, ".00"},
        {0.5, ".50"},              {100, "100.00"},        {999.995, "1,000.00"},      {2.675, "2.68"},
        {0.125, ".13"},            {-1234.5, "-1,234.50"}, {-0.125, "-.13"},           {-0.004, ".00"},
        {1e9, "1,000,000,000.00"}, {std::nullopt, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value ? std::to_string(*c.value) : std::string("null"));
        const QString got = mask(c.value);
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
    Decimal total{0};
    for (double v : {0.1, 0.2, 0.005})
        total.micros += Decimal::fromDouble(v).micros;
    EXPECT_EQ(total.micros, 305000);
    EXPECT_EQ(mask(total), QStringLiteral(".31"));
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
    EXPECT_EQ(wholeText(2.7), QStringLiteral("2"));
    EXPECT_EQ(wholeText(-2.7), QStringLiteral("-2"));
    EXPECT_EQ(trim(QStringLiteral("  a　b\t ")), QStringLiteral("a　b\t"));
    EXPECT_TRUE(trim(QString()).isNull());
    EXPECT_EQ(orEmpty(QString()), QStringLiteral(""));
    EXPECT_FALSE(orEmpty(QString()).isNull());
}
