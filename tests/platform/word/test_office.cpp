// The engine with LibreOffice: a filled document printed through PDF (the
// print command is a script that keeps the PDF), its texts found again with
// pdftotext; and a document of another format converted before insertion.
// LibreOffice runs headless in a private profile below the test's folder.

#include "platform/word/docxbuilder.h"
#include "support/fixture.h"

#include "platform/registry/settings.h"
#include "platform/word/office.h"
#include "platform/word/session.h"
#include "platform/word/xml.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace docx;

namespace {

// Fixture for the LibreOffice tests. Every file it makes lies below env->root(), so each test's
// documents, script and printed PDF stay in its own folder.
class WordOffice : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        // Skipping inside SetUp stops the test body from running, so a machine without LibreOffice
        // or pdftotext reports a skip rather than a failure.
        if (!canMakeAndReadPdf())
            GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    }

    // Joins a file name onto the test folder; for example "print.sh" becomes env->root() +
    // "/print.sh".
    QString path(const QString &name) const { return env->root() + QLatin1Char('/') + name; }

    // The print command: a script that copies the PDF it is given to kept.
    void keepPrintedPdf(const QString &kept)
    {
        const QString script = path(QStringLiteral("print.sh"));
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The PDF path arrives as the script's first argument and is copied to kept, which leaves
        // the printed output as a file the test can read afterwards.
        f.write(QStringLiteral("#!/bin/sh\ncp \"$1\" '%1'\n").arg(kept).toUtf8());
        f.close();
        // Owner-execute permission is required because the path is run as a command, not read.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The session takes its print command from this setting, so the script runs in place of a
        // real printer.
        settings::setValue(settings::PrintCommand, script);
    }

    static QString pdfText(const QString &pdf)
    {
        QProcess p;
        // With "-" as the output, pdftotext writes the text to standard output. -layout keeps the
        // words of one printed line together, so a string such as "Year: 2024" can be matched
        // whole.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // -1 means no timeout, so a slow conversion is never cut short into partial text.
        p.waitForFinished(-1);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(WordOffice, FilledDocumentPrintsWithItsTexts)
{
    // The project document that is later inserted at the NR bookmark holds a heading, two numbered
    // list items and a picture of the embedded PNG.
    Builder project;
    project.styles = basicStyles();
    project.numbering = decimalList(0, 1);
    project.parts << Part{QStringLiteral("word/media/image1.png"), png(120, 60, Qt::darkGreen), QString()};
    // rIdImg links the body to the media part added above, and picture() refers to the image only
    // by this id.
    project.rels << Rel{QStringLiteral("rIdImg"), kRel + QStringLiteral("image"), QStringLiteral("media/image1.png")};
    project.body =
        p(QStringLiteral("Project background"), QStringLiteral("<w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>"))
        + listItem(QStringLiteral("First finding"), 1) + listItem(QStringLiteral("Second finding"), 1)
        + picture(QStringLiteral("rIdImg"), 1);
    const QString projectFile = path(QStringLiteral("NR0001.WRD"));
    ASSERT_TRUE(project.write(projectFile));

    Builder form;
    form.styles = basicStyles();
    const QString awards =
        table(2, 3, [](int r, int c) { return r == 1 ? QStringLiteral("Head%1").arg(c) : QString(); });
    // 5 is the length of "<w:p>", so at points just past the opening tag of the first cell's
    // paragraph. For example, if that tag is found at index 120, at is 125.
    const qsizetype at = awards.indexOf(QStringLiteral("<w:p>"), awards.indexOf(QStringLiteral("<w:tc>"))) + 5;
    // "award" opens inside the first cell and closes in the paragraph after the table, so copying
    // it takes the whole awards table. "awardnew" is empty and sits in that same paragraph, and NR
    // has a paragraph of its own.
    form.body = QStringLiteral("<w:p>") + run(QStringLiteral("Year: ")) + bmStart(1, QStringLiteral("year")) + bmEnd(1)
                + QStringLiteral("</w:p>")
                + table(2, 2, [](int, int c) { return c == 1 ? QStringLiteral("Name") : QString(); }) + p(QString())
                + awards.left(at) + bmStart(2, QStringLiteral("award")) + awards.mid(at) + QStringLiteral("<w:p>")
                + bmEnd(2) + bmStart(3, QStringLiteral("awardnew")) + bmEnd(3) + QStringLiteral("</w:p>")
                + QStringLiteral("<w:p>") + bmStart(4, QStringLiteral("NR")) + bmEnd(4) + QStringLiteral("</w:p>")
                + p(QStringLiteral("End of form"));
    const QString formFile = path(QStringLiteral("BK3.DOC"));
    ASSERT_TRUE(form.write(formFile));

    const QString kept = path(QStringLiteral("printed.pdf"));
    keepPrintedPdf(kept);
    word::Session s;
    ASSERT_TRUE(s.WDConnect(QStringLiteral("推荐书"), true));
    ASSERT_TRUE(s.WDOpenDoc(formFile, QStringLiteral("qtv3827")));
    ASSERT_TRUE(s.WDInsText2BK(QStringLiteral("year"), QStringLiteral("2024")));
    ASSERT_TRUE(s.WDGotoCell(1, 1));
    ASSERT_TRUE(s.WDInsText2NextCell(1, QStringLiteral("Zhang San")));
    ASSERT_TRUE(s.WDInsText2NextCell(2, QStringLiteral("Li Si")));
    ASSERT_TRUE(s.WDCopyBK(QStringLiteral("award")));
    ASSERT_TRUE(s.WDPaste2BK(QStringLiteral("awardnew")));
    // After the paste, the copy is the document's third table, following the name table and the
    // original awards table.
    ASSERT_TRUE(s.WDGotoCell(3, 4));
    ASSERT_TRUE(s.WDInsText2NextCell(0, QStringLiteral("CopiedAward")));
    ASSERT_TRUE(s.WDInsFile2BK(QStringLiteral("NR"), projectFile)) << qPrintable(s.lastError());
    // Printing runs the script set by keepPrintedPdf, which leaves the PDF at kept.
    ASSERT_TRUE(s.WDPrintDoc()) << qPrintable(s.lastError());

    const QString text = pdfText(kept);
    // "1. " and "2. " show that the decimal numbering of the inserted list survives into the PDF,
    // not only the item texts.
    for (const char *expected : {"Year: 2024", "Zhang San", "Li Si", "CopiedAward", "Project background",
                                 "1. First finding", "2. Second finding", "End of form"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << qPrintable(text);
    // Head1 appears once in the original awards table and once in its copy pasted at awardnew, so
    // exactly two matches show the paste happened once.
    EXPECT_EQ(text.count(QStringLiteral("Head1")), 2);

    // A print command that fails is a failure, not a success.
    settings::setValue(settings::PrintCommand, QStringLiteral("false"));
    // The "false" command exits with a nonzero status and prints nothing, yet WDPrintDoc must
    // still report failure.
    EXPECT_FALSE(s.WDPrintDoc());
    EXPECT_TRUE(s.lastError().startsWith(QStringLiteral("打印失败")));
}

TEST_F(WordOffice, OtherFormatsAreConvertedBeforeInsertion)
{
    // The .WRD name holds RTF content, so the extension does not reveal the format, and the file
    // has to be converted before it can be inserted.
    const QString rtf = path(QStringLiteral("NR0002.WRD"));
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Text from an older word processor\\par}");
    f.close();
    Builder form;
    form.body = p(QStringLiteral("Before")) + QStringLiteral("<w:p>") + bmStart(1, QStringLiteral("NR")) + bmEnd(1)
                + QStringLiteral("</w:p>") + p(QStringLiteral("After"));
    const QString formFile = path(QStringLiteral("BK2.DOC"));
    ASSERT_TRUE(form.write(formFile));
    word::Session s;
    ASSERT_TRUE(s.WDOpenDoc(formFile, QString()));
    ASSERT_TRUE(s.WDInsFile2BK(QStringLiteral("NR"), rtf)) << qPrintable(s.lastError());
    // The exact text fixes where the converted paragraph lands: after "Before" and ahead of
    // "After", with nothing else added.
    EXPECT_EQ(s.document()->text(), QStringLiteral("Before\nText from an older word processor\n\nAfter"));
}

TEST_F(WordOffice, PlainTextNamedDocxIsConvertedNotMistakenForTheOutput)
{
    // Handed to LibreOffice under the output's own name, the copy was
    // converted onto itself and the failure named our copy, not the file.
    const QString text = path(QStringLiteral("NR0003.docx"));
    // The content is plain text, not a zip package, so despite the .docx name it cannot be read
    // directly and has to go through conversion.
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Plain text saved with the wrong name\n");
    f.close();
    Builder form;
    form.body = QStringLiteral("<w:p>") + bmStart(1, QStringLiteral("NR")) + bmEnd(1) + QStringLiteral("</w:p>");
    const QString formFile = path(QStringLiteral("BK2.DOC"));
    ASSERT_TRUE(form.write(formFile));
    word::Session s;
    ASSERT_TRUE(s.WDOpenDoc(formFile, QString()));
    ASSERT_TRUE(s.WDInsFile2BK(QStringLiteral("NR"), text)) << qPrintable(s.lastError());
    EXPECT_TRUE(s.document()->text().contains(QStringLiteral("Plain text saved with the wrong name")));
}

} // namespace

namespace {

class PrintCommandFailure : public TessalyTest
{};

} // namespace

// A print command that fails says why; without a printer in the program's own
// words first, the command's text after.
TEST_F(PrintCommandFailure, NoPrinterIsToldInTheProgramsWords)
{
    // said is what the print command writes to standard error. noPrinter tells whether the
    // program's own no-printer wording is expected in the error.
    struct Case
    {
        const char *said;
        bool noPrinter;
    };
    // The first three messages report a missing printer, in English and Chinese. The last is a
    // different failure and must not get the no-printer wording.
    const Case cases[] = {
        {"lp: Error - No default destination.", true},
        {"lp: 错误 - 无默认目标。", true},
        {"lp: Error - The printer or class does not exist.", true},
        {"lp: Error - printer jammed", false},
    };
    const QString script = env->root() + QStringLiteral("/print.sh");
    for (const Case &c : cases) {
        const QString said = QString::fromUtf8(c.said);
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script echoes the message to standard error and exits with status 1, which is how a
        // failing print command looks.
        f.write(QStringLiteral("#!/bin/sh\necho '%1' >&2\nexit 1\n").arg(said).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        settings::setValue(settings::PrintCommand, script);
        QString error;
        try {
            // printPdf reports failure by throwing word::Failure. If it returned normally, error
            // would stay empty and the checks below would fail.
            word::office::printPdf(script);
        } catch (const word::Failure &e) {
            error = e.text();
        }
        EXPECT_EQ(error.contains(QStringLiteral("没有设置打印机")), c.noPrinter) << qPrintable(error);
        EXPECT_TRUE(error.startsWith(QStringLiteral("打印失败："))) << qPrintable(error);
        // The command's own text must come last, after the program's prefix and any no-printer
        // wording.
        EXPECT_TRUE(error.endsWith(said)) << qPrintable(error);
    }
}
