/*
 * Writes, for the kind chosen by useKind, one project that fills each column the generators read,
 * and builds the list of what the generated document's tables must then show. Each Expectation
 * pairs a source table index with a map from 1-based cell number to text, the form that
 * expectTable checks; cells left out must stay empty or keep their label. pairs turns an ordered
 * list of texts and steps into those cell numbers, addFinisher writes one finisher row and its
 * form, and descr and firstCode read the seeded code tables. useKind must run first, because
 * insert, descr and firstCode all use work and gs_year; writeFullProject commits at its end.
 */
#pragma once
// A project in which every column the generators read holds a value of its
// own, with what each table of the generated document must then show.

#include "tests/vellisk/generators/genfixture.h"

#include <QDate>
namespace gentest {

struct Expectation
{
    QString what;
    int sourceTable = 0; // index among the template source's tables
    // Maps the cell number, counted in cursorCells order from 1, to the text the document must
    // show. These texts are often trimmed or reformatted from the stored values.
    QMap<int, QString> cells;
};

class FullProjectTest : public GeneratorTest
{
protected:
    // Returns the smallest ST_CODE of a year code table, so a row inserted with it finds a
    // description. An empty table gives an empty string, because value(0) on an empty list yields
    // a default.
    QString firstCode(const QString &table)
    {
        QList<QVariantList> rows;
        EXPECT_EQ(
            work->selectRows(QStringLiteral("SELECT ST_CODE FROM %1%2 ORDER BY ST_CODE").arg(table, gs_year), {}, rows),
            0)
            << table.toStdString();
        return rows.value(0).value(0).toString();
    }

    // Places values[i] at first plus the sum of the steps up to i, taking 2 for each step the list
    // lacks. Empty values still advance the position but are left out, so those cells are expected
    // empty. Example: pairs(1, {a, b, c}, {1}) puts a at 2, b at 4 and c at 6.
    QMap<int, QString> pairs(int first, const QStringList &values, const QList<int> &steps)
    {
        QMap<int, QString> m;
        int at = first;
        for (int i = 0; i < values.size(); ++i) {
            at += steps.value(i, 2);
            if (!values.at(i).isEmpty())
                m.insert(at, values.at(i));
        }
        return m;
    }

    // Writes finisher n and appends its form's expectation, with each value two cells after the
    // last, starting at cell 2. The expected texts show the conversions: the name is trimmed,
    // dates are cut to year.month (1965-03-01 becomes 1965.03), codes become their descriptions,
    // the join and finish dates merge into one text, and the contribution keeps its spaces.
    void addFinisher(int n, QList<Expectation> &out, int sourceTable)
    {
        const QString s = QString::number(n);
        const QString sex = QStringLiteral("1"), nation = QStringLiteral("01"), party = QStringLiteral("01"),
                      back = QStringLiteral("1"), edu = QStringLiteral("10"), title = QStringLiteral("011"),
                      degree = QStringLiteral("2");
        // Takes a code that exists in the seeded province table, so descr finds its text.
        const QString province = firstCode(QStringLiteral("T_SF_PROVINCE"));
        insert(QStringLiteral("T_RY_FINISHMAN"),
               {{"RY_NO", n},
                {"RY_NAME", n == 1 ? QStringLiteral(" 张 三 ") : QStringLiteral("李四五")},
                {"XB_SEXCODE", sex},
                {"RY_BIRTHDAY", QStringLiteral("1965-03-0%1").arg(n)},
                {"RY_PLACE", "所在地" + s},
                {"MZ_NATIONCODE", nation},
                {"RY_ID", "11010119650307" + s},
                {"DP_SECTCODE", party},
                {"RY_OVERSEANATION", "国籍" + s},
                {"RY_POSITION", "职务" + s},
                {"SF_HOMECOMING", back},
                {"GG_DATE", QStringLiteral("1990-0%1-01").arg(n)},
                {"RY_UNIT", "工作单位" + s},
                {"RY_BPLACE", province},
                {"RY_UNITTEL", "010-6000000" + s},
                {"RY_POSTADDR", "通讯地址" + s},
                {"RY_POSTCODE", "10000" + s},
                {"RY_HOMEADDR", "家庭住址" + s},
                {"RY_HOMETEL", "010-8000000" + s},
                {"RY_EMAILBOX", "p" + s + "@example.cn"},
                {"RY_MPNO", "1390000000" + s},
                {"RY_GRDUNIV", "大学" + s},
                {"WP_EDUCODE", edu},
                {"RY_GRDTIME", QStringLiteral("1988-0%1-01").arg(n)},
                {"ZC_TITLECODE", title},
                {"RY_SPECMAJOR", "专业" + s},
                {"XW_DEGCODE", degree},
                {"RY_RCVHONOR", "荣誉" + s},
                {"RY_JIONDATE", QStringLiteral("1998-03-01")},
                {"RY_FINISHDATE", QStringLiteral("2003-12-31")},
                {"RY_CONTRIBUTE", "  贡献" + s + "  "}});
        // Kind 4's form takes the postal address and postcode before the home address and
        // telephone; the other kinds take them the other way round.
        const bool progress = kind == 4;
        const QStringList v = {n == 1 ? QStringLiteral("张 三") : QStringLiteral("李四五"),
                               descr("T_XB_SEXCODE", sex),
                               s,
                               QStringLiteral("1965.03"),
                               "所在地" + s,
                               descr("T_MZ_NATIONCODE", nation),
                               "11010119650307" + s,
                               descr("T_DP_SECTCODE", party),
                               "国籍" + s,
                               "职务" + s,
                               descr("T_SF_YESNOCODE", back),
                               QStringLiteral("1990.0%1").arg(n),
                               "工作单位" + s,
                               descr("T_SF_PROVINCE", province),
                               "010-6000000" + s,
                               progress ? "通讯地址" + s : "家庭住址" + s,
                               progress ? "10000" + s : "010-8000000" + s,
                               progress ? "家庭住址" + s : "通讯地址" + s,
                               progress ? "010-8000000" + s : "10000" + s,
                               "p" + s + "@example.cn",
                               "1390000000" + s,
                               "大学" + s,
                               descr("T_WP_EDUCODE", edu),
                               QStringLiteral("1988.0%1").arg(n),
                               descr("T_ZC_TITLECODE", title),
                               "专业" + s,
                               descr("T_XW_DEGCODE", degree),
                               "荣誉" + s,
                               QStringLiteral("自1998.03至2003.12"),
                               "  贡献" + s + "  "};
        out.append({"finisher form " + s, sourceTable, pairs(0, v, {2})});
    }

    // Writes the whole project and returns what each table must show, in the
    // order of the document's tables.
    QList<Expectation> writeFullProject(const QString &dept)
    {
        QList<Expectation> t;
        // The source is needed only for its table count, to locate the awards source.
        const auto src = templateSource(kind);
        const int k = kind;
        // XM_NO is stored with spaces, and the cover must show it trimmed.
        insert(QStringLiteral("T_XM_BASEINFO"), {{"XM_NO", " NO-2005-01 "},
                                                 {"XM_NAME", "项目名称甲"},
                                                 {"BM_DEPTCODE", dept},
                                                 {"XM_RECOMSPEC", "专家甲"},
                                                 {"SF_PUBLIC", "1"},
                                                 {"MJ_SECRCODE", "2"},
                                                 {"XM_FIXSECRDATE", "2003-05-17"},
                                                 {"XM_SECRTERM", "10"},
                                                 {"XM_FIXSECRORGAN", "保密局"},
                                                 {"XM_TOPICWORD", "主题；词"},
                                                 {"XK_MAJORCODE1", "11014"},
                                                 {"XK_MAJORCODE2", "11017"},
                                                 {"XK_MAJORCODE3", "1102100"},
                                                 {"HY_ETRADECODE", "C"},
                                                 {"LY_SOCUCODE", "A2"},
                                                 {"JB_AWARDCODE", "2"},
                                                 {"XM_PLANNAME", "计划名称"},
                                                 {"XM_STARTDATE", "2001-03-15"},
                                                 {"XM_FINISHDATE", "2003-12-31"}});
        // cover lists the cover's texts in cell order, and steps holds, in step with it, each
        // text's distance from the previous one, as pairs expects. The first text, the discipline
        // group, differs between kind 2 and the other kinds.
        const QString group = k == 2 ? QStringLiteral("101 ") + descr("T_XK_MAJORGRP", "10100")
                                     : QStringLiteral("230 ") + descr("T_XK_MAJORGRP", "23000");
        QStringList cover = {group};
        if (k == 4)
            cover << descr("T_JB_AWARDSORT", "2");
        cover << "NO-2005-01"
              << "项目名称甲"
              << (k == 3 ? QStringLiteral("张　三(家庭住址1),李四五(家庭住址2)") : QStringLiteral("张　三,李四五"));
        // Worked example for kind 2: the group lands at cell 2 (1 + 1), then NO-2005-01 at 4, the
        // name at 6 and the finishers at 8.
        QList<int> steps = {1};
        if (k == 4)
            steps << 2;
        steps << 2 << 2 << 2;
        if (k == 4) {
            cover << "单位一,单位二"
                  << "推荐单位" << descr("T_BM_RECOMDEPT", "11");
            steps << 2 << 1 << 1;
        } else if (k == 3) {
            cover << descr("T_BM_RECOMDEPT", "11");
            steps << 2;
        } else {
            cover << "推荐专家"
                  << "专家一,专家二";
            steps << 1 << 1;
        }
        // Kinds 3 and 4 add the public flag, the secrecy class and its date, term and deciding
        // organ; the date 2003-05-17 is shown as 2003.05.17.
        if (k != 2) {
            cover << descr("T_KF_YESNOCODE", "1") << descr("T_MJ_SECRCODE", "2") << "2003.05.17"
                  << "10"
                  << "保密局";
            steps << 2 << 4 << 4 << 4 << 4;
        }
        // Each discipline is a literal name followed, two cells on, by its code.
        cover << "主题；词"
              << "数理逻辑与数学基础"
              << "11014"
              << "数论"
              << "11017"
              << "代数学"
              << "1102100" << descr("T_HY_ETRADECODE", "C") << descr("T_LY_SOCUCODE", "A2");
        steps << 2 << 3 << 2 << 3 << 2 << 3 << 2 << 2 << 2;
        if (k != 2) {
            // The value 1234.5, inserted into T_XX_INVEST below, is shown with a thousands
            // separator, two decimals and the unit.
            cover << "1,234.50万元";
            steps << 2;
        }
        // The contact texts belong to finisher 1, who is inserted later by addFinisher; the start
        // and finish dates show year and month in Chinese form.
        cover << "计划名称"
              << "张　三"
              << "010-60000001"
              << "010-80000001"
              << "13900000001"
              << "p1@example.cn"
              << "2001年3月"
              << "2003年12月";
        steps << 2 << 2 << 2 << 4 << 4 << 4 << 3 << 2;
        t.append({"base information", 0, pairs(1, cover, steps)});

        insert(QStringLiteral("T_XX_PARTICULAR"), {{"XX_BRIEF", " 简介文字 "}, {"XX_ESTBKG", "背景文字"}});
        insert(QStringLiteral("T_YY_APPLICATION"), {{"XX_INVENT", "创新点文字"}});
        // The brief keeps its surrounding spaces. The detailed content gets no expected text, so
        // all its value cells must stay empty.
        t.append({"brief", 1, {{1, " 简介文字 "}}});
        t.append({"innovation", 2, {{1, "创新点文字"}}});
        t.append({"background", 3, {{1, "背景文字"}}});
        t.append({"detailed content", 4, {}});
        // Holds the index of the first finisher form's source table: 5 for kind 2, moved to 6 by
        // the economic benefit table of kinds 3 and 4.
        int next = 5;
        if (k != 2) {
            insert(QStringLiteral("T_XX_INVEST"), {{"XX_INVESTGROSS", 1234.5},
                                                   {"XX_REWARDTERM", 3},
                                                   {"XX_CALCBASE", " 计算依据"},
                                                   {"XX_SOCIBENEFIT", "社会效益文字"}});
            // Year rows 2002 to 2004. The totals row sums each column: 100 + 250.5 + 1200 gives
            // 1,550.50 in cell 27, and 10 + 20 + 30.125 gives 60.125, shown as 60.13 in cell 28. A
            // zero is shown as .00, and the zero total in cell 30 is expected empty.
            const double amounts[3][4] = {{100, 10, 1, 0}, {250.5, 20, 2, 0}, {1200, 30.125, 3, 0}};
            for (int y = 0; y < 3; ++y)
                insert(QStringLiteral("T_XY_MILEAGE"), {{"XY_YEAR", QString::number(2002 + y)},
                                                        {"XY_ADDINTEREST", amounts[y][0]},
                                                        {"XY_ADDTAX", amounts[y][1]},
                                                        {"XY_GETFRGEXCH", amounts[y][2]},
                                                        {"XY_SAVEGROSS", amounts[y][3]}});
            t.append({"economic benefit",
                      5,
                      {{3, "1,234.50"},
                       {5, "3.00"},
                       {11, "2002"},
                       {12, "100.00"},
                       {13, "10.00"},
                       {14, "1.00"},
                       {15, ".00"},
                       {16, "2003"},
                       {17, "250.50"},
                       {18, "20.00"},
                       {19, "2.00"},
                       {20, ".00"},
                       {21, "2004"},
                       {22, "1,200.00"},
                       {23, "30.13"},
                       {24, "3.00"},
                       {25, ".00"},
                       {27, "1,550.50"},
                       {28, "60.13"},
                       {29, "6.00"},
                       {31, "各栏目的计算依据：\n 计算依据"},
                       {32, "4. 社会效益：\n社会效益文字"}}});
            next = 6;
            insert(QStringLiteral("T_SJ_GETAWARD"), {{"SJ_ID", 1},
                                                     {"SJ_XMNAME", "获奖项目一"},
                                                     {"SJ_DATE", "1999-05-15"},
                                                     {"SJ_NAME", "奖励一"},
                                                     {"SJ_GRADE", " 一等 "},
                                                     {"SJ_GRANTDEPT", "部门一"}});
            // Award 2 holds only its ID and must take no row. Award 3 fills cells 11 to 15,
            // straight after award 1 in cells 6 to 10, with its grade trimmed and its date cut to
            // year.month.
            insert(QStringLiteral("T_SJ_GETAWARD"), {{"SJ_ID", 2}});
            insert(QStringLiteral("T_SJ_GETAWARD"), {{"SJ_ID", 3},
                                                     {"SJ_XMNAME", "获奖项目三"},
                                                     {"SJ_DATE", "2001-11-02"},
                                                     {"SJ_NAME", "奖励三"},
                                                     {"SJ_GRADE", "二等"},
                                                     {"SJ_GRANTDEPT", "部门三"}});
            // Awards are checked on the filled awards source, which is second to last among the
            // source tables.
            t.append({"awards",
                      int(src.tables().size()) - 2,
                      {{6, "获奖项目一"},
                       {7, "1999.05"},
                       {8, "奖励一"},
                       {9, "一等"},
                       {10, "部门一"},
                       {11, "获奖项目三"},
                       {12, "2001.11"},
                       {13, "奖励三"},
                       {14, "二等"},
                       {15, "部门三"}}});
        }
        // Both finisher forms are compared with the same source table.
        addFinisher(1, t, next);
        addFinisher(2, t, next);
        // after indexes the table that follows the finisher form; kind 4 moves it one further for
        // the unit form.
        int after = next + 1;
        if (k == 4) {
            const QString province = firstCode(QStringLiteral("T_SF_PROVINCE"));
            for (int n = 1; n <= 2; ++n) {
                const QString s = QString::number(n);
                // DW_NO is 1.7 and 2.7, yet the third expected cell is the running number 1 or 2.
                // The first unit name is padded and expected trimmed.
                insert(QStringLiteral("T_DW_FINISHUNIT"),
                       {{"DW_NO", n + 0.7},
                        {"DW_NAME", n == 1 ? QStringLiteral(" 单位一 ") : QStringLiteral("单位二")},
                        {"DW_ATTACH", province},
                        {"DX_UNPROCODE", "A1"},
                        {"DW_FAX", "传真" + s},
                        {"DW_RPERSON", "联系人" + s},
                        {"DW_RTELPHONE", "电话" + s},
                        {"RY_MPNO", "手机" + s},
                        {"DW_POSTADDR", "地址" + s},
                        {"DW_POSTCODE", "20000" + s},
                        {"DW_EMAILBOX", "u" + s + "@example.cn"},
                        {"DW_CONTRIBUTE", "单位贡献" + s}});
                // pairs with a step of 1 and then the default 2 puts the unit values at cells 2,
                // 4, 6 and so on.
                t.append({"unit form " + s, after,
                          pairs(1,
                                {n == 1 ? QStringLiteral("单位一") : QStringLiteral("单位二"),
                                 descr("T_SF_PROVINCE", province), s, descr("T_DW_UNPROCODE", "A1"), "传真" + s,
                                 "联系人" + s, "电话" + s, "手机" + s, "地址" + s, "20000" + s, "u" + s + "@example.cn",
                                 "单位贡献" + s},
                                {1})});
            }
            after += 1;
        }
        insert(QStringLiteral("T_YJ_RECOMADV"), {{"XX_RECOMADV", "推荐意见文字"}});
        insert(QStringLiteral("T_FJ_PROVEFILE"), {{"FJ_CONT", "附件目录文字"}});
        // Kind 2 writes two experts. ZJ_MPNO is in no expected cell, so it must not show, and the
        // padded name and advice are expected trimmed.
        if (k == 2) {
            for (int n = 1; n <= 2; ++n) {
                const QString s = QString::number(n);
                insert(QStringLiteral("T_YJ_SPECADV"),
                       {{"ZJ_NO", n},
                        {"ZJ_NAME", n == 1 ? QStringLiteral("专家一") : QStringLiteral(" 专家二 ")},
                        {"ZJ_ID", "证件" + s},
                        {"ZJ_UNIT", "专家单位" + s},
                        {"ZJ_TELEPHONE", "专家电话" + s},
                        {"ZJ_POSTADDR", "专家地址" + s},
                        {"ZJ_POSTCODE", "30000" + s},
                        {"ZJ_EMAILBOX", "e" + s + "@example.cn"},
                        {"YS_ACADECODE", "1"},
                        {"ZJ_SPEC", "所学" + s},
                        {"ZJ_CAREER", "从事" + s},
                        {"ZJ_ADVICE", " 专家意见" + s + " "},
                        {"ZJ_MPNO", "不写"}});
                // Steps alternate 3 and 2 from 0, giving cells 3, 5, 8, 10, 13, 15, 18, 20, 23, 26
                // and 28, in source table after + 1.
                t.append({"expert form " + s, after + 1,
                          pairs(0,
                                {"专家" + QString(n == 1 ? "一" : "二"), "证件" + s, "专家单位" + s, "专家电话" + s,
                                 "专家地址" + s, "30000" + s, "e" + s + "@example.cn", descr("T_YS_ACADECODE", "1"),
                                 "所学" + s, "从事" + s, "专家意见" + s},
                                {3, 2, 3, 2, 3, 2, 3, 2, 3, 3, 2})});
            }
        } else {
            // Kinds 3 and 4 have the opinion box at after (7 or 8); its text is followed by the
            // stamp and date line.
            t.append({"opinion", after, {{1, "推荐意见文字\n\n推荐单位（盖章）　　　　　　　　年　　月　　日"}}});
            const QString country = QStringLiteral("156");
            // The padded codes " 1 " and " 156 " must show the descriptions of 1 and 156.
            insert(QStringLiteral("T_ZL_PATENT"), {{"CQ_ID", 1},
                                                   {"CQ_NAME", "专利一"},
                                                   {"CQ_SORTCODE", " 1 "},
                                                   {"CQ_NATION", " 156 "},
                                                   {"CQ_APPNO", "申请1"},
                                                   {"CQ_NO", "授权1"}});
            // Patent 2 holds only a sort code that has no description, so it takes no row. Patent
            // 3 fills the second data row, where only its number, in cell 15, is set.
            insert(QStringLiteral("T_ZL_PATENT"), {{"CQ_ID", 2}, {"CQ_SORTCODE", "99999"}});
            insert(QStringLiteral("T_ZL_PATENT"), {{"CQ_ID", 3}, {"CQ_NO", "授权3"}});
            t.append({"intellectual property",
                      after + 1,
                      {{6, "专利一"},
                       {7, descr("T_CQ_SORTCODE", "1")},
                       {8, descr("T_GB_NATIONCODE", country)},
                       {9, "申请1"},
                       {10, "授权1"},
                       {15, "授权3"}}});
        }
        // The attachment list is two tables after the one that after indexes.
        t.append({"attachments", k == 2 ? after + 2 : after + 2, {{1, "附件目录文字"}}});
        // One commit follows every insert. A nonzero result fails the test, but the expectations
        // are still returned.
        EXPECT_EQ(work->commit(), 0);
        return t;
    }
};

} // namespace gentest
