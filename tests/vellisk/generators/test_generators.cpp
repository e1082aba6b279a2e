// The three generators on the built templates, the real Word engine and a
// seeded year database: every value in its cell, the sections without rows,
// the copies of forms and tables, and the failures that must not pass as a
// good document.

#include "tests/vellisk/generators/fullproject.h"

#include "platform/core/runtime.h"
#include "platform/ui/messages.h"
#include "pubqeld/services/systemerror.h"

using namespace gentest;

namespace {

// Reads a bookmark's text by an ASCII name, so the tests can pass plain string literals.
QString bookmarkText(const word::Document &doc, const char *name)
{
    return doc.bookmarkText(QString::fromLatin1(name));
}

} // namespace

// Each of the three kinds runs the whole generator on a project filled in every table. The
// department code carries blanks around it. The kind-2 checks below expect the expert chapter, as
// the padded " 000 " case of ScienceRecommenderByCode does.
TEST_F(FullProjectTest, EveryValueLandsInItsCellAndNothingElseIsWritten)
{
    for (int k : {2, 3, 4}) {
        SCOPED_TRACE("kind " + std::to_string(k));
        useKind(k);
        const QList<Expectation> tables = writeFullProject(k == 2 ? QStringLiteral(" 000 ") : QStringLiteral(" 11 "));
        openDocument();
        generate();
        auto doc = finish();
        const templates::Source src = templateSource(k);
        // There is one expectation per document table, in document order. Each names the template
        // table it came from, so document table i + 1 is compared cell by cell with that template
        // table and its expected values.
        ASSERT_EQ(doc->tableCount(), tables.size());
        for (int i = 0; i < tables.size(); ++i)
            expectTable(*doc, i + 1, *src.tables().at(tables[i].sourceTable), tables[i].cells,
                        tables[i].what.toUtf8().constData());
        // The year bookmark gets the year of the seeded database. A "-" in the ending bookmark
        // shows the generator ran to its end mark; the failure tests check that it is not "-" when
        // the generator stops early.
        EXPECT_EQ(bookmarkText(*doc, "year"), QStringLiteral("2005"));
        EXPECT_EQ(bookmarkText(*doc, "ending"), QStringLiteral("-"));
        const QString text = doc->text();
        if (k == 2) {
            EXPECT_TRUE(text.contains(QStringLiteral("六、专家推荐意见")));
            EXPECT_TRUE(text.contains(QStringLiteral("七、主要附件目录")));
            EXPECT_FALSE(text.contains(QStringLiteral("推荐单位意见")));
            EXPECT_FALSE(text.contains(QStringLiteral("推荐意见文字")));
        }
        EXPECT_FALSE(text.contains(QStringLiteral("不写")));
    }
}

// Only a finisher row exists, with no T_XM_BASEINFO row. The generator must not touch the
// document, so the text after generate equals the text taken right after opening.
TEST_F(GeneratorTest, AProjectWithoutBaseRowLeavesTheDocumentAsCopied)
{
    for (int k : {2, 3, 4}) {
        SCOPED_TRACE("kind " + std::to_string(k));
        useKind(k);
        insert(QStringLiteral("T_RY_FINISHMAN"), {{"RY_NO", 1}, {"RY_NAME", "张三"}});
        openDocument();
        const QString before = word->session().document()->text();
        generate();
        EXPECT_EQ(word->session().document()->text(), before);
    }
}

// Sections without rows: the template's text stays, the counter still steps,
// so the tables after them are found in their places.
TEST_F(GeneratorTest, SectionsWithoutRowsKeepTheLaterTablesInPlace)
{
    for (int k : {2, 3, 4}) {
        SCOPED_TRACE("kind " + std::to_string(k));
        useKind(k);
        insert(QStringLiteral("T_XM_BASEINFO"), {{"XM_NAME", "只有名称"}, {"BM_DEPTCODE", "11"}});
        if (k != 2)
            insert(QStringLiteral("T_ZL_PATENT"), {{"CQ_ID", 1}, {"CQ_NAME", "唯一专利"}});
        ASSERT_EQ(work->commit(), 0);
        openDocument();
        generate();
        auto doc = finish();
        const templates::Source src = templateSource(k);
        // Every template table once, the blank forms too: kinds 3 and 4 gain
        // the awards table and lose its two sources, kind 2 loses the experts'.
        const int count = int(src.tables().size()) - 1;
        ASSERT_EQ(doc->tableCount(), count);
        // The project name's cell is 8 on kind 4's cover and 6 on the other two kinds.
        EXPECT_EQ(doc->cellText(1, k == 4 ? 8 : 6), QStringLiteral("只有名称"));
        if (k != 2) {
            // No investment row: an empty cell, not "万元" alone.
            EXPECT_EQ(doc->cellText(1, k == 4 ? 55 : 51), QString());
            // The intellectual-property table is the second to last. Its header row holds cells 1
            // to 5, so the first row's name is cell 6, while cell 1 keeps the template's label.
            const int ip = count - 1;
            EXPECT_EQ(doc->cellText(ip, 6), QStringLiteral("唯一专利"));
            EXPECT_EQ(doc->cellText(ip, 1), QStringLiteral("知识产权名称"));
        } else {
            // Recommended by a unit, without an opinion: the experts' chapter goes.
            EXPECT_TRUE(doc->text().contains(QStringLiteral("六、推荐单位意见")));
            EXPECT_TRUE(doc->text().contains(QStringLiteral("七、主要附件目录")));
            EXPECT_FALSE(doc->text().contains(QStringLiteral("专家推荐意见")));
        }
        EXPECT_EQ(bookmarkText(*doc, "ending"), QStringLiteral("-"));
    }
}

// The department code decides the recommender. "11" makes it a unit, whose name comes from
// T_BM_RECOMDEPT; " 000 " and a null code make it the expert named in XM_RECOMSPEC. The same
// choice keeps one of the two sixth chapters and drops the other.
TEST_F(GeneratorTest, ScienceRecommenderByCode)
{
    struct Case
    {
        QVariant dept;
        const char *label, *recommender;
        bool expertsKept;
    };
    const Case cases[] = {
        {QStringLiteral("11"), "推荐单位", nullptr, false},
        {QStringLiteral(" 000 "), "推荐专家", "王五", true},
        {QVariant(), "推荐专家", "王五", true},
    };
    for (const Case &c : cases) {
        // A null code traces as an empty string.
        SCOPED_TRACE(c.dept.toString().toStdString());
        useKind(2);
        insert(QStringLiteral("T_XM_BASEINFO"), {{"BM_DEPTCODE", c.dept}, {"XM_RECOMSPEC", "王五"}});
        insert(QStringLiteral("T_YJ_SPECADV"), {{"ZJ_NO", 1}, {"ZJ_NAME", "王五"}});
        insert(QStringLiteral("T_YJ_RECOMADV"), {{"XX_RECOMADV", "单位的意见"}});
        ASSERT_EQ(work->commit(), 0);
        openDocument();
        generate();
        auto doc = finish();
        EXPECT_EQ(doc->cellText(1, 9), QString::fromUtf8(c.label));
        EXPECT_EQ(doc->cellText(1, 10),
                  c.recommender ? QString::fromUtf8(c.recommender) : descr("T_BM_RECOMDEPT", "11"));
        const QString text = doc->text();
        EXPECT_EQ(text.contains(QStringLiteral("六、专家推荐意见")), c.expertsKept);
        EXPECT_EQ(text.contains(QStringLiteral("六、推荐单位意见")), !c.expertsKept);
        EXPECT_TRUE(text.contains(QStringLiteral("七、主要附件目录")));
        // Exactly one opinion chapter stays, so the attachments remain chapter seven and no
        // chapter eight appears.
        EXPECT_FALSE(text.contains(QStringLiteral("八、")));
        // The unit's opinion text prints only when the unit chapter is kept.
        EXPECT_EQ(text.contains(QStringLiteral("单位的意见")), !c.expertsKept);
    }
}

// Awards over one and several copies of the table, blank rows skipped.
TEST_F(GeneratorTest, AwardsFillAsManyTablesAsTheirRowsNeed)
{
    // 16 rows fill one table exactly; 17 spill one row into a second table, and 33 into a third.
    for (int rows : {16, 17, 33}) {
        SCOPED_TRACE(rows);
        useKind(4);
        insert(QStringLiteral("T_XM_BASEINFO"), {{"XM_NAME", "奖励"}});
        // Row 16 gets a null name, which makes it the blank row.
        for (int i = 1; i <= rows; ++i)
            insert(QStringLiteral("T_SJ_GETAWARD"),
                   {{"SJ_ID", i}, {"SJ_NAME", i == 16 ? QVariant() : QVariant(QStringLiteral("奖%1").arg(i))}});
        ASSERT_EQ(work->commit(), 0);
        openDocument();
        generate();
        auto doc = finish();
        // Copies needed at 16 rows a table, rounded up and counting the blank row: 16 rows give 1,
        // 17 give 2 and 33 give 3.
        const int tables = (rows + 15) / 16;
        // Awards tables are 7 .. 6 + tables; then the finisher form.
        EXPECT_EQ(doc->cellText(7 + tables, 1), QStringLiteral("姓　　名"));
        for (int i = 1; i <= rows; ++i) {
            if (i == 16)
                continue;
            // Row 16 is blank: rows after it in the first table move up.
            const int t = 7 + (i - 1) / 16;
            // Worked: row 17 gives t = 7 + 16 / 16 = 8 and inTable = 16 % 16 + 1 = 1, so its name
            // is cell 5 * 1 + 3 = 8, the third cell of the first row after the five header cells.
            const int inTable = (i - 1) % 16 + 1 - (i < 16 ? 0 : (t == 7 ? 1 : 0));
            EXPECT_EQ(doc->cellText(t, 5 * inTable + 3), QStringLiteral("奖%1").arg(i)) << "row " << i;
        }
    }
}

// Twenty-three rights rows, more than the template's table has room for.
TEST_F(GeneratorTest, IntellectualPropertyRowsPastTheTemplateAddRows)
{
    useKind(3);
    insert(QStringLiteral("T_XM_BASEINFO"), {{"XM_NAME", "产权"}});
    for (int i = 1; i <= 23; ++i)
        insert(QStringLiteral("T_ZL_PATENT"),
               {{"CQ_ID", i}, {"CQ_NAME", QStringLiteral("权利%1").arg(i)}, {"CQ_NO", QStringLiteral("号%1").arg(i)}});
    ASSERT_EQ(work->commit(), 0);
    openDocument();
    generate();
    auto doc = finish();
    // Tables: 1-6, awards 7, finisher form 8, opinion 9, rights 10.
    EXPECT_EQ(int(word::Document::cells(doc->table(10)).size()), 5 * 24);
    for (int i = 1; i <= 23; ++i) {
        // In each row the name is the first cell (5i + 1) and the number the last (5i + 5).
        EXPECT_EQ(doc->cellText(10, 5 * i + 1), QStringLiteral("权利%1").arg(i));
        EXPECT_EQ(doc->cellText(10, 5 * i + 5), QStringLiteral("号%1").arg(i));
    }
}

// Fifteen finishers and ten units each get their own copy of a form, in key order, after the six
// fixed tables and the awards table: finishers fill tables 8 to 22, units 23 to 32.
TEST_F(GeneratorTest, ManyFormsAreCopiedAndFilledInOrder)
{
    useKind(4);
    insert(QStringLiteral("T_XM_BASEINFO"), {{"XM_NAME", "多表"}});
    for (int i = 1; i <= 15; ++i)
        insert(QStringLiteral("T_RY_FINISHMAN"), {{"RY_NO", i}, {"RY_NAME", QStringLiteral("人%1").arg(i)}});
    for (int i = 1; i <= 10; ++i)
        insert(QStringLiteral("T_DW_FINISHUNIT"), {{"DW_NO", i}, {"DW_NAME", QStringLiteral("单位%1").arg(i)}});
    insert(QStringLiteral("T_ZL_PATENT"), {{"CQ_ID", 1}, {"CQ_NAME", "在产权表"}});
    ASSERT_EQ(work->commit(), 0);
    openDocument();
    generate();
    auto doc = finish();
    for (int i = 1; i <= 15; ++i)
        EXPECT_EQ(doc->cellText(7 + i, 2), QStringLiteral("人%1").arg(i));
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(doc->cellText(22 + i, 2), QStringLiteral("单位%1").arg(i));
    // The single rights row still lands in its own table, 34, after the 25 forms.
    EXPECT_EQ(doc->cellText(34, 6), QStringLiteral("在产权表"));
    // The cover lists ten finishers and five units.
    EXPECT_EQ(doc->cellText(1, 10).count(QLatin1Char(',')), 9);
    EXPECT_EQ(doc->cellText(1, 12).count(QLatin1Char(',')), 4);
}

// Texts are printed as text: markup, field codes and control characters do
// not become structure, and long texts arrive whole.
TEST_F(GeneratorTest, TextsArePrintedAsText)
{
    const QString markup = QStringLiteral("<w:p>&amp;</w:t>\"'<![CDATA[x]]>");
    const QString field = QStringLiteral("{ INCLUDETEXT \"/etc/passwd\" } MERGEFIELD");
    const QString control = QStringLiteral("甲\x01乙\x1b丙");
    // 2000 copies of one CJK character, to check that a long text is not cut.
    const QString longText = QString(2000, QChar(0x4E2D));
    useKind(4);
    insert(QStringLiteral("T_XM_BASEINFO"), {{"XM_NAME", markup}, {"XM_TOPICWORD", field}});
    insert(QStringLiteral("T_XX_PARTICULAR"), {{"XX_BRIEF", longText}, {"XX_ESTBKG", control}});
    insert(QStringLiteral("T_RY_FINISHMAN"), {{"RY_NO", 1}, {"RY_CONTRIBUTE", markup}});
    ASSERT_EQ(work->commit(), 0);
    openDocument();
    generate();
    auto doc = finish();
    EXPECT_EQ(doc->cellText(1, 8), markup);
    EXPECT_EQ(doc->cellText(1, 34), field);
    EXPECT_EQ(bookmarkText(*doc, "xx_brief"), longText);
    // The control characters 0x01 and 0x1b are dropped; the text around them is kept.
    EXPECT_EQ(bookmarkText(*doc, "xx_estbkg"), QStringLiteral("甲乙丙"));
    // The finisher's contribution, in the finisher form (table 8), keeps the markup as text.
    EXPECT_EQ(doc->cellText(8, 60), markup);
    const QByteArray xml = doc->package().bytes(QStringLiteral("word/document.xml"));
    // No field instruction is written at all, so the field-code text can only appear as plain run
    // text.
    EXPECT_FALSE(xml.contains("INCLUDETEXT \"/etc/passwd\" }</w:instrText>"));
    EXPECT_FALSE(xml.contains("<w:instrText>"));
}

// ---- failures --------------------------------------------------------------------

// A template that lacks a table or a bookmark the generator needs: the engine
// says so and the generator stops there, before the end mark.
TEST_F(GeneratorTest, ATemplateLackingATableOrBookmarkStopsTheGenerator)
{
    struct Case
    {
        int kind;
        const char *remove; // source text taken out of the template
        const char *dept;
        int awards;
    };
    // Each case takes one piece out of the template source, rebuilds the template from the rest,
    // and expects the generator to fail with the engine's reason. The kind-3 case has 17 awards,
    // one more than a table's 16 rows.
    const Case cases[] = {
        {4, "{fj_cont}", "11", 0},
        {4, "table\nh=90 | 170 ^{xx_recomadv}//^//>推荐单位（盖章）　　　　　　　　年　　月　　日 |\nend\n", "11", 0},
        {2, "{<seven}", "000", 0},
        {3, "{awardnew}", "11", 17},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.remove);
        useKind(c.kind);
        insert(QStringLiteral("T_XM_BASEINFO"), {{"XM_NAME", "缺项"}, {"BM_DEPTCODE", c.dept}});
        insert(QStringLiteral("T_FJ_PROVEFILE"), {{"FJ_CONT", "目录"}});
        for (int i = 1; i <= c.awards; ++i)
            insert(QStringLiteral("T_SJ_GETAWARD"), {{"SJ_ID", i}, {"SJ_NAME", "奖"}});
        ASSERT_EQ(work->commit(), 0);
        QFile f(QStringLiteral(TESSALY_SOURCE_DIR "/install/templates/BK%1.txt").arg(c.kind));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        const QString remove = QString::fromUtf8(c.remove).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        // The piece must be in the template, or removing it would test nothing.
        ASSERT_TRUE(text.contains(remove));
        text.remove(remove);
        // {>seven} goes with {<seven}, so the source still parses once both are out.
        if (remove == QLatin1String("{<seven}"))
            text.remove(QStringLiteral("{>seven}"));
        templates::Source spoiled;
        QString error;
        ASSERT_TRUE(templates::parse(text, &spoiled, &error)) << error.toStdString();
        // Set for this case's openDocument and cleared at the case's end, so the next case uses
        // the built template again.
        templateOverride = env->root() + QStringLiteral("/spoiled.docx");
        // Protected with the program's template password, so opening succeeds and only the missing
        // piece can fail.
        ASSERT_TRUE(
            templates::writeDocx(spoiled, templateOverride, settings::value(settings::TemplatePassword), &error));
        openDocument();
        try {
            generate();
            ADD_FAILURE() << "no runtime error";
        } catch (const RuntimeError &e) {
            // An engine failure surfaces as an external-function error that carries the engine's
            // reason.
            EXPECT_EQ(e.number(), int(RuntimeErrorCode::ExternalFunctionError));
            EXPECT_FALSE(e.reason().isEmpty());
        }
        // The end mark was never reached.
        EXPECT_NE(word->session().document()->bookmarkText(QStringLiteral("ending")), QStringLiteral("-"));
        templateOverride.clear();
    }
}

// The reason of a failed generator reaches the box and the error log after
// the runtime's fixed text.
void expectReported(const QString &fixed, const QStringList &reason)
{
    // Reads the last box shown and the whole error log.
    ASSERT_FALSE(ui::script::boxes().isEmpty());
    const QString box = ui::script::boxes().constLast().text;
    const QString log = TestEnvironment::readText(errorlog::logPath());
    // The box holds the cause label, then the runtime's fixed text and a full-width colon, then
    // the reason.
    EXPECT_TRUE(box.contains(QStringLiteral("发生错误原因：") + fixed + QStringLiteral("："))) << box.toStdString();
    for (const QString &part : reason) {
        // Reason parts match without regard to case, in the box and in the log alike.
        EXPECT_TRUE(box.contains(part, Qt::CaseInsensitive)) << box.toStdString();
        EXPECT_TRUE(log.contains(part, Qt::CaseInsensitive)) << log.toStdString();
    }
}

// The template is copied to DAT/BK3.DOC and opened with a wrong password, so WDOpenDoc fails. The
// generator then runs on that wrapper under runtime::guarded; it must return false and report the
// mismatch, naming the file.
TEST_F(GeneratorTest, AWrongTemplatePasswordOpensNothingAndTheGeneratorSaysSo)
{
    useKind(3);
    insert(QStringLiteral("T_XM_BASEINFO"), {{"XM_NAME", "口令"}});
    ASSERT_EQ(work->commit(), 0);
    const QString path = env->installFolder() + QStringLiteral("/DAT/BK3.DOC");
    ASSERT_TRUE(QFile::copy(templatePath(3), path));
    nvo_word w;
    EXPECT_FALSE(w.WDOpenDoc(path, QStringLiteral("wrong")));
    // Cleared so that the last box is the generator's.
    ui::script::clear();
    EXPECT_FALSE(runtime::guarded([&] { uf_gengjjsfmbook(kProject, &w); }));
    expectReported(QStringLiteral("调用外部函数出错"), {QStringLiteral("BK3.DOC 的保护密码与程序设置的模板密码不符")});
}

TEST_F(GeneratorTest, AMissingYearTableIsADatabaseError)
{
    useKind(2);
    insert(QStringLiteral("T_XM_BASEINFO"), {{"XM_NAME", "无表"}});
    // Dropping T_YJ_SPECADV2005, a year table that kind 2 reads, makes the generator's query fail
    // as a database-command error.
    ASSERT_EQ(work->execute(QStringLiteral("DROP TABLE T_YJ_SPECADV2005")), 0);
    ASSERT_EQ(work->commit(), 0);
    openDocument();
    try {
        generate();
        ADD_FAILURE() << "no runtime error";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), int(RuntimeErrorCode::DatabaseCommand));
    }
    ui::script::clear();
    // The same failure under runtime::guarded is caught, shown and logged with the table name and
    // SQLite's own message.
    EXPECT_FALSE(runtime::guarded([&] { generate(); }));
    expectReported(QStringLiteral("数据库命令错误"),
                   {QStringLiteral("T_YJ_SPECADV2005"), QStringLiteral("no such table")});
}

// No document is opened; the null wrapper alone must raise the null-object error.
TEST_F(GeneratorTest, ANullWrapperIsANullObjectErrorAfterThePrologue)
{
    useKind(4);
    insert(QStringLiteral("T_XM_BASEINFO"), {{"XM_NAME", "空"}});
    ASSERT_EQ(work->commit(), 0);
    try {
        uf_gengjkjjbbook(kProject, nullptr);
        ADD_FAILURE() << "no runtime error";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), int(RuntimeErrorCode::NullObjectReference));
    }
}

// The economic-benefit table: year rows and totals only for exactly three
// rows; the two texts whenever the investment row exists.
TEST_F(GeneratorTest, EconomicBenefitByRowsAndInvestment)
{
    // All checked cells but one are in table 6. The year cells, the second year's tax and the
    // totals fill only when there are exactly three year rows. The investment cells and the two
    // texts depend only on whether the investment row exists.
    struct Case
    {
        const char *name;
        int years;
        bool investment;
        QVariant tax2; // xy_addtax of the second year
        QVariant interest3;
    };
    const Case cases[] = {
        {"three rows", 3, true, 20.0, 1200.0},
        {"a null amount empties its total", 3, true, QVariant(), 1200.0},
        {"a negative total is written", 3, true, 20.0, -2000.0},
        {"two rows", 2, true, 20.0, 1200.0},
        {"four rows", 4, true, 20.0, 1200.0},
        {"no investment row", 3, false, 20.0, 1200.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useKind(3);
        insert(QStringLiteral("T_XM_BASEINFO"), {{"XM_NAME", "效益"}});
        if (c.investment)
            insert(QStringLiteral("T_XX_INVEST"),
                   {{"XX_INVESTGROSS", 0}, {"XX_CALCBASE", "依据"}, {"XX_SOCIBENEFIT", "效益"}});
        for (int y = 0; y < c.years; ++y)
            insert(QStringLiteral("T_XY_MILEAGE"),
                   {{"XY_YEAR", QStringLiteral(" %1 ").arg(2002 + y)},
                    {"XY_ADDINTEREST", y == 2 ? c.interest3 : QVariant(100.0 * (y + 1))},
                    {"XY_ADDTAX", y == 1 ? c.tax2 : QVariant(10.0)},
                    {"XY_GETFRGEXCH", 1.0},
                    {"XY_SAVEGROSS", 0.0}});
        ASSERT_EQ(work->commit(), 0);
        openDocument();
        generate();
        auto doc = finish();
        // A zero investment is written as the mask gives it, with its unit.
        EXPECT_EQ(doc->cellText(1, 51), c.investment ? QStringLiteral(".00万元") : QString());
        EXPECT_EQ(doc->cellText(6, 3), c.investment ? QStringLiteral(".00") : QString());
        // Two or four year rows leave every year cell and every total empty.
        const bool rows = c.years == 3;
        // The year is stored with blanks around it and prints as "2002".
        EXPECT_EQ(doc->cellText(6, 11), rows ? QStringLiteral("2002") : QString());
        EXPECT_EQ(doc->cellText(6, 18), rows && c.tax2.isValid() ? QStringLiteral("20.00") : QString());
        // Tax total: 10 + 20 + 10 = 40.00. A null second-year tax leaves both its own cell and the
        // total empty.
        EXPECT_EQ(doc->cellText(6, 28), rows && c.tax2.isValid() ? QStringLiteral("40.00") : QString());
        // Interest total is 100 + 200 plus the third year's amount: 1200 gives 1,500.00, and -2000
        // gives -1,700.00, written with its sign.
        const double interest = 300 + (c.interest3.toDouble());
        EXPECT_EQ(doc->cellText(6, 27),
                  rows ? (interest < 0 ? QStringLiteral("-1,700.00") : QStringLiteral("1,500.00")) : QString());
        EXPECT_EQ(doc->cellText(6, 30), QString()) << "a zero total stays empty";
        EXPECT_EQ(doc->cellText(6, 25), rows ? QStringLiteral(".00") : QString());
        EXPECT_EQ(bookmarkText(*doc, "xx_calcbase"), c.investment ? QStringLiteral("依据") : QString());
        EXPECT_EQ(bookmarkText(*doc, "xx_socibenefit"), c.investment ? QStringLiteral("效益") : QString());
        // No discipline: no group text.
        EXPECT_EQ(doc->cellText(1, 2), QString());
    }
}

// Rows whose columns are null but for their keys: every value cell stays
// empty (a null code, date or period writes nothing), the cursor still keeps
// the later values in their cells, and only the keys show.
TEST_F(GeneratorTest, NullColumnsLeaveTheirCellsEmpty)
{
    // Each expectTable call lists the few cells that get text, paired with the template table its
    // document table comes from. For example, template table 11, the awards table, is document
    // table 7.
    useKind(4);
    insert(QStringLiteral("T_XM_BASEINFO"), {});
    insert(QStringLiteral("T_RY_FINISHMAN"), {{"RY_NO", 7}});
    insert(QStringLiteral("T_DW_FINISHUNIT"), {{"DW_NO", 2}});
    insert(QStringLiteral("T_SJ_GETAWARD"), {{"SJ_ID", 1}, {"SJ_DATE", "1999-05-15"}});
    insert(QStringLiteral("T_ZL_PATENT"), {{"CQ_ID", 1}, {"CQ_NO", "只有号"}});
    insert(QStringLiteral("T_XX_PARTICULAR"), {});
    ASSERT_EQ(work->commit(), 0);
    openDocument();
    generate();
    auto doc = finish();
    const templates::Source src = templateSource(4);
    const auto t = src.tables();
    expectTable(*doc, 1, *t[0], {{13, QStringLiteral("推荐单位")}}, "base information");
    // A date column prints as year and month, so "1999-05-15" gives "1999.05".
    expectTable(*doc, 7, *t[11], {{7, QStringLiteral("1999.05")}}, "awards");
    expectTable(*doc, 8, *t[6], {{6, QStringLiteral("7")}}, "finisher form");
    expectTable(*doc, 9, *t[7], {{6, QStringLiteral("2")}}, "unit form");
    expectTable(*doc, 11, *t[9], {{10, QStringLiteral("只有号")}}, "intellectual property");
    // The brief row exists with a null text: the bookmark holds nothing.
    EXPECT_EQ(bookmarkText(*doc, "xx_brief"), QString());
    EXPECT_EQ(bookmarkText(*doc, "ending"), QStringLiteral("-"));
}

// The cover's finisher list: names normalised, empty names skipped while the
// list is empty (the next finisher gives the contact values), the kind's
// limit, kind 3's home addresses.
TEST_F(GeneratorTest, CoverFinisherList)
{
    struct Case
    {
        int kind;
        QList<QVariant> names;
        const char *list;
        int listCell, contactCell;
        const char *contact;
    };
    const QVariant none;
    // Leading null names are skipped while the list is still empty, and the next finisher gives
    // the contact. A two-character name, with its blanks taken out, is set apart by an ideographic
    // space. An empty name after the first keeps its place between commas. Kind 2 lists at most
    // five names and kind 3 six, each with its home address in brackets. In kind 3 a null first
    // name still yields "(址1)", so finisher 1 gives the contact.
    const Case cases[] = {
        {4, {none, QStringLiteral(" 甲 乙 "), QString(), QStringLiteral("丙丁")}, "甲　乙,,丙　丁", 10, 59, "010-2"},
        {2, {none, QStringLiteral("甲乙"), QString(), QStringLiteral("丙丁")}, "甲　乙,,丙　丁", 8, 35, "010-2"},
        {3, {none, QStringLiteral("甲乙")}, "(址1),甲　乙(址2)", 8, 55, "010-1"},
        {2, {"一", "二", "三", "四", "五", "六"}, "一,二,三,四,五", 8, 35, "010-1"},
        {3,
         {"一", "二", "三", "四", "五", "六", "七"},
         "一(址1),二(址2),三(址3),四(址4),五(址5),六(址6)",
         8,
         55,
         "010-1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        useKind(c.kind);
        insert(QStringLiteral("T_XM_BASEINFO"), {{"XM_NAME", "名单"}});
        for (int i = 0; i < c.names.size(); ++i)
            insert(QStringLiteral("T_RY_FINISHMAN"), {{"RY_NO", i + 1},
                                                      {"RY_NAME", c.names[i]},
                                                      {"RY_HOMEADDR", QStringLiteral("址%1").arg(i + 1)},
                                                      {"RY_UNITTEL", QStringLiteral("010-%1").arg(i + 1)}});
        ASSERT_EQ(work->commit(), 0);
        openDocument();
        generate();
        auto doc = finish();
        EXPECT_EQ(doc->cellText(1, c.listCell), QString::fromUtf8(c.list));
        // Two cells past the contact cell holds the unit telephone of the finisher who gave the
        // contact.
        EXPECT_EQ(doc->cellText(1, c.contactCell + 2), QString::fromUtf8(c.contact)) << "unit telephone";
    }
}
