// The Word wrapper and the table copier over the real engine, and the boxes
// that tell the user when showing, printing or inserting fails.

#include "platform/word/docxbuilder.h"
#include "support/fixture.h"

#include "platform/core/runtime.h"
#include "platform/registry/settings.h"
#include "platform/ui/messages.h"
#include "pubqeld/services/messageroute.h"
#include "pubqeld/services/nvo_word.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

using namespace docx;

namespace {

// Exercises nvo_word and uf_copytable against a real generated document. The fixture builds a
// template whose 17-row, 5-column table is bookmarked "award", with an empty "awardnew" bookmark
// after it. It also writes shell scripts that record the arguments they are started with. Each
// test sets the word processor or print command, opens the template through a wrapper, and then
// checks the table count, the document text, saved bookmarks, or the message boxes that ui::script
// recorded.
class WordWrapper : public TessalyTest
{
protected:
    QString path(const QString &name) const { return env->root() + QLatin1Char('/') + name; }

    // An awards template: the table to copy ("award") and where copies go.
    QString awardsTemplate() const
    {
        Builder b;
        const QString form = emptyTable(17, 5);
        // Finds the first "<w:p>" after the first "<w:tc>" and adds 5, its length, so the bookmark
        // opens inside the first cell's paragraph.
        const qsizetype at = form.indexOf(QStringLiteral("<w:p>"), form.indexOf(QStringLiteral("<w:tc>"))) + 5;
        // The "award" range ends in a new paragraph after the table; that paragraph also holds the
        // collapsed "awardnew" bookmark where copies go, and the closing "完成人" paragraph lets
        // tests see that copies land before it.
        b.body = p(QStringLiteral("已获奖励")) + form.left(at) + bmStart(1, QStringLiteral("award")) + form.mid(at)
                 + QStringLiteral("<w:p>") + bmEnd(1) + bmStart(2, QStringLiteral("awardnew")) + bmEnd(2)
                 + QStringLiteral("</w:p>") + p(QStringLiteral("完成人"));
        const QString file = path(QStringLiteral("BK3.DOC"));
        EXPECT_TRUE(b.write(file));
        return file;
    }

    // A script that writes its arguments to out, one a line.
    QString recorder(const QString &name, const QString &out, const QString &extra = {}) const
    {
        const QString script = path(name);
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The loop echoes each of "$@" on its own line into out; extra is appended as further
        // script lines.
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '%1'\n%2").arg(out, extra).toUtf8());
        f.close();
        // Owner execute permission lets the settings command start the script directly.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }

    // The recorder runs apart from the test, so this polls every 20 ms for up to 10 s until the
    // file ends in a newline, meaning the last echo finished; it returns an empty string on
    // timeout.
    static QString waitForFile(const QString &file)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly)) {
                const QByteArray text = f.readAll();
                if (text.endsWith('\n'))
                    return QString::fromUtf8(text);
            }
            QThread::msleep(20);
        }
        return {};
    }
};

TEST_F(WordWrapper, CopyTableMakesOneCopyFewerThanTheTablesTheRowsFill)
{
    const struct
    {
        int rows, copies;
    } cases[] = {{0, 0}, {1, 0}, {16, 0}, {17, 1}, {32, 1}, {33, 2}, {48, 2}, {49, 3}};
    const QString file = awardsTemplate();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        // A fresh wrapper reopens the template each case, and nothing is saved, so every case
        // starts from the single table.
        nvo_word w;
        ASSERT_TRUE(w.ib_connected);
        ASSERT_TRUE(w.WDOpenDoc(file, QString()));
        EXPECT_EQ(uf_copytable(c.rows, 16, QStringLiteral("award"), QStringLiteral("awardnew"), &w), 1);
        EXPECT_EQ(w.WDGetTableCount(), 1 + c.copies);
        // The copies stand right after the table, apart from each other.
        EXPECT_TRUE(w.session().document()->text().endsWith(QStringLiteral("\n完成人")));
        EXPECT_EQ(w.session().document()->modified(), c.copies > 0);
    }
}

TEST_F(WordWrapper, CopyTableRuntimeErrors)
{
    nvo_word w;
    ASSERT_TRUE(w.WDOpenDoc(awardsTemplate(), QString()));
    try {
        // A divisor of 0 raises DivideByZero before any table is copied, as the following table
        // count shows.
        uf_copytable(20, 0, QStringLiteral("award"), QStringLiteral("awardnew"), &w);
        FAIL() << "no division-by-zero error";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), int(RuntimeErrorCode::DivideByZero));
    }
    EXPECT_EQ(w.WDGetTableCount(), 1);
    // A null wrapper is found at its first use, which 16 rows never reach.
    EXPECT_EQ(uf_copytable(16, 16, QStringLiteral("award"), QStringLiteral("awardnew"), nullptr), 1);
    try {
        uf_copytable(17, 16, QStringLiteral("award"), QStringLiteral("awardnew"), nullptr);
        FAIL() << "no null-object error";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), int(RuntimeErrorCode::NullObjectReference));
    }
    // A quotient beyond a 16-bit integer counts as 0.
    EXPECT_EQ(uf_copytable(-32768, -1, QStringLiteral("award"), QStringLiteral("awardnew"), nullptr), 1);
}

TEST_F(WordWrapper, ShowingSavesAndHandsTheDocumentToTheWordProcessor)
{
    const QString out = path(QStringLiteral("shown.txt"));
    // The " --view" after the script path becomes its first argument, so the recorded text starts
    // with "--view" and then the document path.
    settings::setValue(settings::WordProcessorCommand,
                       recorder(QStringLiteral("writer.sh"), out) + QStringLiteral(" --view"));
    const QString file = awardsTemplate();
    {
        nvo_word w;
        ASSERT_TRUE(w.WDOpenDoc(file, QString()));
        ASSERT_TRUE(w.WDInsText2BK(QStringLiteral("awardnew"), QStringLiteral("已填写")));
        ASSERT_TRUE(w.WDGotoBK(QStringLiteral("award")));
        // Leaving the scope destroys the wrapper before the file is read back, and the bookmark
        // written above is then found in the saved file.
        ASSERT_TRUE(w.WDSetVisible(true));
    }
    EXPECT_EQ(waitForFile(out), QStringLiteral("--view\n") + file + QLatin1Char('\n'));
    EXPECT_TRUE(ui::script::boxes().isEmpty());
    auto saved = word::Document::open(file);
    EXPECT_EQ(saved->bookmarkText(QStringLiteral("awardnew")), QStringLiteral("已填写"));
}

TEST_F(WordWrapper, FailuresToShowPrintOrInsertAreToldInABox)
{
    // Sets the title expected on each failure box below.
    uf_setdwmessagetitle(QStringLiteral("Tessaly"));
    const QString file = awardsTemplate();
    // A program that does not exist makes starting the word processor fail, which gives the first
    // box.
    settings::setValue(settings::WordProcessorCommand, path(QStringLiteral("no-such-program")));
    nvo_word w;
    ASSERT_TRUE(w.WDOpenDoc(file, QString()));
    EXPECT_FALSE(w.WDSetVisible(true));

    // A refused document to insert is told, and the target stays as it was.
    Builder bad;
    bad.body = p(QStringLiteral("x"));
    // The last field marks the relationship as external, and the insert is refused with a box
    // mentioning "外部".
    bad.rels << Rel{QStringLiteral("rIdL"), kRel + QStringLiteral("image"), QStringLiteral("http://example.com/a.png"),
                    true};
    ASSERT_TRUE(bad.write(path(QStringLiteral("NRx.WRD"))));
    EXPECT_FALSE(w.WDInsFile2BK(QStringLiteral("awardnew"), path(QStringLiteral("NRx.WRD"))));

    settings::setValue(settings::PrintCommand, QStringLiteral("false"));
    // The print command "false" is never reached, because printing with no open document fails
    // first.
    nvo_word none; // nothing open: printing fails before any conversion
    EXPECT_FALSE(none.WDPrintDoc());

    const QList<ui::ShownBox> boxes = ui::script::boxes();
    // One box each for showing, inserting and printing, in the order of the calls.
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Tessaly"));
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("无法显示文档：\n无法启动文字处理程序")));
    EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("无法插入文档：\n")));
    EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("外部")));
    EXPECT_EQ(boxes[2].text, QStringLiteral("无法打印文档：\n没有打开的文档"));
    EXPECT_EQ(boxes[2].icon, ui::Icon::StopSign);
    // The calls whose failures the callers never read stay quiet.
    EXPECT_FALSE(w.WDInsText2BK(QStringLiteral("nowhere"), QStringLiteral("x")));
    EXPECT_EQ(ui::script::boxes().size(), 3);
}

} // namespace
