// The generated nomination forms (natural science, technological invention,
// progress) on the real program: a project typed through its pages as a
// user types it (the base page's columns, coded ones through their code
// edits and the discipline tree, one value on every other page the form
// prints, one entry in every list it prints), saved, its project document
// written into, then the filled form printed to PDF through the print
// button: every value stands in its cell or after its label, codes as their
// texts, the document's words in the detailed-content chapter. Showing hands
// the generated document to the word processor; the blank form carries none
// of the project's values.

#include "support/fixture.h"
#include "support/journey.h"
#include "support/kindname.h"

#include "platform/word/office.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace journey;

namespace {

// One printed value: where the form puts it (its label, a heading or a
// table's head, and how many lines below it may stand) and, for a coded
// column, the code that must not show.
struct Printed
{
    QString label;
    QString value;
    int below = 1;
    QString code = {};
};

// What the user types.
const QString kName = QStringLiteral("旅程印刷项目");
const QString kTopic = QStringLiteral("旅程主题词");
const QString kOrgan = QStringLiteral("旅程审查机构");
const QString kPlan = QStringLiteral("旅程计划基金");
const QString kBrief = QStringLiteral("旅程简介文字");
// Two more paragraphs of the brief, each after a line break typed with Ctrl+Enter.
const QStringList kBriefMore = {QStringLiteral("旅程简介第二段"), QStringLiteral("旅程简介第三段")};
const QString kInvent = QStringLiteral("旅程创新文字");
const QString kBackground = QStringLiteral("旅程背景文字");
const QString kAwardName = QStringLiteral("旅程获奖项目");
const QString kAwardTitle = QStringLiteral("旅程奖励名称");
const QString kPerson = QStringLiteral("张小三");
const QString kUnit = QStringLiteral("旅程完成单位");
const QString kAdvice = QStringLiteral("旅程推荐意见");
const QString kPatent = QStringLiteral("旅程专利名称");
const QString kPatentNo = QStringLiteral("CN2004101");
const QString kFiles = QStringLiteral("旅程附件目录");
const QString kWords = QStringLiteral("旅程详细内容甲乙");

// Disciplines picked in the code tree: parent item, item, the description
// the form prints.
struct Discipline
{
    const char *column;
    QString parent, item, name;
};
const QList<Discipline> kDisciplines = {
    {"xk_majorcode1", QStringLiteral("110-数学"), QStringLiteral("11011-数学史"), QStringLiteral("数学史")},
    {"xk_majorcode2", QStringLiteral("110-数学"), QStringLiteral("11017-数论"), QStringLiteral("数论")},
    {"xk_majorcode3", QStringLiteral("110-数学"), QStringLiteral("11021-代数学"), QStringLiteral("代数学")},
};

// The number of a column in the base page's data window of a kind (the code
// tree of a column is named after it).
int columnNumber(int kind, const QString &column)
{
    QFile f(QStringLiteral(TESSALY_SOURCE_DIR "/zorvan/sections/objects/d_baseinfo%1.json").arg(kind));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QJsonArray columns = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("columns")).toArray();
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).toObject().value(QStringLiteral("name")).toString() == column)
            return i + 1;
    return 0;
}

class JourneyGenerated : public JourneyTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        setKind(GetParam());
        JourneyTest::SetUp();
    }
    bool progress() const { return kind() == 4; }
    bool economic() const { return kind() != 2; }

    // A text typed into a cell; a text column then holds it (dates and
    // numbers are read back in the printed form).
    void typeOn(ProgramDriver &p, const QString &window, int row, const QString &column, const QString &text,
                bool isText = true)
    {
        ASSERT_TRUE(typeCell(p, window, row, column, text)) << window.toStdString() << " " << column.toStdString();
        if (!isText)
            return;
        EXPECT_TRUE(p.waitGet(window, QStringLiteral("dw_work"),
                              [&](const QJsonObject &) { return cellText(p, window, row, column).startsWith(text); })
                        .value(QStringLiteral("ok"))
                        .toBool())
            << window.toStdString() << " " << column.toStdString() << ": "
            << cellText(p, window, row, column).toStdString();
    }
    void codeOn(ProgramDriver &p, const QString &window, const QString &column, const QString &code)
    {
        ASSERT_TRUE(typeCode(p, window, column, code)) << window.toStdString() << " " << column.toStdString();
        EXPECT_TRUE(p.waitGet(window, QStringLiteral("dw_work"),
                              [&](const QJsonObject &) { return cellText(p, window, 0, column) == code; })
                        .value(QStringLiteral("ok"))
                        .toBool())
            << window.toStdString() << " " << column.toStdString() << ": "
            << cellText(p, window, 0, column).toStdString();
    }
    // Shows a page through the section tree. One click brings it to the
    // front with the cursor in the cell typed first, and the keys wait until
    // the page's data window has them: on the economy page, keys sent right
    // after the click could still reach the table of the years.
    void page(ProgramDriver &p, const QString &part, const QString &window, const QString &column)
    {
        ASSERT_TRUE(sectionOf(p, part)) << part.toStdString();
        ASSERT_TRUE(p.waitWindow(window)) << window.toStdString();
        ASSERT_TRUE(p.clickCell(window, QStringLiteral("dw_work"), 1, column)) << window.toStdString();
        ASSERT_TRUE(p.waitGet(window, QStringLiteral("dw_work"),
                              [&](const QJsonObject &r) {
                                  return r.value(QStringLiteral("editing")).toBool()
                                         && r.value(QStringLiteral("column")).toString() == column;
                              })
                        .value(QStringLiteral("ok"))
                        .toBool())
            << window.toStdString();
    }

    // The page shown and its first value typed.
    void typePage(ProgramDriver &p, const QString &part, const QString &window, const QString &column,
                  const QString &text)
    {
        ASSERT_NO_FATAL_FAILURE(page(p, part, window, column));
        ASSERT_NO_FATAL_FAILURE(typeOn(p, window, 1, column, text));
    }

    void typeProject(ProgramDriver &p);
    QList<Printed> printed() const;
    QString print(ProgramDriver &p, const QString &pdf, bool blank);

    // The codes the disciplines' cells hold after the picks.
    QStringList m_disciplineCodes;
};

// The base page, then one value on each page the form prints, then save.
void JourneyGenerated::typeProject(ProgramDriver &p)
{
    const QString base = QStringLiteral("w_baseinfo");
    ASSERT_TRUE(logIn(p, *env, kind(), year())) << p.errorOutput().toStdString();
    ASSERT_TRUE(newProject(p));

    ASSERT_NO_FATAL_FAILURE(typeOn(p, base, 0, QStringLiteral("xm_pno"), QStringLiteral("P101")));
    if (progress()) {
        ASSERT_NO_FATAL_FAILURE(codeOn(p, base, QStringLiteral("jb_awardcode"), QStringLiteral("2")));
    }
    ASSERT_NO_FATAL_FAILURE(typeOn(p, base, 0, QStringLiteral("xm_name"), kName));
    ASSERT_NO_FATAL_FAILURE(codeOn(p, base, QStringLiteral("bm_deptcode"), QStringLiteral("11")));
    if (economic()) {
        ASSERT_NO_FATAL_FAILURE(codeOn(p, base, QStringLiteral("sf_public"), QStringLiteral("1")));
        ASSERT_NO_FATAL_FAILURE(codeOn(p, base, QStringLiteral("mj_secrcode"), QStringLiteral("2")));
        ASSERT_NO_FATAL_FAILURE(typeOn(p, base, 0, QStringLiteral("xm_fixsecrdate"), QStringLiteral("2003.05"), false));
        ASSERT_NO_FATAL_FAILURE(typeOn(p, base, 0, QStringLiteral("xm_secrterm"), QStringLiteral("10")));
        ASSERT_NO_FATAL_FAILURE(typeOn(p, base, 0, QStringLiteral("xm_fixsecrorgan"), kOrgan));
    }
    ASSERT_NO_FATAL_FAILURE(typeOn(p, base, 0, QStringLiteral("xm_topicword"), kTopic));
    m_disciplineCodes.clear();
    for (const Discipline &d : kDisciplines) {
        const QString column = QLatin1String(d.column);
        const QString tree = QStringLiteral("tv_%1").arg(columnNumber(kind(), column));
        ASSERT_TRUE(pickInCodeTree(p, base, column, tree, d.parent, d.item)) << d.column;
        ASSERT_TRUE(p.waitGet(base, QStringLiteral("dw_work"),
                              [&](const QJsonObject &) { return !cellText(p, base, 0, column).isEmpty(); })
                        .value(QStringLiteral("ok"))
                        .toBool())
            << d.column;
        m_disciplineCodes << cellText(p, base, 0, column);
        EXPECT_EQ(p.get(base, QStringLiteral("sel_") + column).value(QStringLiteral("text")).toString(), d.name);
    }
    ASSERT_NO_FATAL_FAILURE(codeOn(p, base, QStringLiteral("hy_etradecode"), QStringLiteral("C")));
    ASSERT_NO_FATAL_FAILURE(codeOn(p, base, QStringLiteral("ly_socucode"), QStringLiteral("A2")));
    ASSERT_NO_FATAL_FAILURE(typeOn(p, base, 0, QStringLiteral("xm_planname"), kPlan));
    ASSERT_NO_FATAL_FAILURE(typeOn(p, base, 0, QStringLiteral("xm_startdate"), QStringLiteral("2001.03"), false));
    ASSERT_NO_FATAL_FAILURE(typeOn(p, base, 0, QStringLiteral("xm_finishdate"), QStringLiteral("2004.07"), false));

    ASSERT_NO_FATAL_FAILURE(
        typePage(p, QStringLiteral("二、项目简介"), QStringLiteral("w_brief"), QStringLiteral("xx_brief"), kBrief));
    {
        // The brief's further paragraphs, each after a line break.
        int row = 1;
        ASSERT_TRUE(
            focusCell(p, QStringLiteral("w_brief"), row, QStringLiteral("xx_brief"), QStringLiteral("dw_work")));
        ASSERT_TRUE(p.key(QStringLiteral("End")));
        for (const QString &more : kBriefMore)
            ASSERT_TRUE(p.key(QStringLiteral("ctrl+Return")) && p.type(more));
        ASSERT_TRUE(p.key(QStringLiteral("Tab")));
        const QString brief = (QStringList{kBrief} + kBriefMore).join(QLatin1Char('\n'));
        EXPECT_TRUE(p.waitGet(QStringLiteral("w_brief"), QStringLiteral("dw_work"),
                              [&](const QJsonObject &) {
                                  return cellText(p, QStringLiteral("w_brief"), 1, QStringLiteral("xx_brief")) == brief;
                              })
                        .value(QStringLiteral("ok"))
                        .toBool())
            << cellText(p, QStringLiteral("w_brief"), 1, QStringLiteral("xx_brief")).toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(
        typePage(p, QStringLiteral("三、"), QStringLiteral("w_innovation"), QStringLiteral("xx_invent"), kInvent));
    ASSERT_NO_FATAL_FAILURE(typePage(p, QStringLiteral("1. 立项背景"), QStringLiteral("w_estbkg"),
                                     QStringLiteral("xx_estbkg"), kBackground));
    if (economic()) {
        ASSERT_NO_FATAL_FAILURE(typePage(p, QStringLiteral("3. 经济效益"), QStringLiteral("w_economy"),
                                         QStringLiteral("xx_investgross"), QStringLiteral("1234.5")));
        ASSERT_NO_FATAL_FAILURE(typePage(p, QStringLiteral("曾获科技奖励"), QStringLiteral("w_award"),
                                         QStringLiteral("sj_xmname"), kAwardName));
        ASSERT_NO_FATAL_FAILURE(typeOn(p, QStringLiteral("w_award"), 1, QStringLiteral("sj_name"), kAwardTitle));
    }
    ASSERT_NO_FATAL_FAILURE(
        typePage(p, QStringLiteral("主要完成人"), QStringLiteral("w_finishman"), QStringLiteral("ry_name"), kPerson));
    ASSERT_NO_FATAL_FAILURE(
        codeOn(p, QStringLiteral("w_finishman"), QStringLiteral("xb_sexcode"), QStringLiteral("1")));
    if (progress()) {
        ASSERT_NO_FATAL_FAILURE(typePage(p, QStringLiteral("主要完成单位"), QStringLiteral("w_finishunit"),
                                         QStringLiteral("dw_name"), kUnit));
    }
    ASSERT_NO_FATAL_FAILURE(typePage(p, QStringLiteral("推荐单位意见"), QStringLiteral("w_recomadv"),
                                     QStringLiteral("xx_recomadv"), kAdvice));
    if (economic()) {
        ASSERT_NO_FATAL_FAILURE(typePage(p, QStringLiteral("知识产权证明目录"), QStringLiteral("w_provpatent"),
                                         QStringLiteral("cq_name"), kPatent));
        ASSERT_NO_FATAL_FAILURE(typeOn(p, QStringLiteral("w_provpatent"), 1, QStringLiteral("cq_appno"), kPatentNo));
    }
    ASSERT_NO_FATAL_FAILURE(
        typePage(p, QStringLiteral("主要附件目录"), QStringLiteral("w_provfile"), QStringLiteral("fj_cont"), kFiles));

    ASSERT_TRUE(tool(p, "uo_save"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return projects(kName) == 1
                   && db(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RY_NAME = '%2'")
                             .arg(tableOf("T_RY_FINISHMAN"), kPerson))
                              .toInt()
                          == 1;
        },
        10000))
        << boxTexts(p).join(QLatin1Char('|')).toStdString();
}

// Where the form of the kind puts each typed value.
QList<Printed> JourneyGenerated::printed() const
{
    QList<Printed> out = {
        {QStringLiteral("项目名称"), kName},
        {QStringLiteral("主要完成人"), kPerson},
        {QStringLiteral("推荐单位"), QStringLiteral("北京市科学技术委员会"), 1, QStringLiteral("11")},
        {QStringLiteral("主题词"), kTopic},
        {QStringLiteral("所属国民经济"), QStringLiteral("制造业"), 1, QStringLiteral("C")},
        {QStringLiteral("任务来源"), QStringLiteral("863计划"), 1, QStringLiteral("A2")},
        {QStringLiteral("具体计划"), kPlan},
        {QStringLiteral("联系人"), kPerson},
        {QStringLiteral("起始"), QStringLiteral("2001年3月")},
        {QStringLiteral("完成"), QStringLiteral("2004年7月")},
        {QStringLiteral("二、项目简介"), kBrief, 4},
        // Each paragraph of the brief on a line of its own, under the first.
        {kBrief, kBriefMore.at(0), 2},
        {kBriefMore.at(0), kBriefMore.at(1), 2},
        {QStringLiteral("三、"), kInvent, 4},
        {QStringLiteral("1.立项背景"), kBackground, 4},
        {QStringLiteral("姓名"), kPerson},
        {QStringLiteral("性别"), QStringLiteral("男"), 1, QStringLiteral("1")},
        {QStringLiteral("推荐单位意见"), kAdvice, 4},
        {QStringLiteral("主要附件目录"), kFiles, 4},
    };
    const QStringList ordinals = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")};
    for (int i = 0; i < kDisciplines.size(); ++i) {
        out << Printed{QStringLiteral("学科分类") + ordinals.at(i) + QStringLiteral("名称"), kDisciplines.at(i).name};
        if (i < m_disciplineCodes.size())
            out << Printed{kDisciplines.at(i).name + QStringLiteral("代码"), m_disciplineCodes.at(i), 0};
    }
    // The review group comes from the first discipline's row for the kind.
    out << (kind() == 2 ? Printed{QStringLiteral("学科评审组"), QStringLiteral("101数学与力学")}
                        : Printed{QStringLiteral("专业评审组"), QStringLiteral("230技术基础")});
    if (economic()) {
        out << Printed{QStringLiteral("项目名称可否"), QStringLiteral("是"), 1, QStringLiteral("1")}
            << Printed{QStringLiteral("密级"), QStringLiteral("机密"), 1, QStringLiteral("2")}
            << Printed{QStringLiteral("定密日期"), QStringLiteral("2003.05")}
            << Printed{QStringLiteral("保密期限"), QStringLiteral("10")}
            << Printed{QStringLiteral("定密审查机构"), kOrgan}
            << Printed{QStringLiteral("项目总投资额"), QStringLiteral("1,234.50万元")}
            << Printed{QStringLiteral("（万元）"), QStringLiteral("1,234.50")}
            << Printed{QStringLiteral("获奖项目名称"), kAwardName, 3} << Printed{kAwardName, kAwardTitle, 0}
            << Printed{QStringLiteral("知识产权名称"), kPatent, 3} << Printed{kPatent, kPatentNo, 0};
    }
    if (progress()) {
        out << Printed{QStringLiteral("奖励类别"), QStringLiteral("社会公益类"), 1, QStringLiteral("2")}
            << Printed{QStringLiteral("主要完成单位"), kUnit} << Printed{QStringLiteral("单位名称"), kUnit};
    }
    return out;
}

// Prints through the print button; the text of the PDF the print command was
// handed.
QString JourneyGenerated::print(ProgramDriver &p, const QString &pdf, bool blank)
{
    QFile::remove(pdf);
    if (!tool(p, "uo_printer") || !choosePrint(p, false, blank)) {
        ADD_FAILURE() << "the print options could not be answered";
        return {};
    }
    if (!waitHandedOver(p, pdf)) {
        ADD_FAILURE() << "nothing printed: " << boxTexts(p).join(QLatin1Char('|')).toStdString();
        return {};
    }
    return pdfText(pdf);
}

} // namespace

TEST_P(JourneyGenerated, TheFilledFormPrintsEveryTypedValueInItsPlace)
{
    if (!canMakeAndReadPdf())
        GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    const QString pdf = recordPrints();
    ASSERT_FALSE(pdf.isEmpty());
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(typeProject(p));

    // The project document, written into as the user's word processor would.
    const QString id = idOf(kName);
    ASSERT_FALSE(id.isEmpty());
    const QString document = env->installFolder() + QStringLiteral("/DAT/NR") + id + QStringLiteral(".WRD");
    ASSERT_TRUE(QFileInfo::exists(document));
    ASSERT_TRUE(writeInto(document, kWords));

    const QString text = print(p, pdf, false);
    ASSERT_FALSE(text.isEmpty());
    const QStringList lines = squeezedLines(text);
    const QString all = lines.join(QString());
    for (const Printed &v : printed()) {
        EXPECT_TRUE(placed(lines, v.label, v.value, v.below))
            << v.value.toStdString() << " after " << v.label.toStdString() << "\n"
            << text.toStdString();
        if (!v.code.isEmpty()) {
            EXPECT_FALSE(all.contains(v.label + v.code)) << "the code of " << v.label.toStdString() << " shows";
        }
    }
    // The document's words in the detailed-content chapter, before the next.
    const qsizetype chapter = all.indexOf(QStringLiteral("2.详细"));
    const qsizetype words = all.indexOf(kWords);
    const qsizetype next =
        all.indexOf(economic() ? QStringLiteral("3.经济效益") : QStringLiteral("主要完成人情况"), chapter);
    EXPECT_TRUE(chapter >= 0 && words > chapter && next > words) << chapter << " " << words << " " << next;
    for (const QString &box : boxTexts(p))
        EXPECT_FALSE(box.startsWith(QStringLiteral("项目文档不存在"))) << box.toStdString();
    // The brief's line breaks printed as breaks: no paragraph runs on into the next.
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(kBrief + kBriefMore.at(0)) || line.contains(kBriefMore.at(0) + kBriefMore.at(1)))
            << line.toStdString();
    if (const QString shots = qEnvironmentVariable("TESSALY_SHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        QFile::remove(shots + QStringLiteral("/printed-kind%1.pdf").arg(kind()));
        QFile::copy(pdf, shots + QStringLiteral("/printed-kind%1.pdf").arg(kind()));
    }

    // Shown: the word processor is handed the generated document, filled.
    const QString shown = recordShows(*env);
    ASSERT_FALSE(shown.isEmpty());
    ASSERT_EQ(showFilledForm(p, *env, shown), QStringLiteral("BK%1.DOC").arg(kind()))
        << boxTexts(p).join(QLatin1Char('|')).toStdString();
    const QString handed = documentText(shown);
    for (const QString &value : {kName, kTopic, kPlan, kBrief, kInvent, kBackground, kPerson, kAdvice, kFiles, kWords,
                                 QStringLiteral("北京市科学技术委员会")})
        EXPECT_TRUE(handed.contains(value)) << value.toStdString();

    // The blank form, once for the richest form: none of the values.
    if (progress()) {
        const QString blank = print(p, pdf, true);
        ASSERT_FALSE(blank.isEmpty());
        const QString squeezed = squeezedLines(blank).join(QString());
        EXPECT_TRUE(squeezed.contains(QStringLiteral("一、项目基本情况")));
        for (const QString &value :
             {kName, kTopic, kOrgan, kPlan, kBrief, kInvent, kBackground, kAwardName, kPerson, kUnit, kAdvice, kPatent,
              kFiles, kWords, QStringLiteral("北京市科学技术委员会"), QStringLiteral("社会公益类"),
              QStringLiteral("数学史"), QStringLiteral("1,234.50")})
            EXPECT_FALSE(squeezed.contains(value)) << value.toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(quit(p));
}

INSTANTIATE_TEST_SUITE_P(Kinds, JourneyGenerated, ::testing::Values(2, 3, 4), testsupport::KindName());
