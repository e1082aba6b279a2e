// One whole print of a filled nomination document through the wrapper, in the
// order the print handler and a generator make their calls: the protected
// template copied and opened with the template password, the awards table
// repeated, the cover and the repeated forms filled cell by cell, texts at
// bookmarks, the project document (with a picture, a list and a web link)
// inserted, then printed. The written file is read back by the engine and by
// LibreOffice (converted to PDF, texts found with pdftotext, in order).

#include "platform/word/docxbuilder.h"
#include "support/fixture.h"

#include "platform/registry/settings.h"
#include "platform/ui/messages.h"
#include "platform/word/office.h"
#include "pubqeld/services/nvo_word.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace docx;

namespace {

class WordPrintRoad : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        if (!canMakeAndReadPdf())
            GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    }

    QString path(const QString &name) const { return env->root() + QLatin1Char('/') + name; }

    // A table whose first cell's paragraph opens bookmark name (the range ends
    // in the paragraph after the table, which holds the paste bookmark).
    static QString bookmarkedTable(const QString &table, int id, const QString &name, int pasteId, const QString &paste)
    {
        const qsizetype at = table.indexOf(QStringLiteral("<w:p>"), table.indexOf(QStringLiteral("<w:tc>"))) + 5;
        return table.left(at) + bmStart(id, name) + table.mid(at) + QStringLiteral("<w:p>") + bmEnd(id)
               + bmStart(pasteId, paste) + bmEnd(pasteId) + QStringLiteral("</w:p>");
    }

    static QString collapsed(int id, const QString &name, const QString &before = {})
    {
        return QStringLiteral("<w:p>") + (before.isEmpty() ? QString() : run(before)) + bmStart(id, name) + bmEnd(id)
               + QStringLiteral("</w:p>");
    }

    // The print template as shipped: already protected with the template password.
    QString printTemplate()
    {
        Builder b;
        b.styles = basicStyles();
        const QString cover = table(3, 4, [](int r, int c) {
            static const char *labels[3][2] = {{"项目名称", "推荐单位"}, {"主题词", "学科"}, {"任务来源", "计划"}};
            return c % 2 ? QString::fromUtf8(labels[r - 1][c / 2]) : QString();
        });
        const QString awards = table(3, 3, [](int r, int c) {
            static const char *heads[] = {"奖励名称", "年度", "等级"};
            return r == 1 ? QString::fromUtf8(heads[c - 1]) : QString();
        });
        const QString finisher = table(2, 4, [](int r, int c) {
            static const char *labels[2][2] = {{"姓名", "排名"}, {"工作单位", "主要贡献"}};
            return c % 2 ? QString::fromUtf8(labels[r - 1][c / 2]) : QString();
        });
        b.body = QStringLiteral("<w:p>") + bmStart(1, QStringLiteral("heading"))
                 + run(QStringLiteral("科技进步奖推荐书")) + bmEnd(1) + QStringLiteral("</w:p>")
                 + collapsed(2, QStringLiteral("year"), QStringLiteral("年度：")) + cover
                 + p(QStringLiteral("一、项目简介")) + QStringLiteral("<w:p>") + bmStart(3, QStringLiteral("xx_brief"))
                 + run(QStringLiteral("（简介）")) + bmEnd(3) + QStringLiteral("</w:p>")
                 + p(QStringLiteral("二、获奖情况"))
                 + bookmarkedTable(awards, 4, QStringLiteral("award"), 5, QStringLiteral("awardnew"))
                 + p(QStringLiteral("三、主要完成人"))
                 + bookmarkedTable(finisher, 6, QStringLiteral("ry_wcry"), 7, QStringLiteral("ry_new"))
                 + p(QStringLiteral("四、项目详细内容")) + collapsed(8, QStringLiteral("NR"))
                 + collapsed(9, QStringLiteral("ending"), QStringLiteral("结束"));
        const QString org = path(QStringLiteral("BK4.ORG"));
        EXPECT_TRUE(b.write(org));
        word::Session s;
        EXPECT_TRUE(s.WDOpenDoc(org, QStringLiteral("qtv3827")));
        EXPECT_TRUE(s.WDExitWord(true));
        return org;
    }

    // The user's project document, as written in the word processor.
    QString projectDocument()
    {
        Builder b;
        b.styles = basicStyles();
        b.numbering = decimalList(0, 1);
        b.parts << Part{QStringLiteral("word/media/image1.png"), png(160, 80, Qt::darkCyan), QString()};
        b.rels << Rel{QStringLiteral("rIdImg"), kRel + QStringLiteral("image"), QStringLiteral("media/image1.png")}
               << Rel{QStringLiteral("rIdWeb"), kRel + QStringLiteral("hyperlink"),
                      QStringLiteral("https://example.org/paper?id=1&v=2"), true};
        b.body = p(QStringLiteral("项目背景"), QStringLiteral("<w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>"))
                 + listItem(QStringLiteral("发现甲"), 1) + listItem(QStringLiteral("发现乙"), 1)
                 + picture(QStringLiteral("rIdImg"), 1) + QStringLiteral("<w:p>") + run(QStringLiteral("论文见 "))
                 + QStringLiteral("<w:hyperlink r:id=\"rIdWeb\">") + run(QStringLiteral("期刊网址"))
                 + QStringLiteral("</w:hyperlink></w:p>")
                 + table(1, 2, [](int, int c) { return c == 1 ? QStringLiteral("指标") : QStringLiteral("数值"); });
        const QString file = path(QStringLiteral("NR0001.WRD"));
        EXPECT_TRUE(b.write(file));
        return file;
    }

    static QString pdfText(const QString &pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        p.waitForFinished(-1);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(WordPrintRoad, FilledDocumentFromTemplateToPaper)
{
    const QString org = printTemplate();
    const QString project = projectDocument();
    const QString doc = path(QStringLiteral("BK4.DOC"));
    ASSERT_TRUE(QFile::copy(org, doc));
    const QString kept = path(QStringLiteral("printed.pdf"));
    {
        QFile script(path(QStringLiteral("print.sh")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\ncp \"$1\" '%1'\n").arg(kept).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        settings::setValue(settings::PrintCommand, script.fileName());
    }

    {
        nvo_word w;
        ASSERT_TRUE(w.ib_connected);
        ASSERT_TRUE(w.WDOpenDoc(doc, settings::value(settings::TemplatePassword)))
            << qPrintable(w.session().lastError());

        // Cover and brief.
        ASSERT_TRUE(w.WDInsText2BK(QStringLiteral("year"), QStringLiteral("2024")));
        ASSERT_TRUE(w.WDGotoCell(1, 1));
        const char *cover[] = {"高效储能材料", "某省科学技术厅",   "储能；电极材料",
                               nullptr,        "国家重点研发计划", "重点专项"};
        const int coverSteps[] = {1, 2, 2, 2, 2, 2};
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(w.WDInsText2NextCell(coverSteps[i], cover[i] ? QString::fromUtf8(cover[i]) : QString()));
        ASSERT_TRUE(w.WDInsText2BK(QStringLiteral("xx_brief"), QStringLiteral("第一段 <a&b>\n第二段")));

        // Five awards at two rows a table: the table twice more, then row by row.
        EXPECT_EQ(uf_copytable(5, 2, QStringLiteral("award"), QStringLiteral("awardnew"), &w), 1);
        ASSERT_EQ(w.WDGetTableCount(), 1 + 3 + 1);
        for (int a = 0; a < 5; ++a) {
            if (a % 2 == 0) {
                ASSERT_TRUE(w.WDGotoCell(2 + a / 2, 3)); // the last header cell: step 1 reaches row 2
            }
            ASSERT_TRUE(w.WDInsText2NextCell(1, QStringLiteral("奖励%1").arg(a + 1)));
            ASSERT_TRUE(w.WDInsText2NextCell(1, QString::number(2019 + a)));
            ASSERT_TRUE(w.WDInsText2NextCell(1, QStringLiteral("一等")));
        }

        // Three finishers: the blank form pasted twice more, each filled.
        ASSERT_TRUE(w.WDCopyBK(QStringLiteral("ry_wcry")));
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(w.WDPaste2BK(QStringLiteral("ry_new")));
        ASSERT_EQ(w.WDGetTableCount(), 7);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(w.WDGotoCell(5 + i, 1));
            ASSERT_TRUE(w.WDInsText2NextCell(1, QStringLiteral("完成人%1").arg(i + 1)));
            ASSERT_TRUE(w.WDInsText2NextCell(2, QString::number(i + 1)));
            ASSERT_TRUE(w.WDInsText2NextCell(2, QStringLiteral("单位%1").arg(i + 1)));
            ASSERT_TRUE(w.WDGotoCell(5 + i, 8));
            ASSERT_TRUE(w.WDTypeText(QStringLiteral("贡献%1").arg(i + 1)));
        }

        // The project document, then the end mark; the cursor to the heading.
        ASSERT_TRUE(w.WDInsFile2BK(QStringLiteral("NR"), project)) << qPrintable(w.session().lastError());
        ASSERT_TRUE(w.WDInsText2BK(QStringLiteral("ending"), QStringLiteral("-")));
        ASSERT_TRUE(w.WDGotoBK(QStringLiteral("heading")));
        ASSERT_TRUE(w.WDPrintDoc()) << qPrintable(w.session().lastError());
        ASSERT_TRUE(w.WDExitWord(false));
    }
    EXPECT_TRUE(ui::script::boxes().isEmpty());

    // Read back by the engine: every write where it was made, still protected.
    auto d = word::Document::open(doc);
    EXPECT_TRUE(d->isProtected());
    EXPECT_TRUE(d->checkPassword(QStringLiteral("qtv3827")));
    EXPECT_EQ(d->tableCount(), 8); // the project document brought one
    EXPECT_EQ(d->bookmarkText(QStringLiteral("year")), QStringLiteral("2024"));
    const struct
    {
        int table, cell;
        const char *text;
    } cells[] = {{1, 2, "高效储能材料"},
                 {1, 4, "某省科学技术厅"},
                 {1, 6, "储能；电极材料"},
                 {1, 8, ""},
                 {1, 10, "国家重点研发计划"},
                 {1, 12, "重点专项"},
                 {2, 1, "奖励名称"},
                 {2, 4, "奖励1"},
                 {2, 9, "一等"},
                 {3, 1, "奖励名称"},
                 {3, 4, "奖励3"},
                 {3, 8, "2022"},
                 {4, 4, "奖励5"},
                 {4, 7, ""},
                 {5, 2, "完成人1"},
                 {5, 4, "1"},
                 {5, 6, "单位1"},
                 {5, 8, "贡献1"},
                 {7, 2, "完成人3"},
                 {7, 8, "贡献3"},
                 {8, 1, "指标"}};
    for (const auto &c : cells)
        EXPECT_EQ(d->cellText(c.table, c.cell), QString::fromUtf8(c.text)) << c.table << "/" << c.cell;
    const QString text = d->text();
    EXPECT_TRUE(text.contains(QStringLiteral("第一段 <a&b>\n第二段\n二、获奖情况")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("指标\n数值\n\n结束-")));
    bool linked = false;
    for (const word::Relationship &r : d->package().relationships(d->package().mainPart()))
        linked = linked || (r.external && r.target == QStringLiteral("https://example.org/paper?id=1&v=2"));
    EXPECT_TRUE(linked);

    // Read back by LibreOffice: the PDF that went to the printer holds every
    // written text, and the sections stand in the document's order (the cells
    // of a table come out column by column, so only their presence counts).
    QString pdf = pdfText(kept);
    pdf.remove(QRegularExpression(QStringLiteral("\\s")));
    ASSERT_FALSE(pdf.isEmpty());
    for (const char *t : {"2024", "高效储能材料", "某省科学技术厅", "储能；电极材料", "重点专项", "奖励1", "奖励3",
                          "奖励5", "2023", "完成人1", "完成人2", "完成人3", "单位3", "贡献1", "贡献3"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(t))) << t << "\n" << qPrintable(pdf);
    qsizetype at = 0;
    for (const char *t : {"科技进步奖推荐书", "一、项目简介", "第一段<a&b>", "第二段", "二、获奖情况", "三、主要完成人",
                          "四、项目详细内容", "项目背景", "1.发现甲", "2.发现乙", "论文见期刊网址", "指标", "结束-"}) {
        const qsizetype found = pdf.indexOf(QString::fromUtf8(t), at);
        EXPECT_GE(found, 0) << t << " not found after position " << at << "\n" << qPrintable(pdf);
        if (found >= 0)
            at = found;
    }
    EXPECT_EQ(pdf.count(QStringLiteral("奖励名称")), 3);
    EXPECT_EQ(pdf.count(QStringLiteral("工作单位")), 3);
}

} // namespace
