// The form pages of the project kinds (2, 3 and 4) on the real program, on a
// fresh installation: a new year, a project whose every section page (the
// texts, the economy page with its two grids, the awards and the patents
// grids, the opinion, the attachment list) is filled through its cells after
// a click on its item in the section tree, one wrong entry per page refused
// with the page's own message and corrected; the detailed content written into
// the project document by the user's word processor; a second project; back to
// the first with every value as typed; the program started again; the second
// project deleted, the first intact.

#include "support/fixture.h"
#include "support/journey.h"
#include "support/kindname.h"

#include "platform/word/package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace journey;

namespace {

// One value typed into a page: the section item that shows the page, the
// page, its data window, the cell and the text as it is kept.
struct Typed
{
    QString item;
    QString window;
    QString path;
    int row;
    QString column;
    QString text;
};

// The section items of a kind (they differ in their numbers and words).
struct Items
{
    QString brief, innovation, estbkg, studycont, economy, social, award, recomadv, patent, provfile;
};

Items itemsOf(int kind)
{
    Items i;
    i.brief = QStringLiteral("二、项目简介");
    i.estbkg = QStringLiteral("1. 立项背景");
    if (kind == 2) {
        i.innovation = QStringLiteral("三、主要发现点");
        i.studycont = QStringLiteral("2. 详细技术内容");
        i.recomadv = QStringLiteral("六、推荐单位意见");
        i.provfile = QStringLiteral("八、主要附件目录");
        return i;
    }
    i.economy = QStringLiteral("3. 经济效益");
    i.social = QStringLiteral("4. 社会效益");
    i.award = QStringLiteral("五、本项目曾获科技奖励情况");
    if (kind == 3) {
        i.innovation = QStringLiteral("三、主要技术发明点");
        i.studycont = QStringLiteral("2. 详细科学技术内容");
        i.recomadv = QStringLiteral("七、推荐单位意见");
        i.patent = QStringLiteral("八、主要知识产权证明目录");
        i.provfile = QStringLiteral("九、主要附件目录");
    } else {
        i.innovation = QStringLiteral("三、主要技术创新点");
        i.studycont = QStringLiteral("2. 详细技术内容");
        i.recomadv = QStringLiteral("八、推荐单位意见");
        i.patent = QStringLiteral("九、主要知识产权证明目录");
        i.provfile = QStringLiteral("十、主要附件目录");
    }
    return i;
}

// A text of n characters starting with the given words (Chinese characters
// take two bytes of a column's limit).
QString textOf(const QString &start, int n)
{
    QString t = start;
    while (t.size() < n)
        t += QStringLiteral("文");
    return t.left(n);
}

const QString W = QStringLiteral("dw_work");

class JourneyForms : public JourneyTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        setKind(GetParam());
        JourneyTest::SetUp();
    }

    static QList<QPair<QString, QString>> first()
    {
        return {{QStringLiteral("xm_pno"), QStringLiteral("A001")},
                {QStringLiteral("xm_name"), QStringLiteral("项目甲乙")}};
    }
    static QList<QPair<QString, QString>> second()
    {
        return {{QStringLiteral("xm_pno"), QStringLiteral("A002")},
                {QStringLiteral("xm_name"), QStringLiteral("项目丙丁")}};
    }

    // Shows a page through its section item.
    void show(ProgramDriver &p, const QString &item, const QString &window)
    {
        ASSERT_TRUE(section(p, item)) << item.toStdString();
        // The click is handled after its reply: keys go only once the item
        // is the tree's current one.
        ASSERT_TRUE(p.waitGet(QStringLiteral("w_xm_main"), QStringLiteral("uo_content/tv_dir"),
                              [&](const QJsonObject &r) { return r.value(QStringLiteral("text")).toString() == item; })
                        .value(QStringLiteral("ok"))
                        .toBool())
            << item.toStdString();
        ASSERT_TRUE(p.waitWindow(window)) << item.toStdString();
    }

    // Types a value into a cell and keeps it for the checks (`kept`: the value
    // as the page holds it, when it is not the text typed).
    void enter(ProgramDriver &p, const QString &item, const QString &window, const QString &path, int row,
               const QString &column, const QString &text, QString kept = {})
    {
        if (kept.isNull())
            kept = text;
        ASSERT_TRUE(typeCell(p, window, row, column, text, path))
            << window.toStdString() << " " << column.toStdString();
        ASSERT_TRUE(
            p.waitGet(window, path, [&](const QJsonObject &) { return cellText(p, window, row, column, path) == kept; })
                .value(QStringLiteral("ok"))
                .toBool())
            << window.toStdString() << " " << column.toStdString() << ": "
            << cellText(p, window, row, column, path).toStdString() << " | "
            << boxTexts(p).join(QLatin1Char('|')).toStdString();
        m_typed.append({item, window, path, row, column, kept});
    }

    // A wrong entry typed into a cell is refused with the page's message and
    // stays in the cell; the user goes to its end, takes back its last
    // `excess` characters and leaves the cell: the rest is kept.
    void refuseThenCorrect(ProgramDriver &p, const QString &item, const QString &window, const QString &path, int row,
                           const QString &column, const QString &wrong, const QString &message, int excess)
    {
        const int shown = boxTexts(p).count(message);
        ASSERT_TRUE(typeCell(p, window, row, column, wrong, path)) << column.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxTexts(p).count(message) == shown + 1; }, 10000))
            << column.toStdString() << ": " << boxTexts(p).join(QLatin1Char('|')).toStdString() << " | cell "
            << cellText(p, window, row, column, path).toStdString();
        EXPECT_NE(cellText(p, window, row, column, path), wrong) << "refused, yet kept: " << column.toStdString();
        // The refused text comes back selected, to be replaced: End keeps it.
        ASSERT_TRUE(p.key(QStringLiteral("End")));
        for (int i = 0; i < excess; ++i)
            ASSERT_TRUE(p.key(QStringLiteral("Backspace")));
        ASSERT_TRUE(p.key(QStringLiteral("Tab")));
        const QString corrected = wrong.left(wrong.size() - excess);
        ASSERT_TRUE(p.waitGet(window, path,
                              [&](const QJsonObject &) { return cellText(p, window, row, column, path) == corrected; })
                        .value(QStringLiteral("ok"))
                        .toBool())
            << column.toStdString() << ": " << cellText(p, window, row, column, path).toStdString() << " | "
            << boxTexts(p).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(boxTexts(p).count(message), shown + 1) << "told again after the correction";
        m_typed.append({item, window, path, row, column, corrected});
    }

    // Picks an entry of a drop-down list cell: the list opened (a click on
    // the cell with the cursor opens it, else F4), the entry below by Down,
    // Enter; the value kept is the entry's code.
    void pick(ProgramDriver &p, const QString &item, const QString &window, int row, const QString &column)
    {
        ASSERT_TRUE(p.clickCell(window, W, row, column));
        ASSERT_TRUE(p.clickCell(window, W, row, column));
        ASSERT_TRUE(p.waitGet(window, W,
                              [&](const QJsonObject &r) {
                                  return r.value(QStringLiteral("column")).toString() == column
                                         && r.value(QStringLiteral("row")).toInt() == row;
                              })
                        .value(QStringLiteral("ok"))
                        .toBool());
        // The list is open once the cell has the cursor (a click on the
        // chosen cell opens it); else F4 opens it.
        const auto listOpen = [&] {
            for (const QJsonValue v : p.call(QStringLiteral("windows")).value(QStringLiteral("windows")).toArray())
                if (v.toObject().value(QStringLiteral("class")).toString() == u"QComboBoxPrivateContainer"
                    && v.toObject().value(QStringLiteral("visible")).toBool())
                    return true;
            return false;
        };
        if (!QTest::qWaitFor(listOpen, 300)) {
            ASSERT_TRUE(p.key(QStringLiteral("F4")));
        }
        ASSERT_TRUE(QTest::qWaitFor(listOpen, 5000)) << column.toStdString();
        ASSERT_TRUE(p.key(QStringLiteral("Down")));
        ASSERT_TRUE(p.key(QStringLiteral("Return")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !listOpen(); }, 5000)) << column.toStdString();
        ASSERT_TRUE(p.key(QStringLiteral("Tab")));
        const QJsonObject got =
            p.waitGet(window, W, [&](const QJsonObject &) { return !cellText(p, window, row, column).isEmpty(); });
        ASSERT_TRUE(got.value(QStringLiteral("ok")).toBool()) << column.toStdString();
        m_typed.append({item, window, W, row, column, cellText(p, window, row, column)});
    }

    // The save through the toolbar, waited for until the brief of the named
    // project is in the database.
    void save(ProgramDriver &p, const QString &name, const QString &brief)
    {
        ASSERT_TRUE(tool(p, "uo_save"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QString id = idOf(name);
                return !id.isEmpty()
                       && db(QStringLiteral("SELECT XX_BRIEF FROM %1 WHERE TRIM(XM_ID) = '%2'")
                                 .arg(tableOf("T_XX_PARTICULAR"), id))
                                  .toString()
                              == brief;
            },
            10000))
            << name.toStdString() << " " << boxTexts(p).join(QLatin1Char('|')).toStdString();
    }

    void fillFirst(ProgramDriver &p);
    void secondProject(ProgramDriver &p);
    void checkTyped(ProgramDriver &p);
    // Rows of every project table for a project.
    QMap<QString, int> rowsOf(const QString &id) const;

    QList<Typed> m_typed;
    QString m_words;    // written into the first project's document
    QString m_document; // the first project's document
};

// The first project: the base page, every section page of the kind, the
// detailed content in the document; saved.
void JourneyForms::fillFirst(ProgramDriver &p)
{
    const Items it = itemsOf(kind());
    const QString record = env->root() + QStringLiteral("/handed.txt");
    ASSERT_TRUE(recordWordProcessor(*env, record));
    ASSERT_TRUE(logIn(p, *env, kind(), year())) << p.errorOutput().toStdString();

    ASSERT_TRUE(newProject(p));
    fillBase(p, first());

    // The brief is required: a save without it is refused with its message
    // and nothing is written.
    ASSERT_TRUE(tool(p, "uo_save"));
    ASSERT_TRUE(p.waitBox(QStringLiteral("'项目简介''必须填写!"))) << boxTexts(p).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(projects(QStringLiteral("项目甲乙")), 0);

    ASSERT_NO_FATAL_FAILURE(show(p, it.brief, QStringLiteral("w_brief")));
    ASSERT_NO_FATAL_FAILURE(enter(p, it.brief, QStringLiteral("w_brief"), W, 1, QStringLiteral("xx_brief"),
                                  QStringLiteral("简介甲乙：一种新的测量方法。")));

    // The long texts: one character over the column's bytes refused, the
    // last character taken back.
    ASSERT_NO_FATAL_FAILURE(show(p, it.estbkg, QStringLiteral("w_estbkg")));
    ASSERT_NO_FATAL_FAILURE(
        refuseThenCorrect(p, it.estbkg, QStringLiteral("w_estbkg"), W, 1, QStringLiteral("xx_estbkg"),
                          textOf(QStringLiteral("背景甲乙"), 1001),
                          QStringLiteral("\"立项背景\"最多填写2000个字节（1000个汉字），请删减后再试。"), 1));

    const QString innovationName = kind() == 2   ? QStringLiteral("主要发现点")
                                   : kind() == 3 ? QStringLiteral("主要技术发明点")
                                                 : QStringLiteral("主要技术创新点");
    ASSERT_NO_FATAL_FAILURE(show(p, it.innovation, QStringLiteral("w_innovation")));
    ASSERT_NO_FATAL_FAILURE(refuseThenCorrect(
        p, it.innovation, QStringLiteral("w_innovation"), W, 1, QStringLiteral("xx_invent"),
        textOf(QStringLiteral("发明点甲乙"), 1202),
        QStringLiteral("\"%1\"最多填写2400个字节（1200个汉字），请删减后再试。").arg(innovationName), 2));

    if (kind() != 2) {
        // The economy page: a letter in an amount refused, taken back; the
        // three years' grid; the social benefit through its own item.
        const QString eco = QStringLiteral("w_economy");
        ASSERT_NO_FATAL_FAILURE(show(p, it.economy, eco));
        ASSERT_NO_FATAL_FAILURE(enter(p, it.economy, eco, W, 1, QStringLiteral("xx_rewardterm"), QStringLiteral("3")));
        ASSERT_NO_FATAL_FAILURE(refuseThenCorrect(p, it.economy, eco, W, 1, QStringLiteral("xx_investgross"),
                                                  QStringLiteral("1250a"),
                                                  QStringLiteral("\"项目总投资额（万元）\"应填写数字。"), 1));
        ASSERT_NO_FATAL_FAILURE(
            enter(p, it.economy, eco, W, 1, QStringLiteral("xx_calcbase"), QStringLiteral("按财务报表计算")));
        const QStringList amounts = {QStringLiteral("xy_addinterest"), QStringLiteral("xy_addtax"),
                                     QStringLiteral("xy_getfrgexch"), QStringLiteral("xy_savegross")};
        for (int row = 1; row <= 3; ++row)
            for (int c = 0; c < amounts.size(); ++c)
                ASSERT_NO_FATAL_FAILURE(enter(p, it.economy, eco, QStringLiteral("dw_xmxy"), row, amounts.at(c),
                                              QString::number(row * 100 + c + 1)));
        ASSERT_NO_FATAL_FAILURE(show(p, it.social, eco));
        ASSERT_NO_FATAL_FAILURE(
            enter(p, it.social, eco, W, 1, QStringLiteral("xx_socibenefit"), QStringLiteral("节约能源保护环境")));

        // The awards grid: its rows are there to be typed in; one more added
        // by its button. A grade over its bytes refused, taken back.
        const QString award = QStringLiteral("w_award");
        ASSERT_NO_FATAL_FAILURE(show(p, it.award, award));
        const int rows = p.get(award, W).value(QStringLiteral("rows")).toInt();
        ASSERT_GT(rows, 2);
        ASSERT_TRUE(p.click(award, QStringLiteral("cb_sjadd")));
        EXPECT_TRUE(p.waitGet(award, W,
                              [&](const QJsonObject &r) { return r.value(QStringLiteral("rows")).toInt() == rows + 1; })
                        .value(QStringLiteral("ok"))
                        .toBool());
        ASSERT_NO_FATAL_FAILURE(
            enter(p, it.award, award, W, 1, QStringLiteral("sj_xmname"), QStringLiteral("测量方法研究")));
        ASSERT_NO_FATAL_FAILURE(enter(p, it.award, award, W, 1, QStringLiteral("sj_date"), QStringLiteral("2004.07"),
                                      QStringLiteral("2004-07-01")));
        ASSERT_NO_FATAL_FAILURE(
            enter(p, it.award, award, W, 1, QStringLiteral("sj_name"), QStringLiteral("省科学技术进步奖")));
        ASSERT_NO_FATAL_FAILURE(
            refuseThenCorrect(p, it.award, award, W, 1, QStringLiteral("sj_grade"), QStringLiteral("国家一等奖章"),
                              QStringLiteral("\"奖励等级\"最多填写10个字节（5个汉字），请删减后再试。"), 1));
        ASSERT_NO_FATAL_FAILURE(
            enter(p, it.award, award, W, 1, QStringLiteral("sj_grantdept"), QStringLiteral("省人民政府")));
        ASSERT_NO_FATAL_FAILURE(
            enter(p, it.award, award, W, 2, QStringLiteral("sj_xmname"), QStringLiteral("测量仪器")));
        ASSERT_NO_FATAL_FAILURE(enter(p, it.award, award, W, 2, QStringLiteral("sj_date"), QStringLiteral("2006.11"),
                                      QStringLiteral("2006-11-01")));
        ASSERT_NO_FATAL_FAILURE(
            enter(p, it.award, award, W, 2, QStringLiteral("sj_name"), QStringLiteral("市科学技术奖")));
        ASSERT_NO_FATAL_FAILURE(enter(p, it.award, award, W, 2, QStringLiteral("sj_grade"), QStringLiteral("二等奖")));
    }

    ASSERT_NO_FATAL_FAILURE(show(p, it.recomadv, QStringLiteral("w_recomadv")));
    ASSERT_NO_FATAL_FAILURE(
        refuseThenCorrect(p, it.recomadv, QStringLiteral("w_recomadv"), W, 1, QStringLiteral("xx_recomadv"),
                          textOf(QStringLiteral("同意推荐甲乙"), 1003),
                          QStringLiteral("\"推荐单位意见\"最多填写2000个字节（1000个汉字），请删减后再试。"), 3));

    if (kind() != 2) {
        // The patents grid: the kind and the country from their lists, the
        // numbers typed; an application number over its bytes refused.
        const QString pat = QStringLiteral("w_provpatent");
        ASSERT_NO_FATAL_FAILURE(show(p, it.patent, pat));
        ASSERT_NO_FATAL_FAILURE(pick(p, it.patent, pat, 1, QStringLiteral("cq_sortcode")));
        ASSERT_NO_FATAL_FAILURE(pick(p, it.patent, pat, 1, QStringLiteral("cq_nation")));
        ASSERT_NO_FATAL_FAILURE(
            enter(p, it.patent, pat, W, 1, QStringLiteral("cq_no"), QStringLiteral("ZL200410012345")));
        ASSERT_NO_FATAL_FAILURE(refuseThenCorrect(
            p, it.patent, pat, W, 1, QStringLiteral("cq_appno"), QStringLiteral("200410012345.67890123"),
            QStringLiteral("\"申请号\"最多填写20个字节（10个汉字），请删减后再试。"), 1));
        ASSERT_NO_FATAL_FAILURE(
            enter(p, it.patent, pat, W, 1, QStringLiteral("cq_name"), QStringLiteral("一种测量装置")));
        ASSERT_NO_FATAL_FAILURE(enter(p, it.patent, pat, W, 2, QStringLiteral("cq_name"), QStringLiteral("测量软件")));
        ASSERT_NO_FATAL_FAILURE(enter(p, it.patent, pat, W, 2, QStringLiteral("cq_no"), QStringLiteral("2005SR01234")));
    }

    ASSERT_NO_FATAL_FAILURE(show(p, it.provfile, QStringLiteral("w_provfile")));
    ASSERT_NO_FATAL_FAILURE(
        refuseThenCorrect(p, it.provfile, QStringLiteral("w_provfile"), W, 1, QStringLiteral("fj_cont"),
                          textOf(QStringLiteral("附件一：专利证书"), 1001),
                          QStringLiteral("\"主要附件目录\"最多填写2000个字节（1000个汉字），请删减后再试。"), 1));

    save(p, QStringLiteral("项目甲乙"), m_typed.first().text);
    const QString id = idOf(QStringLiteral("项目甲乙"));

    // The detailed content: the page's button hands the project document to
    // the word processor, which the user writes into.
    ASSERT_NO_FATAL_FAILURE(show(p, it.studycont, QStringLiteral("w_studycont")));
    ASSERT_TRUE(p.click(QStringLiteral("w_studycont"), QStringLiteral("pb_wordedit")));
    const auto handedOver = [&] {
        QFile f(record);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                           : QStringList();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !handedOver().isEmpty(); }, 10000))
        << boxTexts(p).join(QLatin1Char('|')).toStdString();
    const QStringList handed = handedOver();
    ASSERT_EQ(handed.size(), 1) << handed.join(QLatin1Char('|')).toStdString();
    m_document = QDir(env->installFolder() + QStringLiteral("/DAT"))
                     .filePath(QStringLiteral("NR") + id + QStringLiteral(".WRD"));
    EXPECT_EQ(QFileInfo(handed.first()).canonicalFilePath(), QFileInfo(m_document).canonicalFilePath());
    m_words = QStringLiteral("详细技术内容甲乙：测量原理与实施方式");
    ASSERT_TRUE(writeInto(handed.first(), m_words));
    EXPECT_TRUE(documentText(m_document).contains(m_words));
}

// A second project: the base page and the texts its save requires.
void JourneyForms::secondProject(ProgramDriver &p)
{
    const Items it = itemsOf(kind());
    ASSERT_TRUE(newProject(p));
    fillBase(p, second());
    const QList<Typed> keep = m_typed;
    ASSERT_NO_FATAL_FAILURE(show(p, it.brief, QStringLiteral("w_brief")));
    // The pages come up empty for the new project.
    EXPECT_EQ(cellText(p, QStringLiteral("w_brief"), 1, QStringLiteral("xx_brief")), QString());
    ASSERT_NO_FATAL_FAILURE(
        enter(p, it.brief, QStringLiteral("w_brief"), W, 1, QStringLiteral("xx_brief"), QStringLiteral("简介丙丁")));
    ASSERT_NO_FATAL_FAILURE(show(p, it.estbkg, QStringLiteral("w_estbkg")));
    ASSERT_NO_FATAL_FAILURE(
        enter(p, it.estbkg, QStringLiteral("w_estbkg"), W, 1, QStringLiteral("xx_estbkg"), QStringLiteral("背景丙丁")));
    ASSERT_NO_FATAL_FAILURE(show(p, it.innovation, QStringLiteral("w_innovation")));
    ASSERT_NO_FATAL_FAILURE(enter(p, it.innovation, QStringLiteral("w_innovation"), W, 1, QStringLiteral("xx_invent"),
                                  QStringLiteral("发明点丙丁")));
    save(p, QStringLiteral("项目丙丁"), QStringLiteral("简介丙丁"));
    m_typed = keep;
}

// Every value typed into the first project, read through its pages.
void JourneyForms::checkTyped(ProgramDriver &p)
{
    for (const Typed &t : m_typed) {
        ASSERT_NO_FATAL_FAILURE(show(p, t.item, t.window));
        EXPECT_EQ(cellText(p, t.window, t.row, t.column, t.path), t.text)
            << t.window.toStdString() << " " << t.path.toStdString() << " " << t.row << " " << t.column.toStdString();
    }
}

QMap<QString, int> JourneyForms::rowsOf(const QString &id) const
{
    QMap<QString, int> out;
    for (const char *table : {"T_XM_BASEINFO", "T_XX_PARTICULAR", "T_YY_APPLICATION", "T_YJ_RECOMADV", "T_FJ_PROVEFILE",
                              "T_XX_INVEST", "T_XY_MILEAGE", "T_SJ_GETAWARD", "T_ZL_PATENT"})
        out.insert(
            QLatin1String(table),
            db(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TRIM(XM_ID) = '%2'").arg(tableOf(table), id)).toInt());
    return out;
}

} // namespace

TEST_P(JourneyForms, EveryFormPageTypedKeptOverASwitchAndARestartAndADelete)
{
    QString firstId, secondId;
    QMap<QString, int> firstRows;
    {
        ProgramDriver p;
        ASSERT_NO_FATAL_FAILURE(fillFirst(p));
        firstId = idOf(QStringLiteral("项目甲乙"));
        firstRows = rowsOf(firstId);
        EXPECT_EQ(firstRows.value(QStringLiteral("T_XX_PARTICULAR")), 1);
        EXPECT_EQ(firstRows.value(QStringLiteral("T_SJ_GETAWARD")), kind() == 2 ? 0 : 2);
        EXPECT_EQ(firstRows.value(QStringLiteral("T_ZL_PATENT")), kind() == 2 ? 0 : 2);
        EXPECT_EQ(firstRows.value(QStringLiteral("T_XY_MILEAGE")), kind() == 2 ? 0 : 3);

        ASSERT_NO_FATAL_FAILURE(secondProject(p));
        secondId = idOf(QStringLiteral("项目丙丁"));
        ASSERT_FALSE(secondId.isEmpty());
        EXPECT_EQ(rowsOf(firstId), firstRows);

        // Back to the first through the project list: every page as typed.
        ASSERT_TRUE(openProject(p, QStringLiteral("A001 项目甲乙"), QStringLiteral("项目甲乙")));
        ASSERT_NO_FATAL_FAILURE(checkTyped(p));
        EXPECT_TRUE(documentText(m_document).contains(m_words));
        ASSERT_NO_FATAL_FAILURE(quit(p));
    }

    // Started again: every page of the first as typed, its document as
    // written; the second deleted with its rows and document, the first kept.
    ProgramDriver again;
    ASSERT_TRUE(logIn(again, *env, kind(), year())) << again.errorOutput().toStdString();
    ASSERT_TRUE(openProject(again, QStringLiteral("项目甲乙"), QStringLiteral("项目甲乙")));
    ASSERT_NO_FATAL_FAILURE(checkTyped(again));
    EXPECT_TRUE(documentText(m_document).contains(m_words));

    const QDir dat(env->installFolder() + QStringLiteral("/DAT"));
    ASSERT_TRUE(QFileInfo::exists(dat.filePath(QStringLiteral("NR") + secondId + QStringLiteral(".WRD"))));
    ASSERT_TRUE(openProject(again, QStringLiteral("项目丙丁"), QStringLiteral("项目丙丁")));
    ASSERT_TRUE(again.answer({1}));
    ASSERT_TRUE(tool(again, "uo_delete"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return projects(QStringLiteral("项目丙丁")) == 0; }, 10000))
        << boxTexts(again).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !QFileInfo::exists(dat.filePath(QStringLiteral("NR") + secondId + QStringLiteral(".WRD"))); },
        10000));
    for (const auto &[table, n] : rowsOf(secondId).asKeyValueRange())
        EXPECT_EQ(n, 0) << table.toStdString();
    EXPECT_EQ(rowsOf(firstId), firstRows);
    EXPECT_TRUE(documentText(m_document).contains(m_words));
    ASSERT_TRUE(openProject(again, QStringLiteral("项目甲乙"), QStringLiteral("项目甲乙")));
    ASSERT_NO_FATAL_FAILURE(checkTyped(again));
    ASSERT_NO_FATAL_FAILURE(quit(again));
    // Nothing wrote the deleted project's document again, later in the run or
    // at the quit.
    EXPECT_FALSE(QFileInfo::exists(dat.filePath(QStringLiteral("NR") + secondId + QStringLiteral(".WRD"))));
}

INSTANTIATE_TEST_SUITE_P(Kinds, JourneyForms, ::testing::Values(2, 3, 4), testsupport::KindName());
