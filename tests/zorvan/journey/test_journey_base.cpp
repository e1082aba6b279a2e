// The base page of every award kind on the real program, as a user fills it:
// every column the kind types, plain columns key by key, coded columns through
// their code-entry edits in the four ways a user enters a code (the code, its
// description, the pinyin initials of the description, a pick in the code
// tree of the code-help popup); wrong entries refused with the page's own
// messages and corrected; the project saved (codes in the database, their
// texts on the page), a second project saved, the first opened again from the
// project list, the program started again. For the kinds whose form is the
// award book, the book handed to the word processor, written into there and
// printed.

#include "basekinds.h"
#include "support/fixture.h"
#include "support/journey.h"
#include "support/kindname.h"

#include "platform/word/office.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>
#include <sqlite3.h>

using namespace journey;

using namespace basejourney;

namespace {

const QString kPage = QStringLiteral("w_baseinfo");

class JourneyBase : public JourneyTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        setKind(GetParam());
        JourneyTest::SetUp();
    }
    const Kind &data() const { return kindData(kind()); }

    // The code table of a coded column, by the dictionary.
    QString codeTable(const QString &column) const
    {
        return db(QStringLiteral("SELECT LL_FKTABLE FROM TB_LL_COLLIST WHERE BL_TNAME = 'T_XM_BASEINFO' "
                                 "AND LL_CNAME = '%1'")
                      .arg(column.toUpper()))
            .toString()
            .trimmed();
    }
    bool discipline(const QString &column) const { return codeTable(column) == u"T_XK_MAJORCODE"; }
    // The description of a code of a column's code table, in this year.
    QString description(const Entry &e) const
    {
        const QString column = QLatin1String(e.column);
        if (discipline(column)) {
            const QString d = db(QStringLiteral("SELECT XK_CHDESCR FROM %1 WHERE XK_MAJORCODE1 || XK_MAJORCODE2 || "
                                                "XK_MAJORCODE3 = '%2'")
                                     .arg(tableOf("T_XK_MAJORCODE"), e.code))
                                  .toString()
                                  .trimmed();
            // The page shows it cut before a bracket.
            return d.section(QLatin1Char('('), 0, 0).section(QChar(0xFF08), 0, 0).trimmed();
        }
        return db(QStringLiteral("SELECT ST_CHDESCR FROM %1%2 WHERE TRIM(ST_CODE) = '%3'")
                      .arg(codeTable(column), year(), e.code))
            .toString()
            .trimmed();
    }
    // The labels a user double-clicks in the code tree to reach the code.
    QStringList treeLabels(const Entry &e) const
    {
        const QString column = QLatin1String(e.column);
        if (!discipline(column))
            return {e.code + QLatin1Char('-') + description(e)};
        const auto label = [&](const QString &data, const QString &c1, const QString &c2) {
            const QString where =
                QStringLiteral("XK_MAJORCODE1 = '%1' AND XK_MAJORCODE2 = '%2' AND XK_MAJORCODE3 = '00'").arg(c1, c2);
            const QString descr =
                db(QStringLiteral("SELECT XK_CHDESCR FROM %1 WHERE %2").arg(tableOf("T_XK_MAJORCODE"), where))
                    .toString()
                    .trimmed();
            const QString memo =
                db(QStringLiteral("SELECT XK_MEMO FROM %1 WHERE %2").arg(tableOf("T_XK_MAJORCODE"), where))
                    .toString()
                    .trimmed();
            return data + QLatin1Char('-') + descr
                   + (memo.isEmpty() ? QString() : QLatin1Char('(') + memo + QLatin1Char(')'));
        };
        const QString c1 = e.code.left(3), c2 = e.code.mid(3, 2);
        return {label(c1, c1, QStringLiteral("00")), label(c1 + c2, c1, c2)};
    }
    QString typedFor(const Entry &e) const
    {
        switch (e.way) {
        case Way::Code:
            return e.input.isEmpty() ? e.code : e.input;
        case Way::Description:
            return description(e);
        default:
            return e.input;
        }
    }

    // Enters one value into the current project's base page.
    // `rejected`: characters of a refused entry still in the cell's editor.
    void enter(ProgramDriver &p, const Entry &e, int rejected = 0)
    {
        const QString column = QLatin1String(e.column);
        if (e.way == Way::Typed) {
            ASSERT_TRUE(enterCell(p, kPage, column, e.input, QStringLiteral("dw_work"), rejected)) << e.column;
        } else if (e.way == Way::Tree) {
            const QStringList labels = treeLabels(e);
            ASSERT_TRUE(pickCode(p, kPage, column, labels))
                << e.column << " " << labels.join(QLatin1Char('|')).toStdString();
        } else {
            ASSERT_TRUE(typeCode(p, kPage, column, typedFor(e))) << e.column;
        }
        // The helper takes the code when it is left (a pick, at once).
        if (e.way != Way::Typed) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return cellText(p, kPage, 0, column) == e.code; }, 5000))
                << e.column << ": " << cellText(p, kPage, 0, column).toStdString() << " "
                << boxTexts(p).join(QLatin1Char('|')).toStdString();
        }
    }

    // What the page shows in a column: the text of a code, a typed value as typed.
    void expectShown(ProgramDriver &p, const Entry &e)
    {
        const QString column = QLatin1String(e.column);
        if (e.way == Way::Typed) {
            EXPECT_EQ(cellShown(p, kPage, column), e.input) << e.column;
            return;
        }
        EXPECT_EQ(cellText(p, kPage, 0, column), e.code) << e.column;
        EXPECT_EQ(helperText(p, kPage, column), description(e).toUpper()) << e.column;
    }

    // What the database holds: codes, not texts; dates as dates.
    void expectStored(const QString &id, const Entry &e)
    {
        const QString column = QString::fromLatin1(e.column).toUpper();
        const QString where = QStringLiteral(" FROM %1 WHERE XM_ID = '%2'").arg(tableOf("T_XM_BASEINFO"), id);
        const bool date = db(QStringLiteral("SELECT LL_ADPTYPE FROM TB_LL_COLLIST WHERE BL_TNAME = 'T_XM_BASEINFO' "
                                            "AND LL_CNAME = '%1'")
                                 .arg(column))
                              .toString()
                              .trimmed()
                              .compare(QLatin1String("date"), Qt::CaseInsensitive)
                          == 0;
        if (date) {
            EXPECT_EQ(db(QStringLiteral("SELECT strftime('%Y.%m', %1)").arg(column) + where).toString(), e.input)
                << e.column << " " << db(QStringLiteral("SELECT %1").arg(column) + where).toString().toStdString();
            return;
        }
        const QString stored = db(QStringLiteral("SELECT TRIM(%1)").arg(column) + where).toString();
        EXPECT_EQ(stored, e.way == Way::Typed ? e.input : e.code) << e.column;
    }

    // Every typed column of the page of the kind, in the dictionary's tab order.
    QStringList typedColumns() const
    {
        QStringList out;
        sqlite3Each(QStringLiteral("SELECT LOWER(LL_CNAME) FROM TB_LL_COLLIST WHERE BL_TNAME = 'T_XM_BASEINFO' "
                                   "AND CAST(LL_TABORDER AS INTEGER) > 0 AND LL_ONLYREAD <> 'Y' "
                                   "ORDER BY CAST(LL_TABORDER AS INTEGER)"),
                    out);
        return out;
    }
    void sqlite3Each(const QString &sql, QStringList &out) const;

    void waitSaved(ProgramDriver &p, const QString &name)
    {
        ASSERT_TRUE(tool(p, "uo_save"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return projects(name) == 1; }, 10000))
            << boxTexts(p).join(QLatin1Char('|')).toStdString();
    }
    Entry entry(const char *column) const
    {
        for (const Entry &e : data().entries)
            if (QLatin1String(e.column) == QLatin1String(column))
                return e;
        return {};
    }
    QString label() const { return entry("xm_pno").input + QLatin1Char(' ') + entry("xm_name").input; }

    void fillFirst(ProgramDriver &p);

    QString baseItem() const
    {
        return kind() == 1   ? QStringLiteral("一、被推荐人基本情况")
               : kind() == 5 ? QStringLiteral("一、被推荐人或组织基本情况")
                             : QStringLiteral("一、项目基本情况");
    }
    // The pages a project of kinds 2 to 4 cannot be saved without (their
    // texts are required), typed in; then back to the base page.
    void fillRequiredPages(ProgramDriver &p, const QString &mark)
    {
        if (kind() == 1 || kind() >= 5)
            return;
        const QString invention = kind() == 2   ? QStringLiteral("三、主要发现点")
                                  : kind() == 3 ? QStringLiteral("三、主要技术发明点")
                                                : QStringLiteral("三、主要技术创新点");
        const struct
        {
            QString item, window, column, text;
        } pages[] = {
            {QStringLiteral("二、项目简介"), QStringLiteral("w_brief"), QStringLiteral("xx_brief"),
             QStringLiteral("项目简介") + mark},
            {invention, QStringLiteral("w_innovation"), QStringLiteral("xx_invent"), QStringLiteral("发现点") + mark},
            {QStringLiteral("1. 立项背景"), QStringLiteral("w_estbkg"), QStringLiteral("xx_estbkg"),
             QStringLiteral("立项背景") + mark}};
        for (const auto &page : pages) {
            ASSERT_TRUE(section(p, page.item)) << page.item.toStdString();
            ASSERT_TRUE(p.waitWindow(page.window)) << page.window.toStdString();
            ASSERT_TRUE(enterCell(p, page.window, page.column, page.text)) << page.window.toStdString();
            // The keys go in after the driver's answer: wait for them.
            EXPECT_TRUE(QTest::qWaitFor([&] { return cellText(p, page.window, 0, page.column) == page.text; }, 5000))
                << page.window.toStdString() << ": " << cellText(p, page.window, 0, page.column).toStdString();
        }
        ASSERT_TRUE(section(p, baseItem()));
    }
};

} // namespace

void JourneyBase::sqlite3Each(const QString &sql, QStringList &out) const
{
    sqlite3 *h = nullptr;
    const QByteArray file = (env->installFolder() + QStringLiteral("/DAT/VNWRK%1.DB").arg(kind())).toUtf8();
    if (sqlite3_open_v2(file.constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
}

// The first project: every column, the wrong entries refused and corrected,
// saved once the page is right.
void JourneyBase::fillFirst(ProgramDriver &p)
{
    ASSERT_TRUE(logIn(p, *env, kind(), year())) << p.errorOutput().toStdString();
    ASSERT_TRUE(newProject(p));

    // The table covers every column the user types, in the page's order.
    QStringList columns;
    for (const Entry &e : data().entries)
        columns << QLatin1String(e.column);
    ASSERT_EQ(columns, typedColumns());

    // The code help on: the popup stands beside each code-entry edit.
    ASSERT_TRUE(toggleCodeHelp(p));

    // Wrong entries told when the column is left are refused there and put right.
    const auto find = [&](const char *column) {
        for (const Wrong &w : data().wrongs)
            if (QLatin1String(w.column) == QLatin1String(column))
                return &w;
        return static_cast<const Wrong *>(nullptr);
    };
    const Wrong *atSave = nullptr;
    for (const Entry &e : data().entries) {
        const Wrong *w = find(e.column);
        if (w) {
            const QString column = QLatin1String(w->column);
            if (w->way == Way::Code && w->message.startsWith(QLatin1Char('\''))) {
                // A code no table holds: the column stays empty, the text stays
                // to be seen; the save refuses the page.
                ASSERT_TRUE(typeCode(p, kPage, column, w->input)) << w->column;
                atSave = w;
                continue;
            }
            const int before = int(boxTexts(p).size());
            if (w->way == Way::Typed)
                ASSERT_TRUE(enterCell(p, kPage, column, w->input)) << w->column;
            else
                ASSERT_TRUE(typeCode(p, kPage, column, w->input)) << w->column;
            EXPECT_TRUE(p.waitBox(w->message)) << w->column << ": " << boxTexts(p).join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(boxTexts(p).size(), before + 1) << boxTexts(p).join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(cellText(p, kPage, 0, column).isEmpty() || w->way == Way::Typed) << w->column;
        }
        ASSERT_NO_FATAL_FAILURE(enter(p, e, w ? int(w->input.size()) : 0));
    }
    ASSERT_NO_FATAL_FAILURE(fillRequiredPages(p, QStringLiteral("甲")));
    if (atSave) {
        ASSERT_TRUE(tool(p, "uo_save"));
        EXPECT_TRUE(p.waitBox(atSave->message)) << boxTexts(p).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(projects(entry("xm_name").input), 0);
        EXPECT_EQ(helperText(p, kPage, QLatin1String(atSave->column)), atSave->input);
        ASSERT_NO_FATAL_FAILURE(enter(p, entry(atSave->column)));
    }
    ASSERT_NO_FATAL_FAILURE(waitSaved(p, entry("xm_name").input));
    for (const QString &box : boxTexts(p))
        EXPECT_FALSE(box.startsWith(QStringLiteral("发生错误的对象："))) << box.toStdString();
}

TEST_P(JourneyBase, EveryColumnThroughThePageKeptAcrossProjectsAndARestart)
{
    const QString name = entry("xm_name").input;
    {
        ProgramDriver p;
        ASSERT_NO_FATAL_FAILURE(fillFirst(p));
        const QString id = idOf(name);
        ASSERT_FALSE(id.isEmpty());
        for (const Entry &e : data().entries) {
            expectStored(id, e);
            expectShown(p, e);
        }

        // A second project; its coded column entered another way.
        ASSERT_TRUE(newProject(p)) << boxTexts(p).join(QLatin1Char('|')).toStdString();
        const QString second = QStringLiteral("第二项目%1").arg(kind());
        ASSERT_TRUE(enterCell(p, kPage, QStringLiteral("xm_pno"), QStringLiteral("Z999")));
        ASSERT_TRUE(enterCell(p, kPage, QStringLiteral("xm_name"), second));
        ASSERT_NO_FATAL_FAILURE(enter(p, data().secondCode));
        ASSERT_NO_FATAL_FAILURE(fillRequiredPages(p, QStringLiteral("乙")));
        ASSERT_NO_FATAL_FAILURE(waitSaved(p, second));
        expectStored(idOf(second), data().secondCode);

        // Back to the first through the project list: every value as entered.
        ASSERT_TRUE(openProject(p, label(), name));
        for (const Entry &e : data().entries)
            expectShown(p, e);
        ASSERT_NO_FATAL_FAILURE(quit(p));
    }
    // Started again: all there.
    ProgramDriver again;
    ASSERT_TRUE(logIn(again, *env, kind(), year())) << again.errorOutput().toStdString();
    ASSERT_TRUE(openProject(again, name, name));
    for (const Entry &e : data().entries)
        expectShown(again, e);
    const QString id = idOf(name);
    for (const Entry &e : data().entries)
        expectStored(id, e);
    ASSERT_NO_FATAL_FAILURE(quit(again));
}

INSTANTIATE_TEST_SUITE_P(Kinds, JourneyBase, ::testing::Values(1, 2, 3, 4, 5, 6), testsupport::KindName());

namespace {

// Kinds whose form is the award book: the book page hands the project's
// document to the word processor.
using JourneyBook = JourneyBase;

QString bookItem(int kind)
{
    return kind == 1   ? QStringLiteral("二、突出贡献奖（个人）推荐书")
           : kind == 5 ? QStringLiteral("二、国际技术合作奖推荐书")
                       : QStringLiteral("四、突出贡献奖（集体）推荐书");
}

} // namespace

// The book's button hands the project document to the word processor; the
// user writes into it there (the test edits the file in place) and the
// printed form holds the words.
TEST_P(JourneyBook, TheBookWrittenInTheWordProcessorPrintsAsWritten)
{
    if (!canMakeAndReadPdf())
        GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    const QString printed = recordPrints();
    ASSERT_FALSE(printed.isEmpty());
    const QString noted = env->root() + QStringLiteral("/handed.txt");
    ASSERT_TRUE(recordWordProcessor(*env, noted));

    ProgramDriver p;
    ASSERT_TRUE(logIn(p, *env, kind(), year())) << p.errorOutput().toStdString();
    ASSERT_TRUE(newProject(p));
    const Entry number = entry("xm_pno"), name = entry("xm_name");
    ASSERT_NO_FATAL_FAILURE(enter(p, number));
    ASSERT_NO_FATAL_FAILURE(enter(p, name));
    ASSERT_NO_FATAL_FAILURE(waitSaved(p, name.input));
    const QString id = idOf(name.input);
    ASSERT_FALSE(id.isEmpty());

    ASSERT_TRUE(section(p, bookItem(kind())));
    ASSERT_TRUE(p.waitWindow(QStringLiteral("w_specbook")));
    ASSERT_TRUE(p.waitGet(QStringLiteral("w_specbook"), QStringLiteral("pb_wordedit"),
                          [](const QJsonObject &r) {
                              return r.value(QStringLiteral("visible")).toBool()
                                     && r.value(QStringLiteral("enabled")).toBool();
                          })
                    .value(QStringLiteral("ok"))
                    .toBool());
    ASSERT_TRUE(p.click(QStringLiteral("w_specbook"), QStringLiteral("pb_wordedit")));
    ASSERT_TRUE(waitHandedOver(p, noted)) << boxTexts(p).join(QLatin1Char('|')).toStdString();
    // The project's own document, nothing else.
    const QString handed = TestEnvironment::readText(noted).trimmed();
    const QDir dat(env->installFolder() + QStringLiteral("/DAT"));
    const QStringList docs = dat.entryList({QStringLiteral("*") + id + QStringLiteral(".WRD")});
    ASSERT_EQ(docs.size(), 1) << dat.entryList().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(QFileInfo(handed).canonicalFilePath(), QFileInfo(dat.filePath(docs.first())).canonicalFilePath())
        << handed.toStdString();

    const QString words = QStringLiteral("被推荐人的主要贡献 %1").arg(number.input);
    ASSERT_TRUE(writeInto(handed, words));
    ASSERT_TRUE(printFilledForm(p));
    ASSERT_TRUE(waitHandedOver(p, printed)) << boxTexts(p).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(pdfText(printed).contains(words)) << pdfText(printed).toStdString();
    for (const QString &box : boxTexts(p))
        EXPECT_FALSE(box.startsWith(QStringLiteral("项目文档不存在"))) << box.toStdString();
    ASSERT_NO_FATAL_FAILURE(quit(p));
}

INSTANTIATE_TEST_SUITE_P(Kinds, JourneyBook, ::testing::Values(1, 5, 6), testsupport::KindName());
