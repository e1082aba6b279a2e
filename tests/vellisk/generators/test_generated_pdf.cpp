// The print road of every generated kind, filled and blank, through the Word
// wrapper as the print handler drives it (template copied, opened with the
// setting's password, awards table pasted, generator, project document with
// pictures, a list and a table inserted, sources removed), then converted to
// PDF by LibreOffice: the values are on the pages, the fonts are embedded and
// no page is blank. TESSALY_KEEP_PDF=<folder> keeps the PDFs for looking at.

#include "tests/vellisk/generators/fullproject.h"

#include "platform/word/office.h"
#include "tests/platform/word/docxbuilder.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace gentest;

namespace {

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Squeezes out the blanks LibreOffice's layout puts between characters.
QString squeezed(QString s)
{
    return s.remove(QRegularExpression(QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption));
}

class GeneratedPdf : public FullProjectTest
{
protected:
    void SetUp() override
    {
        FullProjectTest::SetUp();
        if (!canMakeAndReadPdf() || QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
            GTEST_SKIP() << "LibreOffice or poppler-utils are not installed";
    }

    // The project document: the kind's project template with a picture, a
    // numbered list and a table added.
    QString projectDocument()
    {
        using namespace docx;
        Builder b;
        b.styles = basicStyles();
        b.numbering = decimalList(0, 1);
        b.parts << Part{QStringLiteral("word/media/image1.png"), png(200, 80, Qt::darkCyan), QString()};
        b.rels << Rel{QStringLiteral("rIdImg1"), kRel + QStringLiteral("image"), QStringLiteral("media/image1.png")};
        b.body = p(QStringLiteral("（1）总体思路"), QStringLiteral("<w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>"))
                 + p(QStringLiteral("详细内容正文第一段。")) + listItem(QStringLiteral("列表第一项"), 1)
                 + listItem(QStringLiteral("列表第二项"), 1) + picture(QStringLiteral("rIdImg1"), 1)
                 + table(2, 3, [](int r, int c) { return QStringLiteral("内表%1%2").arg(r).arg(c); });
        const QString path = env->installFolder() + QStringLiteral("/DAT/NR%1.WRD").arg(kProject);
        EXPECT_TRUE(b.write(path));
        return path;
    }

    QString toPdf(const QString &name)
    {
        const QString out = env->root() + QStringLiteral("/pdf");
        QDir().mkpath(out);
        const QString copy = out + QLatin1Char('/') + name + QStringLiteral(".docx");
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(docPath, copy));
        QString pdf;
        EXPECT_NO_THROW(pdf = word::office::convert(copy, QStringLiteral("pdf"), out));
        if (const QByteArray keep = qgetenv("TESSALY_KEEP_PDF"); !keep.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(keep));
            QFile::remove(QString::fromLocal8Bit(keep) + QLatin1Char('/') + name + QStringLiteral(".pdf"));
            QFile::copy(pdf, QString::fromLocal8Bit(keep) + QLatin1Char('/') + name + QStringLiteral(".pdf"));
        }
        return pdf;
    }

    // Every page holds more than its page number; every font is embedded.
    void expectTidyPdf(const QString &pdf)
    {
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        const int pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
        ASSERT_GT(pages, 3);
        for (int i = 1; i <= pages; ++i) {
            QString text =
                run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(i), QStringLiteral("-l"),
                                                  QString::number(i), pdf, QStringLiteral("-")});
            text.remove(QRegularExpression(QStringLiteral("—\\s*\\d+\\s*—")));
            EXPECT_FALSE(text.trimmed().isEmpty()) << "page " << i << " is blank";
        }
        const QStringList fonts = run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n')).mid(2);
        for (const QString &line : fonts) {
            if (line.trimmed().isEmpty())
                continue;
            const QStringList cols = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            ASSERT_GE(cols.size(), 5);
            EXPECT_EQ(cols.at(cols.size() - 5), QStringLiteral("yes")) << "font not embedded: " << line.toStdString();
        }
    }
};

} // namespace

TEST_F(GeneratedPdf, FilledFormsCarryTheirValuesOntoThePages)
{
    for (int k : {2, 3, 4}) {
        SCOPED_TRACE("kind " + std::to_string(k));
        useKind(k);
        const QList<Expectation> tables = writeFullProject(k == 2 ? QStringLiteral("000") : QStringLiteral("11"));
        const QString nr = projectDocument();
        openDocument(true);
        generate();
        ASSERT_TRUE(word->WDInsFile2BK(QStringLiteral("NR"), nr)) << word->session().lastError().toStdString();
        finish();
        const QString pdf = toPdf(QStringLiteral("filled%1").arg(k));
        const QString text = squeezed(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
        // Each piece of a value between blanks: the layout may set a blank's
        // two sides apart in the text it gives.
        static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
        for (const Expectation &t : tables)
            for (const QString &v : t.cells)
                for (const QString &piece : v.split(blanks, Qt::SkipEmptyParts))
                    EXPECT_TRUE(text.contains(piece)) << t.what.toStdString() << ": " << v.toStdString();
        for (const char *inserted : {"列表第二项", "内表23", "详细内容正文第一段"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(inserted))) << inserted;
        EXPECT_TRUE(text.contains(QStringLiteral("2005年度")));
        expectTidyPdf(pdf);
    }
}

TEST_F(GeneratedPdf, BlankFormsPrintTheirLabelsAndNoSources)
{
    for (int k : {2, 3, 4}) {
        SCOPED_TRACE("kind " + std::to_string(k));
        useKind(k);
        openDocument(false);
        finish();
        const QString pdf = toPdf(QStringLiteral("blank%1").arg(k));
        const QString text = squeezed(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
        EXPECT_TRUE(text.contains(QStringLiteral("一、项目基本情况")));
        EXPECT_TRUE(text.contains(QStringLiteral("主要附件目录")));
        if (k != 2) {
            EXPECT_EQ(text.count(QStringLiteral("获奖项目名称")), 1) << "the awards table once, the sources removed";
        }
        expectTidyPdf(pdf);
    }
}
