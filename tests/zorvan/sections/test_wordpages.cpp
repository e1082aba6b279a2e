// The Word-text pages with a recording word-processor command: the document
// of the current project is handed over once, on the right file; a missing
// file, a blank GUID or an id the document helper refuses hand nothing over
// and say nothing; a document the engine refuses is told, never handed over.

#include "platform/word/docxbuilder.h"
#include "sectiontest.h"

#include "platform/registry/settings.h"
#include "pubqeld/services/messageroute.h"
#include "pubqeld/services/projectdoc.h"
#include "zorvan/sections/w_baseinfo.h"
#include "zorvan/sections/w_wordpages.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QThread>
#include <QToolButton>

using namespace sectiontest;

namespace {

class WordPages : public SectionTest
{
protected:
    // A word processor that appends its arguments to a file, one call a line.
    void recordWordProcessor()
    {
        m_out = env->root() + QStringLiteral("/shown.txt");
        const QString script = env->root() + QStringLiteral("/writer.sh");
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\n").arg(m_out).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        settings::setValue(settings::WordProcessorCommand, script);
    }
    // The lines recorded once the word processor has had time to start.
    QStringList shown(int expected)
    {
        QElapsedTimer t;
        t.start();
        QStringList lines;
        do {
            QFile f(m_out);
            lines.clear();
            if (f.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (lines.size() >= expected && expected > 0)
                break;
            QThread::msleep(20);
        } while (t.elapsed() < (expected > 0 ? 10000 : 500));
        return lines;
    }
    void writeDocument(const QString &path, bool refused = false)
    {
        docx::Builder b;
        b.body = docx::p(QStringLiteral("详细内容"));
        if (refused)
            b.rels << docx::Rel{QStringLiteral("rIdX"), docx::kRel + QStringLiteral("image"),
                                QStringLiteral("http://example.com/a.png"), true};
        ASSERT_TRUE(b.write(path));
    }
    // The base-information page with the given projects (id, guid).
    w_baseinfo *baseInfo(const QList<QPair<QString, QVariant>> &projects)
    {
        int n = 0;
        for (const auto &p : projects) {
            sql(QStringLiteral("INSERT INTO T_XM_BASEINFO%Y (XM_ID, XM_GUID, XM_NAME, XM_PNO) VALUES (?, ?, ?, ?)"),
                {p.first, p.second, p.first, QString::number(++n)});
        }
        EXPECT_EQ(work->commit(), 0);
        return open<w_baseinfo>("w_baseinfo");
    }

    QString m_out;
};

TEST_F(WordPages, TheCurrentProjectsDocumentIsHandedOverOnce)
{
    const struct
    {
        int kind;
        const char *page;
        const char *prefix;
    } cases[] = {{2, "w_studycont", "NR"}, {3, "w_studycont", "NR"}, {4, "w_studycont", "NR"}, {1, "w_specbook", "ZG"},
                 {5, "w_specbook", "GJ"},  {6, "w_specbook", "CX"},  {4, "w_studycomp", "BJ"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + std::to_string(c.kind));
        start(c.kind);
        recordWordProcessor();
        baseInfo({{QStringLiteral("P1"), QStringLiteral("G1")}, {QStringLiteral("P2"), QStringLiteral("G2")}});
        const QString doc = uf_projectdocpath(QString::fromLatin1(c.prefix), QStringLiteral("P2"));
        writeDocument(doc);
        // The path follows the tree's project; the GUID only gates.
        tree->setXmid(QStringLiteral("P2"));
        auto *page = open<sections::WordPage>(c.page);
        page->pb_wordedit->click();
        EXPECT_EQ(shown(1), QStringList{doc});
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
        TearDown();
        SetUp();
    }
}

TEST_F(WordPages, NothingForAMissingFileABlankGuidOrARefusedId)
{
    start(4);
    recordWordProcessor();
    auto *base = baseInfo({{QStringLiteral("P1"), QStringLiteral("   ")},
                           {QStringLiteral("P2"), QVariant()},
                           {QStringLiteral("P3"), QStringLiteral("G3")}});
    for (const char *id : {"P1", "P2", "P3", "../P3"})
        writeDocument(uf_projectdocpath(QStringLiteral("NR"), QString::fromLatin1(id)).isNull()
                          ? env->installFolder() + QStringLiteral("/P3.WRD")
                          : uf_projectdocpath(QStringLiteral("NR"), QString::fromLatin1(id)));
    auto *page = open<w_studycont>("w_studycont");

    // Blank and null GUIDs of the current row (two rows: the current one).
    for (int row : {1, 2}) {
        base->dw_work->setRow(row);
        tree->setXmid(QStringLiteral("P%1").arg(row));
        page->pb_wordedit->click();
    }
    // The file deleted outside the program.
    base->dw_work->setRow(3);
    tree->setXmid(QStringLiteral("P3"));
    QFile::remove(uf_projectdocpath(QStringLiteral("NR"), QStringLiteral("P3")));
    page->pb_wordedit->click();
    // An id the document helper refuses names no file.
    tree->setXmid(QStringLiteral("../P3"));
    page->pb_wordedit->click();
    EXPECT_TRUE(shown(0).isEmpty());
    EXPECT_TRUE(ui::script::boxes().isEmpty());
}

// A year without projects: the placeholder row has no GUID, nothing opens.
TEST_F(WordPages, NothingInAYearWithoutProjects)
{
    start(1);
    recordWordProcessor();
    baseInfo({});
    tree->setXmid(QString(QLatin1String("")));
    writeDocument(uf_projectdocpath(QStringLiteral("ZG"), gs_guid));
    auto *page = open<w_specbook>("w_specbook");
    page->pb_wordedit->click();
    EXPECT_TRUE(shown(0).isEmpty());
    EXPECT_TRUE(ui::script::boxes().isEmpty());
}

// A document the engine refuses (an external link) is told and never handed
// over.
TEST_F(WordPages, ARefusedDocumentIsToldAndNotHandedOver)
{
    start(3);
    uf_setdwmessagetitle(QStringLiteral("Tessaly"));
    recordWordProcessor();
    baseInfo({{QStringLiteral("P1"), QStringLiteral("G1")}});
    tree->setXmid(QStringLiteral("P1"));
    writeDocument(uf_projectdocpath(QStringLiteral("NR"), QStringLiteral("P1")), true);
    auto *page = open<w_studycont>("w_studycont");
    page->pb_wordedit->click();
    EXPECT_TRUE(shown(0).isEmpty());
    const QStringList boxes = boxTexts();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("无法显示文档："))) << boxes.first().toStdString();
    EXPECT_TRUE(boxes.first().contains(QStringLiteral("外部"))) << boxes.first().toStdString();
}

TEST_F(SectionTest, WordPagesHeadingsAndTheirOneRow)
{
    const struct
    {
        int kind;
        const char *specbook;
        const char *studycont;
    } cases[] = {{1, "《突出贡献奖(个人)推荐书》", nullptr},
                 {5, "《国际科学技术合作奖推荐书》", nullptr},
                 {6, "《突出贡献奖（集体）推荐书》", nullptr},
                 {3, nullptr, "四、项目详细内容　2. 详细科学技术内容"},
                 {4, nullptr, "四、项目详细内容　2. 详细技术内容"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        start(c.kind);
        tree->setXmid(QString(QLatin1String("")));
        if (c.specbook) {
            auto *p = open<w_specbook>("w_specbook");
            EXPECT_EQ(p->st_heading->text(), QString::fromUtf8(c.specbook));
            EXPECT_EQ(p->dw_work->rowCount(), 1);
        } else {
            auto *p = open<w_studycont>("w_studycont");
            EXPECT_EQ(p->st_xm2->text(), QString::fromUtf8(c.studycont));
            EXPECT_EQ(p->dw_work->dataObject(), QStringLiteral("d_studycont%1").arg(c.kind));
            EXPECT_EQ(p->dw_work->rowCount(), 1);
        }
        auto *cmp = open<w_studycomp>("w_studycomp");
        EXPECT_EQ(cmp->dw_work->dataObject(), QStringLiteral("d_compare%1").arg(c.kind));
        EXPECT_EQ(cmp->dw_work->rowCount(), 1);
        TearDown();
        SetUp();
    }
}

} // namespace
