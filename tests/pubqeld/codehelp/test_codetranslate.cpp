// The code translations over the seeded code tables of a year: codes compared
// trimmed and upper-cased (ordinary tables) or exactly after padding to seven
// characters (disciplines), descriptions cut before a bracket, and the column
// rewrite of uf_transcode with bound values and checked names.

#include "codehelpdb.h"

#include "platform/db/transaction.h"
#include "platform/ui/messages.h"
#include "pubqeld/codehelp/codetranslate.h"

using codehelptest::CodeHelpDb;

namespace {

class CodeTranslate : public CodeHelpDb
{};

} // namespace

TEST_F(CodeTranslate, OrdinaryCodesAreComparedTrimmedAndUpperCased)
{
    // A lower-case, a blank-padded and a quoted code beside the seeded ones.
    exec(QStringLiteral("INSERT INTO T_BM_RECOMDEPT2005 (ST_CODE, ST_CHDESCR) VALUES ('ab', '  小写单位  ')"));
    exec(QStringLiteral("INSERT INTO T_BM_RECOMDEPT2005 (ST_CODE, ST_CHDESCR) VALUES (' 7 ', '补空单位')"));
    exec(QStringLiteral("INSERT INTO T_BM_RECOMDEPT2005 (ST_CODE, ST_CHDESCR) VALUES ('Q''1', '引号单位')"));
    exec(QStringLiteral("INSERT INTO T_BM_RECOMDEPT2005 (ST_CODE, ST_CHDESCR) VALUES ('NUL', NULL)"));

    struct Case
    {
        const char *table;
        QString code;
        QString expected;
    };
    const QList<Case> cases = {
        {"T_MZ_NATIONCODE", QStringLiteral("01"), QStringLiteral("汉族")},
        {"t_mz_nationcode", QStringLiteral("01"), QStringLiteral("汉族")},
        {"T_MZ_NATIONCODE", QStringLiteral("  02 "), QStringLiteral("蒙古族")},
        {"T_MZ_NATIONCODE", QStringLiteral("1"), QStringLiteral("")}, // codes are texts here
        {"T_BM_RECOMDEPT", QStringLiteral("AB"), QStringLiteral("小写单位")},
        {"t_bm_recomdept", QStringLiteral(" ab"), QStringLiteral("小写单位")},
        {"T_BM_RECOMDEPT", QStringLiteral("7"), QStringLiteral("补空单位")},
        {"T_BM_RECOMDEPT", QStringLiteral("q'1"), QStringLiteral("引号单位")},
        {"T_BM_RECOMDEPT", QStringLiteral("NUL"), QStringLiteral("")},
        {"T_BM_RECOMDEPT", QStringLiteral("11' OR '1'='1"), QStringLiteral("")},
        {"T_BM_RECOMDEPT", QStringLiteral(""), QStringLiteral("")},
        {"T_BM_RECOMDEPT", QString(), QStringLiteral("")},
        {"T_NO_SUCHCODE", QStringLiteral("01"), QStringLiteral("")},
        {"T_MZ_NATIONCODE; DELETE FROM T_MZ_NATIONCODE2005 --", QStringLiteral("01"), QStringLiteral("")},
    };
    for (const Case &c : cases) {
        const QString got = uf_stcodetochinese(QString::fromUtf8(c.table), c.code, gs_year, work);
        EXPECT_EQ(got, c.expected) << c.table << " [" << c.code.toStdString() << "]";
        EXPECT_FALSE(got.isNull());
    }
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM T_MZ_NATIONCODE2005")).toInt(), 56);
    // Another year suffix reads another table: none here.
    EXPECT_EQ(uf_stcodetochinese(QStringLiteral("T_MZ_NATIONCODE"), QStringLiteral("01"), QStringLiteral("2006"), work),
              QStringLiteral(""));
    EXPECT_TRUE(ui::script::boxes().isEmpty());
}

TEST_F(CodeTranslate, DisciplinesArePaddedToSevenCharactersAndCutBeforeABracket)
{
    addDiscipline("990", "01", "00", QStringLiteral("无机化学（含配位化学）"));
    addDiscipline("990", "02", "00", QStringLiteral(" Physics (general) "));
    addDiscipline("990", "03", "00", QStringLiteral("甲（乙(丙)）"));
    addDiscipline("990", "04", "00", QStringLiteral("(开头)说明"));
    addDiscipline("990", "04", "11", QStringLiteral("  三级学科  "));
    addDiscipline("98", "765", "43", QStringLiteral("位数不齐")); // the parts joined, whatever their lengths

    struct Case
    {
        QString code;
        QString expected;
    };
    const QList<Case> cases = {
        {QStringLiteral("11011"), QStringLiteral("数学史")}, // two levels gain "00"
        {QStringLiteral("1101100"), QStringLiteral("数学史")},
        {QStringLiteral("110110099"), QStringLiteral("数学史")}, // cut to seven
        {QStringLiteral(" 110110"), QStringLiteral("")},         // a leading blank stays
        {QStringLiteral("110"), QStringLiteral("")},             // shorter stays shorter
        {QStringLiteral("99001"), QStringLiteral("无机化学")},
        {QStringLiteral("99002"), QStringLiteral("Physics")},
        {QStringLiteral("99003"), QStringLiteral("甲")},
        {QStringLiteral("99004"), QStringLiteral("")},
        {QStringLiteral("9900411"), QStringLiteral("三级学科")},
        {QStringLiteral("9876543"), QStringLiteral("位数不齐")},
        {QString(), QStringLiteral("")},
    };
    for (const Case &c : cases) {
        const QString got = uf_xkcodetochinese(c.code, gs_year, work);
        EXPECT_EQ(got, c.expected) << "[" << c.code.toStdString() << "]";
        EXPECT_FALSE(got.isNull());
    }
    EXPECT_EQ(uf_xkcodetochinese(QStringLiteral("11011"), QStringLiteral("20x5"), work), QStringLiteral(""));
}

TEST_F(CodeTranslate, TranscodeRewritesEveryCodedValueOfTheColumn)
{
    exec(QStringLiteral("CREATE TABLE T_TEST_DATA (ID INTEGER, CODE VARCHAR(100))"));
    const QStringList values = {QStringLiteral("01"), QStringLiteral(" 02 "), QStringLiteral("zz"),
                                QStringLiteral("99x"), QStringLiteral("01")};
    for (int i = 0; i < values.size(); ++i)
        exec(QStringLiteral("INSERT INTO T_TEST_DATA VALUES (?, ?)"), {i + 1, values.at(i)});
    // A description with a quote and lower-case letters, under a lower-case code.
    exec(QStringLiteral("INSERT INTO T_MZ_NATIONCODE2005 (ST_CODE, ST_CHDESCR) VALUES ('zz', 'O''Brien tribe')"));
    ASSERT_EQ(work->commit(), 0);

    uf_transcode(QStringLiteral("T_TEST_DATA"), QStringLiteral("CODE"), QStringLiteral("T_MZ_NATIONCODE"), gs_year,
                 work);
    const QStringList expected = {QStringLiteral("汉族"), QStringLiteral("蒙古族"), QStringLiteral("O'BRIEN TRIBE"),
                                  QStringLiteral("99x"), QStringLiteral("汉族")};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(one(QStringLiteral("SELECT CODE FROM T_TEST_DATA WHERE ID = ?"), {i + 1}).toString(), expected.at(i))
            << i + 1;

    // Nothing was committed: the caller decides.
    EXPECT_EQ(work->rollback(), 0);
    EXPECT_EQ(one(QStringLiteral("SELECT CODE FROM T_TEST_DATA WHERE ID = 1")).toString(), QStringLiteral("01"));
}

TEST_F(CodeTranslate, TranscodeDisciplineFormAndRefusedNames)
{
    exec(QStringLiteral("CREATE TABLE T_TEST_XK (ID INTEGER, XK VARCHAR(100))"));
    exec(QStringLiteral("INSERT INTO T_TEST_XK VALUES (1, '1101100'), (2, '1101400'), (3, '9999999'), (4, NULL)"));
    ASSERT_EQ(work->commit(), 0);

    const auto column = [this] {
        QStringList out;
        for (int id = 1; id <= 4; ++id)
            out << one(QStringLiteral("SELECT XK FROM T_TEST_XK WHERE ID = ?"), {id}).toString();
        return out;
    };
    const QStringList before = column();

    // The discipline table named in lower case takes the ordinary form, which
    // fails on the discipline table: nothing changes, nothing is said.
    uf_transcode(QStringLiteral("T_TEST_XK"), QStringLiteral("XK"), QStringLiteral("t_xk_majorcode"), gs_year, work);
    EXPECT_EQ(column(), before);
    // Names that are no plain names run nothing.
    uf_transcode(QStringLiteral("T_TEST_XK"), QStringLiteral("XK = 'x' --"), QString(), gs_year, work);
    uf_transcode(QStringLiteral("T_TEST_XK; DROP TABLE T_TEST_XK"), QStringLiteral("XK"), QString(), gs_year, work);
    uf_transcode(QStringLiteral("T_TEST_XK"), QStringLiteral("XK"), QString(), QStringLiteral("2005 x"), work);
    EXPECT_EQ(column(), before);
    EXPECT_TRUE(ui::script::boxes().isEmpty());

    // A null code table is the discipline form, as is "T_XK_MAJORCODE".
    uf_transcode(QStringLiteral("T_TEST_XK"), QStringLiteral("XK"), QString(), gs_year, work);
    EXPECT_EQ(column(), (QStringList{QStringLiteral("数学史"), QStringLiteral("数理逻辑与数学基础"),
                                     QStringLiteral("9999999"), QString()}));
}
