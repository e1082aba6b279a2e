// A nominating unit's season on the real program, per award kind (those
// whose save asks for nothing beyond the base page), on a fresh
// installation seeded as the launcher seeds it: log in to a new year, two
// projects typed in through the base page's cells (a wrong entry refused with
// the page's own message, then corrected), saved, switched between, one
// deleted, the program closed and started again; for the kinds whose form is
// the project document, that document written into and printed to PDF.

#include "support/fixture.h"
#include "support/journey.h"
#include "support/kindname.h"

#include "platform/registry/settings.h"
#include "platform/word/office.h"
#include "platform/word/package.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace journey;

namespace {

class Journey : public JourneyTest, public ::testing::WithParamInterface<int>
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
    void twoProjects(ProgramDriver &p);
};

} // namespace

// Two projects typed in through the pages' cells and saved; the first
// opened again from the project list with every value as typed.
void Journey::twoProjects(ProgramDriver &p)
{
    ASSERT_TRUE(logIn(p, *env, kind(), year())) << p.errorOutput().toStdString();

    // A new project: its base page comes up for typing.
    ASSERT_TRUE(newProject(p));
    // Too long a number is refused with the column's own message and
    // corrected.
    ASSERT_TRUE(
        typeCell(p, QStringLiteral("w_baseinfo"), 0, QStringLiteral("xm_pno"), QStringLiteral("1234567890123")));
    EXPECT_TRUE(p.waitBox(QStringLiteral("\"项目序号\"最多填写12个字节（6个汉字），请删减后再试。")))
        << boxTexts(p).join(QLatin1Char('|')).toStdString();
    fillBase(p, first());
    ASSERT_TRUE(tool(p, "uo_save"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return projects(QStringLiteral("项目甲乙")) == 1; }, 10000))
        << boxTexts(p).join(QLatin1Char('|')).toStdString();

    // A second project, saved; typing waits for its row to be the current one.
    ASSERT_TRUE(newProject(p));
    fillBase(p, second());
    ASSERT_TRUE(tool(p, "uo_save"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return projects(QStringLiteral("项目丙丁")) == 1; }, 10000))
        << boxTexts(p).join(QLatin1Char('|')).toStdString();

    // Back to the first through the project list: every value as typed.
    ASSERT_TRUE(openProject(p, QStringLiteral("A001 项目甲乙"), QStringLiteral("项目甲乙")));
    for (const auto &v : first())
        EXPECT_EQ(cellText(p, QStringLiteral("w_baseinfo"), 0, v.first), v.second) << v.first.toStdString();
}

TEST_P(Journey, TwoProjectsTypedSavedSwitchedAndKeptOverARestart)
{
    {
        ProgramDriver p;
        ASSERT_NO_FATAL_FAILURE(twoProjects(p));
        ASSERT_NO_FATAL_FAILURE(quit(p));
    }
    // Started again: both projects are there as typed.
    ProgramDriver again;
    ASSERT_TRUE(logIn(again, *env, kind(), year())) << again.errorOutput().toStdString();
    const QJsonObject list = again.get(QStringLiteral("w_xm_main"), QStringLiteral("uo_container/tv_allxm"));
    // A fresh list names projects by name alone; the number goes before it
    // only on an item the project check has passed.
    EXPECT_EQ(list.value(QStringLiteral("items")).toArray(),
              (QJsonArray{QStringLiteral("项目甲乙"), QStringLiteral("项目丙丁")}))
        << QJsonDocument(list).toJson().toStdString();
    for (const auto &[label, values] :
         {std::pair{QStringLiteral("项目丙丁"), second()}, std::pair{QStringLiteral("项目甲乙"), first()}}) {
        ASSERT_TRUE(openProject(again, label, label));
        for (const auto &v : values)
            EXPECT_EQ(cellText(again, QStringLiteral("w_baseinfo"), 0, v.first), v.second) << v.first.toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(quit(again));
}

// The second project deleted: its rows and document go, the first stays.
TEST_P(Journey, DeletingTheCurrentProjectKeepsTheOther)
{
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(twoProjects(p));
    const QString secondId = idOf(QStringLiteral("项目丙丁"));
    ASSERT_FALSE(secondId.isEmpty());
    ASSERT_TRUE(openProject(p, QStringLiteral("A002 项目丙丁"), QStringLiteral("项目丙丁")));
    ASSERT_EQ(cellText(p, QStringLiteral("w_baseinfo"), 0, QStringLiteral("xm_id")), secondId);
    ASSERT_EQ(projects(QStringLiteral("项目甲乙")), 1);
    ASSERT_TRUE(p.answer({1}));
    ASSERT_TRUE(tool(p, "uo_delete"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return projects(QStringLiteral("项目丙丁")) == 0; }, 10000))
        << boxTexts(p).join(QLatin1Char('|')).toStdString();
    // The document goes after the rows are committed.
    const QDir dat(env->installFolder() + QStringLiteral("/DAT"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !dat.entryList({QStringLiteral("*.WRD")}).join(QLatin1Char(' ')).contains(secondId); }, 10000))
        << dat.entryList({QStringLiteral("*.WRD")}).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(projects(QStringLiteral("项目甲乙")), 1) << boxTexts(p).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dat.entryList({QStringLiteral("*.WRD")}).size(), 1);
    ASSERT_NO_FATAL_FAILURE(quit(p));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Journey, ::testing::Values(1, 5, 6), testsupport::KindName());

namespace {

// Kinds whose printed form is the project document itself: the user's words
// in it print as written.
using JourneyPrint = Journey;

} // namespace

// The first project's document, written into, printed through the print
// button with the filled form chosen: the PDF holds the form and the words;
// shown, the word processor is handed the same form.
TEST_P(JourneyPrint, TheFilledFormPrintsTheProjectDocumentAsWritten)
{
    if (!canMakeAndReadPdf())
        GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    const QString printed = recordPrints();
    ASSERT_FALSE(printed.isEmpty());
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(twoProjects(p));
    const QString id = idOf(QStringLiteral("项目甲乙"));
    ASSERT_FALSE(id.isEmpty());
    const QDir dat(env->installFolder() + QStringLiteral("/DAT"));
    const QStringList docs = dat.entryList({QStringLiteral("*") + id + QStringLiteral(".WRD")});
    ASSERT_EQ(docs.size(), 1) << dat.entryList().join(QLatin1Char(' ')).toStdString();
    const QString words = QStringLiteral("推荐理由甲乙 A001");
    ASSERT_TRUE(writeInto(dat.filePath(docs.first()), words));

    // The filled form: "print", the blank-form box left clear.
    ASSERT_TRUE(printFilledForm(p));
    ASSERT_TRUE(waitHandedOver(p, printed)) << boxTexts(p).join(QLatin1Char('|')).toStdString();
    const QString text = pdfText(printed);
    const QString title = kind() == 1   ? QStringLiteral("国家最高科学技术奖推荐书")
                          : kind() == 5 ? QStringLiteral("中华人民共和国国际科学技术合作奖推荐书")
                                        : QStringLiteral("突出贡献奖（集体）推荐书");
    EXPECT_TRUE(text.contains(title)) << text.toStdString();
    EXPECT_TRUE(text.contains(words)) << text.toStdString();
    for (const QString &box : boxTexts(p))
        EXPECT_FALSE(box.startsWith(QStringLiteral("项目文档不存在"))) << box.toStdString();

    // Shown: the filled form of these kinds is the project document itself,
    // handed to the word processor with the words in it.
    const QString shown = recordShows(*env);
    ASSERT_FALSE(shown.isEmpty());
    ASSERT_EQ(showFilledForm(p, *env, shown), docs.first()) << boxTexts(p).join(QLatin1Char('|')).toStdString();
    const QString handed = documentText(shown);
    EXPECT_TRUE(handed.contains(title)) << handed.toStdString();
    EXPECT_TRUE(handed.contains(words)) << handed.toStdString();
    ASSERT_NO_FATAL_FAILURE(quit(p));
}

INSTANTIATE_TEST_SUITE_P(Kinds, JourneyPrint, ::testing::Values(1, 5, 6), testsupport::KindName());

namespace {
using JourneyExport = Journey;
} // namespace

// The first project exported through the export window to the package file
// it proposes.
TEST_P(JourneyExport, OneProjectExportedToThePackageFile)
{
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(twoProjects(p));
    ASSERT_TRUE(tool(p, "uo_scatter"));
    ASSERT_TRUE(p.waitWindow(QStringLiteral("w_export")));
    const QString package =
        p.get(QStringLiteral("w_export"), QStringLiteral("sle_expfile")).value(QStringLiteral("text")).toString();
    ASSERT_FALSE(package.isEmpty());
    ASSERT_TRUE(p.click(QStringLiteral("w_export"), QStringLiteral("uo_checknone")));
    // One project a run: the first one checked alone (the list's rows count from 1).
    int row = -1;
    for (int r = 1; r <= 2 && row < 0; ++r)
        if (p.cell(QStringLiteral("w_export"), QStringLiteral("dw_work"), r, QStringLiteral("xm_name"))
                .value(QStringLiteral("text"))
                .toString()
                .trimmed()
            == QStringLiteral("项目甲乙"))
            row = r;
    ASSERT_GE(row, 0)
        << QJsonDocument(p.get(QStringLiteral("w_export"), QStringLiteral("dw_work"))).toJson().toStdString();
    ASSERT_TRUE(p.clickCell(QStringLiteral("w_export"), QStringLiteral("dw_work"), row, QStringLiteral("xm_checked")));
    ASSERT_TRUE(waitChecked(p, QStringLiteral("w_export"), row));
    ASSERT_TRUE(p.click(QStringLiteral("w_export"), QStringLiteral("cb_export")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QString &t : boxTexts(p))
                if (t.startsWith(QStringLiteral("数据导出完成！")))
                    return true;
            return false;
        },
        30000))
        << boxTexts(p).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QFileInfo(package).isFile()
                || QFileInfo(QString(package).replace(QLatin1Char('\\'), QLatin1Char('/'))).isFile())
        << package.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, JourneyExport, ::testing::Values(1), testsupport::KindName());
