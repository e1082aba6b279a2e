// The table definitions: the compiled-in schema, the statements built from it,
// the parser's faults, the value checks and the year text.

#include "support/fixture.h"

#include "pubqeld/database/schema.h"

using namespace schema;

namespace {

// Keeps the tables' order, so joined names compare order as well as membership.
QStringList names(const QList<Table> &tables)
{
    QStringList out;
    for (const Table &t : tables)
        out.append(t.name);
    return out;
}

} // namespace

// The copied set and the project set are compared in order because that is the order in which the
// year tables are created. The 43 year tables equal in number the 26 copied plus the 17 project
// tables.
TEST(Schema, YearTablesInTheirCreationOrder)
{
    const Schema &s = Schema::builtin();
    EXPECT_EQ(names(s.copiedTables()).join(QLatin1Char(' ')),
              QStringLiteral("TB_LL_COLLIST TB_BL_TABLELIST T_BM_RECOMDEPT T_DP_SECTCODE T_DW_UNPROCODE "
                             "T_YS_ACADECODE T_ZC_TITLECODE T_WP_EDUCODE T_XB_SEXCODE T_XK_MAJORCODE "
                             "T_XW_DEGCODE T_MZ_NATIONCODE T_JZ_AWARDCODE T_HY_ETRADECODE T_LY_SOCUCODE "
                             "T_MJ_SECRCODE T_JB_AWARDSORT T_SF_YESNOCODE T_XK_MAJORGRP T_JX_AWARDITEM "
                             "T_CQ_SORTCODE T_ZJ_CREDITCODE T_KF_YESNOCODE T_YW_YESNOCODE T_SF_PROVINCE "
                             "T_GB_NATIONCODE"));
    EXPECT_EQ(names(s.tables(TableSet::Project)).join(QLatin1Char(' ')),
              QStringLiteral("T_BJ_STUDYCOMP T_DW_FINISHUNIT T_RY_FINISHMAN T_SJ_GETAWARD T_XX_INVEST "
                             "T_XX_PARTICULAR T_XY_MILEAGE T_YJ_RECOMADV T_YY_APPLICATION T_ZL_PATENT "
                             "T_NR_STUDYCONT T_FJ_APPUNIT T_FJ_PROVEFILE T_YJ_SPECADV T_FJ_CATALOG "
                             "T_XM_SPECBOOK T_XM_BASEINFO"));
    EXPECT_EQ(s.yearTables().size(), 43);
    // The work set holds exactly the two non-year tables, in this order.
    EXPECT_EQ(names(s.tables(TableSet::Work)),
              QStringList({QStringLiteral("TB_ND_YEAR"), QStringLiteral("TB_QX_GLOBAL")}));
    EXPECT_EQ(s.tables(TableSet::Older).size(), 10);
}

// Lookups by table name ignore case, as the t_xm_baseinfo row shows. keyColumns() lists the keys
// in key order, joined here with commas.
TEST(Schema, KeysColumnCountsAndOddSpellings)
{
    const Schema &s = Schema::builtin();
    // Each case gives a table name, its expected column count and its key columns joined by
    // commas.
    struct Case
    {
        const char *table;
        int columns;
        const char *keys;
    };
    const Case cases[] = {
        {"TB_LL_COLLIST", 24, "BL_TNAME,LL_CNAME"},
        {"TB_BL_TABLELIST", 8, "BL_TNAME,BL_CTNAME"},
        {"T_XK_MAJORCODE", 13, "XK_GRPNO,XK_MAJORCODE1,XK_MAJORCODE2,XK_MAJORCODE3"},
        {"T_BM_RECOMDEPT", 19, "ST_CODE"},
        {"T_JB_AWARDSORT", 23, "ST_CODE"},
        {"T_DW_FINISHUNIT", 18, "XM_ID,DW_NO"},
        {"T_RY_FINISHMAN", 37, "XM_ID,RY_NO"},
        {"T_XY_MILEAGE", 6, "XM_ID,XY_YEAR"},
        {"T_YJ_SPECADV", 14, "XM_ID,ZJ_NO"},
        {"T_XM_BASEINFO", 84, "XM_ID"},
        {"t_xm_baseinfo", 84, "XM_ID"}, // any case
        {"TB_QX_GLOBAL", 8, "QX_KEY"},
    };
    for (const Case &c : cases) {
        const Table *t = s.table(QString::fromLatin1(c.table));
        ASSERT_TRUE(t) << c.table;
        EXPECT_EQ(t->columns.size(), c.columns) << c.table;
        EXPECT_EQ(t->keyColumns().join(QLatin1Char(',')), QString::fromLatin1(c.keys)) << c.table;
    }
    // These names must exist exactly as spelled in at least one project table. Code that refers to
    // them by another spelling would find no column.
    for (const char *spelled : {"RY_JIONDATE", "XM_DTPSNDMAC", "YY_STSATDATE", "DW_RTELPHONE", "DX_UNPROCODE"}) {
        bool found = false;
        for (const Table &t : s.tables(TableSet::Project))
            found = found || t.column(QString::fromLatin1(spelled));
        EXPECT_TRUE(found) << spelled;
    }
    // The English description is ST_ENGDESCR in the first 17 code tables and
    // ST_ENDESCR in the last seven.
    EXPECT_TRUE(s.table(QStringLiteral("T_XK_MAJORGRP"))->column(QStringLiteral("ST_ENGDESCR")));
    // In the copied order T_XK_MAJORGRP is the 17th code table and T_JX_AWARDITEM the 18th, so
    // these checks sit on the boundary between the two spellings.
    EXPECT_TRUE(s.table(QStringLiteral("T_JX_AWARDITEM"))->column(QStringLiteral("ST_ENDESCR")));
    EXPECT_FALSE(s.table(QStringLiteral("T_JX_AWARDITEM"))->column(QStringLiteral("ST_ENGDESCR")));
}

// With a year, the year is appended to the table name. copyStatement fills the year table from the
// unsuffixed one, listing the same columns in the same order on both sides.
TEST(Schema, StatementsOfTheYearTables)
{
    const Schema &s = Schema::builtin();
    EXPECT_EQ(
        createStatement(*s.table(QStringLiteral("T_DP_SECTCODE")), QStringLiteral("2004")),
        QStringLiteral("CREATE TABLE T_DP_SECTCODE2004 (ST_CODE VARCHAR(5) NOT NULL, ST_CHDESCR VARCHAR(40), "
                       "ST_ENGDESCR VARCHAR(100), ST_HPID VARCHAR(10), ST_MEMO VARCHAR(40), PRIMARY KEY (ST_CODE))"));
    EXPECT_EQ(copyStatement(*s.table(QStringLiteral("T_DP_SECTCODE")), QStringLiteral("2004")),
              QStringLiteral("INSERT INTO T_DP_SECTCODE2004 (ST_CODE, ST_CHDESCR, ST_ENGDESCR, ST_HPID, ST_MEMO) "
                             "SELECT ST_CODE, ST_CHDESCR, ST_ENGDESCR, ST_HPID, ST_MEMO FROM T_DP_SECTCODE"));
    // Binary columns are BLOB, the one-character code CHAR, both key columns NOT NULL.
    EXPECT_EQ(
        createStatement(*s.table(QStringLiteral("T_NR_STUDYCONT"))),
        QStringLiteral("CREATE TABLE T_NR_STUDYCONT (XM_ID VARCHAR(40) NOT NULL, NR_CONT BLOB, PRIMARY KEY (XM_ID))"));
    // A one-character code column is written as CHAR with no length.
    EXPECT_TRUE(
        createStatement(*s.table(QStringLiteral("T_JB_AWARDSORT")))
            .startsWith(QStringLiteral("CREATE TABLE T_JB_AWARDSORT (ST_CODE CHAR NOT NULL, ST_CHDESCR VARCHAR(20),")));
    EXPECT_TRUE(createStatement(*s.table(QStringLiteral("T_XY_MILEAGE")), QStringLiteral("2005"))
                    .endsWith(QStringLiteral("XY_SAVEGROSS FLOAT, PRIMARY KEY (XM_ID, XY_YEAR))")));
    // The older set keeps lower-case names; its third table, at index 2, gets the year suffix like
    // the others.
    const QList<Table> older = s.tables(TableSet::Older);
    EXPECT_EQ(createStatement(older.at(2), QStringLiteral("2004")),
              QStringLiteral(
                  "CREATE TABLE t_sj_getaward2004 (xm_id CHAR(7) NOT NULL, sj_id CHAR NOT NULL, sj_date DATE, "
                  "sj_name VARCHAR(40), sj_grade VARCHAR(10), sj_grantdept VARCHAR(40), PRIMARY KEY (xm_id, sj_id))"));
}

// Parsing a faulty text returns an empty list and fills error. Faults tied to a line give its
// number counting from 1, including the table line. Cases: PK1 then PK3 leaves a gap; A and a
// clash regardless of case; a table name repeated across the code and project sets is refused.
TEST(Schema, FaultsOfADefinitionTextAreNamedByLine)
{
    struct Case
    {
        const char *text;
        const char *fault;
    };
    const Case cases[] = {
        {"table T code x\nA VARCHAR(5) PK1\nB TEXT\n", "line 3: unknown type TEXT"},
        {"table T code x\nA VARCHAR PK1\n", "line 2: unknown type VARCHAR"},
        {"table T code x\nA VARCHAR(5)\n", "table T has no primary key"},
        {"table T code x\nA VARCHAR(5) PK1\nB DATE PK3\n", "key positions must run 1..n"},
        {"table T code x\nA VARCHAR(5) PK1\na DATE\n", "line 3: column a defined twice"},
        {"A VARCHAR(5) PK1\n", "line 1: column outside a table"},
        {"table T sometimes x\n", "line 1: unknown set sometimes"},
        {"table T code\nA CHAR PK1\ntable T project\nA CHAR PK1\n", "line 3: table T defined twice"},
        {"table T-1 code\n", "line 1: bad table name T-1"},
        {"# nothing\n", "no tables"},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_TRUE(Schema::parse(QString::fromUtf8(c.text), &error).isEmpty()) << c.text;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.fault))) << c.text << " -> " << error.toStdString();
    }
    // The older set may reuse a newer name.
    QString error;
    // Unlike the case above, a table in the older set may reuse a project table's name, here
    // differing only in case.
    EXPECT_FALSE(
        Schema::parse(QStringLiteral("table T project\nA CHAR PK1\ntable t older\na CHAR PK1\n"), &error).isEmpty())
        << error.toStdString();
}

// checkValue returns an empty text when the value fits its column and a message otherwise.
TEST(Schema, ValuesAreCheckedAgainstTheirColumns)
{
    const Schema &s = Schema::builtin();
    const Table *secr = s.table(QStringLiteral("T_MJ_SECRCODE"));
    const Table *sort = s.table(QStringLiteral("T_JB_AWARDSORT"));
    const Table *group = s.table(QStringLiteral("T_XK_MAJORGRP"));
    struct Case
    {
        const Column *column;
        const char *value;
        bool fits;
    };
    // Three characters in the VARCHAR(4) column would be 6 GBK bytes and do not fit. The DATE
    // cases test the calendar: 2004 is a leap year and 2003 is not. Dots as separators are
    // refused. An empty value is NULL and passes in the non-key float column but not in the key.
    const Case cases[] = {
        {secr->column(QStringLiteral("ST_CHDESCR")), "秘密", true}, // 4 GBK bytes in VARCHAR(4)
        {secr->column(QStringLiteral("ST_CHDESCR")), "秘密级", false},
        {secr->column(QStringLiteral("ST_CHDESCR")), "abcd", true},
        {sort->column(QStringLiteral("ST_CODE")), "5", true}, // CHAR is one character
        {sort->column(QStringLiteral("ST_CODE")), "10", false},
        {sort->column(QStringLiteral("ST_CODE")), "", false}, // a key needs a value
        {sort->column(QStringLiteral("JB_WG1")), "1.5", true},
        {sort->column(QStringLiteral("JB_WG1")), "x", false},
        {sort->column(QStringLiteral("JB_WG1")), "", true}, // NULL
        {group->column(QStringLiteral("XK_GRPCPSTARTTIME")), "2004-02-29", true},
        {group->column(QStringLiteral("XK_GRPCPSTARTTIME")), "2003-02-29", false},
        {group->column(QStringLiteral("XK_GRPCPSTARTTIME")), "2004.02.01", false},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(c.column);
        EXPECT_EQ(checkValue(*c.column, QString::fromUtf8(c.value)).isEmpty(), c.fits)
            << c.column->name.toStdString() << " " << c.value;
    }
}

// A year text is exactly four ASCII digits. Length, a letter O, surrounding blanks, a trailing
// semicolon, full-width digits, a sign and a null string all fail.
TEST(Schema, YearTextIsFourDigits)
{
    for (const char *y : {"2004", "2005", "0000", "9999"})
        EXPECT_TRUE(isYearText(QString::fromUtf8(y))) << y;
    for (const char *y : {"", "205", "20055", "20O5", " 2005", "2005 ", "2005;", "２００５", "-200"})
        EXPECT_FALSE(isYearText(QString::fromUtf8(y))) << y;
    EXPECT_FALSE(isYearText(QString()));
}
