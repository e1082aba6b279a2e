// The navigation tables and the pure helpers: list numbers read from labels,
// the next project number.

#include "zorvan/kinds/awardkinds.h"
#include "zorvan/navigation/nextxmno.h"
#include "zorvan/navigation/sections.h"

#include <gtest/gtest.h>

using namespace navigation;
using kinds::awardKind;

// Leading blanks are skipped and the digits that follow are read. Text that starts with anything
// else gives 0, as does empty, null or all-blank text, so "x12" gives 0 and "1. 立项背景" gives 1.
TEST(Sections, LeadingNumberOfListLabels)
{
    const QList<QPair<QString, int>> cases = {
        {QStringLiteral(" 3 张三"), 3},
        {QStringLiteral("12 李四"), 12},
        {QStringLiteral(" 1 "), 1},
        {QStringLiteral("99 王"), 99},
        {QStringLiteral("100 赵"), 100},
        {QStringLiteral("123 钱"), 123},
        {QStringLiteral("  7"), 7},
        {QStringLiteral("六、主要完成人情况"), 0},
        {QStringLiteral("六、主要完成人情况(3)"), 0},
        {QStringLiteral(""), 0},
        {QString(), 0},
        {QStringLiteral("   "), 0},
        {QStringLiteral("1. 立项背景"), 1},
        {QStringLiteral("x12"), 0},
    };
    for (const auto &[label, number] : cases)
        EXPECT_EQ(leadingNumber(label), number) << label.toStdString();
}

// The next project number of the year, which the main window's wf_nextxmno gives.
TEST(Sections, NextProjectNumber)
{
    // Builds ids that end in the given serial, each with the prefix "ID-".
    const auto ids = [](std::initializer_list<const char *> serials) {
        QStringList out;
        for (const char *s : serials)
            out << QStringLiteral("ID-") + QString::fromLatin1(s);
        return out;
    };
    // Each expected value is the year followed by the lowest free three-digit serial counting from
    // 001. {001,002,004} gives 003 in any order, {002,003} gives 001, {001,999} gives 002, and an
    // empty list gives 2005001.
    const QList<QPair<QStringList, QString>> cases = {
        {{}, QStringLiteral("2005001")},
        {ids({"001", "002", "004"}), QStringLiteral("2005003")},
        {ids({"004", "001", "002"}), QStringLiteral("2005003")},
        {ids({"002", "003"}), QStringLiteral("2005001")},
        {ids({"001", "002"}), QStringLiteral("2005003")},
        {ids({"001"}), QStringLiteral("2005002")},
        {ids({"001", "999"}), QStringLiteral("2005002")},
    };
    for (const auto &[list, expected] : cases)
        EXPECT_EQ(uf_nextxmno(list, QStringLiteral("2005")), expected) << list.join(u',').toStdString();
}

TEST(Sections, KeysToPagesAnyCase)
{
    // Key lookup ignores case, and an unknown key gives a null string.
    EXPECT_EQ(pageOfKey(QStringLiteral("ProvPatent")), QStringLiteral("w_provpatent"));
    EXPECT_EQ(pageOfKey(QStringLiteral("Provpatent")), QStringLiteral("w_provpatent"));
    EXPECT_EQ(pageOfKey(QStringLiteral("ESTBKG")), QStringLiteral("w_estbkg"));
    EXPECT_EQ(pageOfKey(QStringLiteral("studycomp")), QStringLiteral("w_studycomp"));
    EXPECT_TRUE(pageOfKey(QStringLiteral("nothing")).isNull());
    EXPECT_EQ(numberColumnOfKey(QStringLiteral("FinishUnit")), QStringLiteral("dw_no"));
    EXPECT_TRUE(numberColumnOfKey(QStringLiteral("brief")).isNull());
    // 17 project tables, with the base-information table last.
    EXPECT_EQ(projectTables().size(), 17);
    EXPECT_EQ(projectTables().last(), QStringLiteral("T_XM_BASEINFO"));
    // Each of these codes is rejected: awardKind gives nullptr.
    for (const char *bad : {"0", "7", "#", "", "11"})
        EXPECT_EQ(awardKind(QString::fromLatin1(bad)), nullptr);
}
