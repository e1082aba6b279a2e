// Projects carried from one installation to another, per award kind: two
// projects typed in through the pages (for the kinds whose save asks for the
// brief, the background and the innovation points, those texts too), their
// documents written into, each printed; each exported on its own to a package
// file, one named in the edit field, one through the file dialog. A second,
// separate installation (its own folder, home, settings and registry) logged
// in to another year imports both packages, lists both projects and prints
// each: the same text as the first installation printed. Importing a package
// again asks whether to overwrite, and "Yes" leaves one copy.

#include "support/fixture.h"
#include "support/journey.h"
#include "support/kindname.h"

#include "platform/word/office.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

using namespace journey;

namespace {

struct Project
{
    QString pno;
    QString name;
    QString words; // written into the project document
    QString label; // the project list's item after the save's check
};

const Project kFirst{QStringLiteral("A001"), QStringLiteral("项目甲乙"), QStringLiteral("推荐理由甲乙 A001"),
                     QStringLiteral("A001 项目甲乙")};
const Project kSecond{QStringLiteral("A002"), QStringLiteral("项目丙丁"), QStringLiteral("推荐理由丙丁 A002"),
                      QStringLiteral("A002 项目丙丁")};

// A text page the save checks, with the column it requires.
struct TextPage
{
    QString item;
    QString window;
    QString column;
};

QList<TextPage> requiredPages(int kind)
{
    if (kind < 2 || kind > 4)
        return {};
    const QString points = kind == 2   ? QStringLiteral("三、主要发现点")
                           : kind == 3 ? QStringLiteral("三、主要技术发明点")
                                       : QStringLiteral("三、主要技术创新点");
    return {{QStringLiteral("二、项目简介"), QStringLiteral("w_brief"), QStringLiteral("xx_brief")},
            {QStringLiteral("1. 立项背景"), QStringLiteral("w_estbkg"), QStringLiteral("xx_estbkg")},
            {points, QStringLiteral("w_innovation"), QStringLiteral("xx_invent")}};
}

// What the user types on such a page: its heading and the project's name.
QString pageText(const TextPage &page, const Project &pr)
{
    return page.item.mid(page.item.indexOf(QLatin1Char(' ')) + 1) + pr.name;
}

class JourneyExchange : public JourneyTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        setKind(GetParam());
        JourneyTest::SetUp();
    }

    // A new project typed in and saved: the base page, then the texts the
    // save requires.
    void typeProject(ProgramDriver &p, const Project &pr);
    // The project's document in the installation's DAT folder.
    static QString documentOf(const TestEnvironment &e, const QString &id);
    // One checked project exported to the package named in the edit field,
    // or through the file dialog.
    void exportProject(ProgramDriver &p, const Project &pr, const QString &package, bool byDialog);
    // One package listed and its project imported into the installation
    // shown; answers are the user's to the boxes the import asks.
    void importPackage(ProgramDriver &p, const QString &package, bool byDialog, const QList<int> &answers = {});
    // Opens a project from the project list, whichever label the list gives it.
    void openListed(ProgramDriver &p, const Project &pr);
};

void JourneyExchange::typeProject(ProgramDriver &p, const Project &pr)
{
    ASSERT_TRUE(newProject(p));
    // The base page is the one shown after "新建项目".
    ASSERT_NO_FATAL_FAILURE(fillBase(p, {{QStringLiteral("xm_pno"), pr.pno}, {QStringLiteral("xm_name"), pr.name}}));
    for (const TextPage &page : requiredPages(kind())) {
        ASSERT_TRUE(section(p, page.item)) << page.item.toStdString();
        ASSERT_TRUE(p.waitWindow(page.window));
        const QString text = pageText(page, pr);
        ASSERT_TRUE(typeCell(p, page.window, 0, page.column, text)) << page.window.toStdString();
        // The keys are handled after the driver's reply: the text lands a moment later.
        EXPECT_TRUE(p.waitGet(page.window, QStringLiteral("dw_work"),
                              [&](const QJsonObject &) { return cellText(p, page.window, 0, page.column) == text; })
                        .value(QStringLiteral("ok"))
                        .toBool())
            << page.window.toStdString() << ": " << cellText(p, page.window, 0, page.column).toStdString();
    }
    ASSERT_TRUE(tool(p, "uo_save"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return projects(pr.name) == 1; }, 10000))
        << boxTexts(p).join(QLatin1Char('|')).toStdString();
}

QString JourneyExchange::documentOf(const TestEnvironment &e, const QString &id)
{
    const QDir dat(e.installFolder() + QStringLiteral("/DAT"));
    const QStringList docs = dat.entryList({QStringLiteral("*") + id + QStringLiteral(".WRD")});
    return docs.size() == 1 ? dat.filePath(docs.first()) : QString();
}

// Names the package file in an exchange window, as a user does: through the
// file dialog of its browse button, or typed into its edit field.
void namePackage(ProgramDriver &p, const QString &window, const QString &package, bool byDialog)
{
    if (byDialog) {
        ASSERT_TRUE(p.paths({package}));
        ASSERT_TRUE(p.click(window, QStringLiteral("uo_browse")));
        ASSERT_TRUE(
            p.waitGet(window, QStringLiteral("sle_expfile"),
                      [&](const QJsonObject &r) { return r.value(QStringLiteral("text")).toString() == package; })
                .value(QStringLiteral("ok"))
                .toBool());
    } else {
        ASSERT_TRUE(retype(p, window, QStringLiteral("sle_expfile"), package));
    }
}

void JourneyExchange::exportProject(ProgramDriver &p, const Project &pr, const QString &package, bool byDialog)
{
    ASSERT_TRUE(tool(p, "uo_scatter"));
    ASSERT_TRUE(p.waitWindow(QStringLiteral("w_export")));
    ASSERT_NO_FATAL_FAILURE(namePackage(p, QStringLiteral("w_export"), package, byDialog));
    // One project a run: this one checked alone (the list's rows count from 1).
    ASSERT_TRUE(p.click(QStringLiteral("w_export"), QStringLiteral("uo_checknone")));
    int row = -1;
    for (int r = 1; r <= 2 && row < 0; ++r)
        if (p.cell(QStringLiteral("w_export"), QStringLiteral("dw_work"), r, QStringLiteral("xm_name"))
                .value(QStringLiteral("text"))
                .toString()
                .trimmed()
            == pr.name)
            row = r;
    ASSERT_GE(row, 1)
        << QJsonDocument(p.get(QStringLiteral("w_export"), QStringLiteral("dw_work"))).toJson().toStdString();
    ASSERT_TRUE(waitChecked(p, QStringLiteral("w_export"), 1, QStringLiteral("0")));
    ASSERT_TRUE(waitChecked(p, QStringLiteral("w_export"), 2, QStringLiteral("0")));
    ASSERT_TRUE(p.clickCell(QStringLiteral("w_export"), QStringLiteral("dw_work"), row, QStringLiteral("xm_checked")));
    ASSERT_TRUE(waitChecked(p, QStringLiteral("w_export"), row));
    const int seen = boxTexts(p).size();
    ASSERT_TRUE(p.click(QStringLiteral("w_export"), QStringLiteral("cb_export")));
    ASSERT_TRUE(waitNewBox(p, seen, QStringLiteral("数据导出完成！请将项目数据输出文件:\n ") + package))
        << boxTexts(p).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(boxTexts(p).size(), seen + 1) << boxTexts(p).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QFileInfo(package).isFile()) << package.toStdString();
    ASSERT_TRUE(p.click(QStringLiteral("w_export"), QStringLiteral("cb_close")));
    ASSERT_TRUE(p.waitGone(QStringLiteral("w_export")));
}

void JourneyExchange::importPackage(ProgramDriver &p, const QString &package, bool byDialog, const QList<int> &answers)
{
    ASSERT_TRUE(tool(p, "uo_gather"));
    ASSERT_TRUE(p.waitWindow(QStringLiteral("w_import")));
    ASSERT_NO_FATAL_FAILURE(namePackage(p, QStringLiteral("w_import"), package, byDialog));
    int seen = boxTexts(p).size();
    ASSERT_TRUE(p.click(QStringLiteral("w_import"), QStringLiteral("cb_retrieve")));
    ASSERT_TRUE(waitNewBox(p, seen, QStringLiteral("成功提取1个项目数据，请点击'导入数据'按钮导入数据！")))
        << boxTexts(p).join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(p.click(QStringLiteral("w_import"), QStringLiteral("uo_checkall")));
    ASSERT_TRUE(waitChecked(p, QStringLiteral("w_import"), 1));
    seen = boxTexts(p).size();
    if (!answers.isEmpty()) {
        ASSERT_TRUE(p.answer(answers));
    }
    ASSERT_TRUE(p.click(QStringLiteral("w_import"), QStringLiteral("cb_import")));
    ASSERT_TRUE(waitNewBox(p, seen, QStringLiteral("数据导入情况:1个项目成功导入，0个项目导入失败")))
        << boxTexts(p).join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(p.click(QStringLiteral("w_import"), QStringLiteral("cb_close")));
    ASSERT_TRUE(p.waitGone(QStringLiteral("w_import")));
}

void JourneyExchange::openListed(ProgramDriver &p, const Project &pr)
{
    const QJsonArray items = p.get(QStringLiteral("w_xm_main"), QStringLiteral("uo_container/tv_allxm"))
                                 .value(QStringLiteral("items"))
                                 .toArray();
    const QString label = items.contains(pr.label) ? pr.label : pr.name;
    ASSERT_TRUE(openProject(p, label, pr.name)) << QJsonDocument(items).toJson().toStdString();
}

// The lines of B's printed text that differ from A's, where only the year
// the form was printed for may differ (kinds 2 to 4 print it on the cover):
// B's line with its year read as A's must equal A's. Returns what is
// otherwise different, and counts the lines that differ only by the year.
QString printDifference(const QString &a, const QString &b, const QString &yearA, const QString &yearB, int *yearLines)
{
    const QStringList la = a.split(QLatin1Char('\n'));
    const QStringList lb = b.split(QLatin1Char('\n'));
    if (la.size() != lb.size())
        return QStringLiteral("%1 lines against %2").arg(la.size()).arg(lb.size());
    *yearLines = 0;
    for (int i = 0; i < la.size(); ++i) {
        if (la[i] == lb[i])
            continue;
        if (QString(lb[i]).replace(yearB, yearA) != la[i])
            return QStringLiteral("line %1: [%2] against [%3]").arg(i + 1).arg(la[i], lb[i]);
        ++*yearLines;
    }
    return {};
}

} // namespace

TEST_P(JourneyExchange, ProjectsExportedAndImportedIntoAnotherInstallationPrintTheSame)
{
    if (!canMakeAndReadPdf())
        GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    const QString out = env->root() + QStringLiteral("/packages");
    ASSERT_TRUE(QDir().mkpath(out));
    const QString packages[2] = {out + QStringLiteral("/first.DAT"), out + QStringLiteral("/second.DAT")};
    const Project *both[2] = {&kFirst, &kSecond};
    QString printedA[2];

    // Installation A: two projects typed, written into, printed and exported.
    {
        const QString printed = recordPrintsIn(*env);
        ASSERT_FALSE(printed.isEmpty());
        ProgramDriver p;
        ASSERT_TRUE(logIn(p, *env, kind(), year())) << p.errorOutput().toStdString();
        for (const Project *pr : both)
            ASSERT_NO_FATAL_FAILURE(typeProject(p, *pr));
        for (int i = 0; i < 2; ++i) {
            const QString doc = documentOf(*env, idOf(both[i]->name));
            ASSERT_FALSE(doc.isEmpty())
                << QDir(env->installFolder() + QStringLiteral("/DAT")).entryList().join(QLatin1Char(' ')).toStdString();
            ASSERT_TRUE(writeInto(doc, both[i]->words));
        }
        for (int i = 0; i < 2; ++i) {
            ASSERT_NO_FATAL_FAILURE(openListed(p, *both[i]));
            const QString kept = env->root() + QStringLiteral("/a%1.pdf").arg(i + 1);
            ASSERT_TRUE(printFilledForm(p, printed, kept)) << boxTexts(p).join(QLatin1Char('|')).toStdString();
            printedA[i] = pdfText(kept);
            EXPECT_TRUE(printedA[i].contains(both[i]->words)) << printedA[i].toStdString();
            for (const TextPage &page : requiredPages(kind()))
                EXPECT_TRUE(printedA[i].contains(pageText(page, *both[i]))) << page.window.toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(exportProject(p, kFirst, packages[0], false));
        ASSERT_NO_FATAL_FAILURE(exportProject(p, kSecond, packages[1], true));
        ASSERT_NO_FATAL_FAILURE(quit(p));
    }

    // Installation B: another folder, home, settings and registry, another year.
    auto other = std::make_unique<TestEnvironment>();
    ASSERT_TRUE(seedInstallation(*other));
    const QString yearB = QString::number(QDate::currentDate().year());
    ASSERT_NE(yearB, year());
    const QString baseB = QStringLiteral("T_XM_BASEINFO") + yearB;
    const auto countB = [&](const Project &pr) {
        return dbValue(*other, kind(),
                       QStringLiteral("SELECT COUNT(*) FROM %1 WHERE XM_NAME = '%2'").arg(baseB, pr.name))
            .toInt();
    };
    const QString printed = recordPrintsIn(*other);
    ASSERT_FALSE(printed.isEmpty());
    ProgramDriver p;
    ASSERT_TRUE(logIn(p, *other, kind(), yearB)) << p.errorOutput().toStdString();
    ASSERT_NO_FATAL_FAILURE(importPackage(p, packages[0], true));
    ASSERT_NO_FATAL_FAILURE(importPackage(p, packages[1], false));
    for (const Project *pr : both)
        EXPECT_EQ(countB(*pr), 1) << pr->name.toStdString();
    const QJsonArray items = p.get(QStringLiteral("w_xm_main"), QStringLiteral("uo_container/tv_allxm"))
                                 .value(QStringLiteral("items"))
                                 .toArray();
    // A rebuilt list names projects by name alone.
    EXPECT_EQ(items, (QJsonArray{kFirst.name, kSecond.name})) << QJsonDocument(items).toJson().toStdString();

    for (int i = 0; i < 2; ++i) {
        ASSERT_NO_FATAL_FAILURE(openListed(p, *both[i]));
        const QString kept = other->root() + QStringLiteral("/b%1.pdf").arg(i + 1);
        ASSERT_TRUE(printFilledForm(p, printed, kept)) << boxTexts(p).join(QLatin1Char('|')).toStdString();
        const QString text = pdfText(kept);
        int yearLines = 0;
        EXPECT_EQ(printDifference(printedA[i], text, year(), yearB, &yearLines), QString())
            << both[i]->name.toStdString() << "\n"
            << text.toStdString();
        // The forms filled from the year tables print the year on the cover
        // once; the project document printed as it is has no year of its own.
        EXPECT_EQ(yearLines, kind() >= 2 && kind() <= 4 ? 1 : 0) << text.toStdString();
    }

    // The first package again: the overwrite question, "Yes", one copy.
    const int seen = boxTexts(p).size();
    ASSERT_NO_FATAL_FAILURE(importPackage(p, packages[0], false, {1}));
    const QStringList texts = boxTexts(p).mid(seen);
    EXPECT_TRUE(
        texts.contains(QStringLiteral("数据库中已有项目:\n  ") + kFirst.name
                       + QStringLiteral("  \n若要覆盖该项目,请选'是'键,若不覆盖该项目,请选'否'键,按'取消'中止汇总")))
        << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(countB(kFirst), 1);
    EXPECT_EQ(countB(kSecond), 1);
    // One document a project, nothing of the replacement left waiting.
    const QDir datB(other->installFolder() + QStringLiteral("/DAT"));
    EXPECT_EQ(datB.entryList({QStringLiteral("*.WRD")}).size(), 2)
        << datB.entryList().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(datB.entryList({QStringLiteral("*.staged"), QStringLiteral("*.pending")}).isEmpty())
        << datB.entryList().join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(
        documentOf(*other, dbValue(*other, kind(),
                                   QStringLiteral("SELECT XM_ID FROM %1 WHERE XM_NAME = '%2'").arg(baseB, kFirst.name))
                               .toString()
                               .trimmed())
            .isEmpty());
    EXPECT_EQ(p.get(QStringLiteral("w_xm_main"), QStringLiteral("uo_container/tv_allxm"))
                  .value(QStringLiteral("items"))
                  .toArray()
                  .size(),
              2);
    ASSERT_NO_FATAL_FAILURE(quit(p));
}

INSTANTIATE_TEST_SUITE_P(Kinds, JourneyExchange, ::testing::Values(1, 2, 3, 4, 5, 6), testsupport::KindName());
