// The Word engine on real .docx files: bookmarks, the cell cursor, copies of
// bookmarked tables, inserted documents, protection and refused documents.

#include "platform/word/docxbuilder.h"
#include "support/fixture.h"

#include "platform/word/document.h"
#include "platform/word/protection.h"
#include "platform/word/session.h"

#include <QFile>
#include <QHash>
#include <zip.h>

using namespace docx;

namespace {

// Each test builds .docx files under the environment root with a Builder and drives the shared
// session through its WD calls. Results are checked on a fresh word::Document read back from disk,
// or on the session's live document where nothing is saved.
class WordEngine : public TessalyTest
{
protected:
    // Joins the name to env->root() with a slash: a root of /tmp/r and "bk.docx" give
    // "/tmp/r/bk.docx".
    QString path(const QString &name) const { return env->root() + QLatin1Char('/') + name; }

    // A failed write is only an EXPECT failure, so the test carries on and then fails at the open
    // of the returned path.
    QString make(const QString &name, const Builder &b) const
    {
        const QString p = path(name);
        EXPECT_TRUE(b.write(p));
        return p;
    }

    // Opens the file again from disk, so the checks see only what was saved and none of the
    // session's in-memory state.
    static std::unique_ptr<word::Document> reopen(const QString &p) { return word::Document::open(p); }

    // Names of the body's top-level blocks: "p" or "tbl", in order.
    static QStringList blocks(const word::Document &d)
    {
        QStringList out;
        // Reads the main part's w:body. Section properties and marker nodes are skipped, so only
        // paragraphs and tables are listed.
        const pugi::xml_node body = d.package().xml(d.package().mainPart())->document_element().child("w:body");
        for (pugi::xml_node n : body.children())
            if (n.type() == pugi::node_element && std::strcmp(n.name(), "w:sectPr") != 0 && !word::xml::isMarker(n))
                out << QString::fromUtf8(n.name()).mid(2);
        return out;
    }

    // One session per test. Tests that need a second, independent opening of a saved file make
    // their own word::Session.
    word::Session s;
};

// ---- bookmarks ----------------------------------------------------------------

TEST_F(WordEngine, BookmarkTextReplacesTheRangeKeepsTheBookmarkAndItsFormatting)
{
    // chopped(6) cuts the closing "</w:p>" off the first paragraph, so "year" sits in the same
    // paragraph as 年度：. "point" is an empty bookmark before 尾. "span" starts at 甲, crosses the 乙
    // paragraph and ends inside the third paragraph before 丁.
    Builder b;
    b.body = p(QStringLiteral("年度：")).chopped(6) + bmStart(1, QStringLiteral("year"))
             + run(QStringLiteral("YYYY"), QStringLiteral("<w:rPr><w:b/></w:rPr>")) + bmEnd(1)
             + QStringLiteral("</w:p>") + QStringLiteral("<w:p>") + bmStart(2, QStringLiteral("point")) + bmEnd(2)
             + run(QStringLiteral("尾")) + QStringLiteral("</w:p>") + p(QStringLiteral("前")) + QStringLiteral("<w:p>")
             + bmStart(3, QStringLiteral("span")) + run(QStringLiteral("甲")) + QStringLiteral("</w:p>")
             + p(QStringLiteral("乙")) + QStringLiteral("<w:p>") + run(QStringLiteral("丙")) + bmEnd(3)
             + run(QStringLiteral("丁")) + QStringLiteral("</w:p>");
    const QString doc = make(QStringLiteral("bk.docx"), b);

    ASSERT_TRUE(s.WDOpenDoc(doc, QString()));
    EXPECT_TRUE(s.WDInsText2BK(QStringLiteral("YEAR"), QStringLiteral("2024"))); // names ignore case
    EXPECT_TRUE(s.WDInsText2BK(QStringLiteral("point"), QStringLiteral("<a & b>\"'")));
    // Both "\r\n" and a bare "\n" count as one paragraph break: span reads back as three lines,
    // not four.
    EXPECT_TRUE(s.WDInsText2BK(QStringLiteral("span"), QStringLiteral("一\r\n二\n三")));
    // An unknown bookmark returns false and names itself in lastError.
    EXPECT_FALSE(s.WDInsText2BK(QStringLiteral("missing"), QStringLiteral("x")));
    EXPECT_TRUE(s.lastError().contains(QStringLiteral("missing")));
    // Exiting with true saves, so reopen below sees the written file.
    ASSERT_TRUE(s.WDExitWord(true));

    auto d = reopen(doc);
    // Paragraphs join with \n. The span's three paragraphs became the replacement's three lines,
    // and 丁, which lay after the bookmark's end, stays on the last one.
    EXPECT_EQ(d->text(), QStringLiteral("年度：2024\n<a & b>\"'尾\n前\n一\n二\n三丁"));
    EXPECT_EQ(d->bookmarkText(QStringLiteral("year")), QStringLiteral("2024"));
    EXPECT_EQ(d->bookmarkText(QStringLiteral("span")), QStringLiteral("一\n二\n三"));
    // The template's bold placeholder gave the text its formatting.
    const QByteArray xml = d->package().bytes(QStringLiteral("word/document.xml"));
    // The replacement run carries the rPr of the placeholder run it replaced, here bold, and keeps
    // its spaces with xml:space.
    EXPECT_TRUE(xml.contains("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">2024</w:t></w:r>"));
    // The special characters are escaped in the saved XML, while text() returns them unescaped.
    EXPECT_TRUE(xml.contains("&lt;a &amp; b&gt;"));
    // Writing again replaces, it does not add.
    word::Session again;
    ASSERT_TRUE(again.WDOpenDoc(doc, QString()));
    // Empty text leaves the bookmark in place but empty, so bookmarkText returns an empty string.
    EXPECT_TRUE(again.WDInsText2BK(QStringLiteral("year"), QString()));
    EXPECT_TRUE(again.WDInsText2BK(QStringLiteral("span"), QStringLiteral("x")));
    EXPECT_EQ(again.document()->bookmarkText(QStringLiteral("year")), QString());
    // The span's three lines collapse back to one paragraph holding x, still followed by 丁.
    EXPECT_EQ(again.document()->text(), QStringLiteral("年度：\n<a & b>\"'尾\n前\nx丁"));
}

TEST_F(WordEngine, BookmarkAroundATableIsReplacedAsAWhole)
{
    Builder b;
    // The bookmark starts in an empty paragraph above the 2 by 2 table and ends in the paragraph
    // below it, so the whole table lies inside the range.
    b.body = p(QStringLiteral("上")) + QStringLiteral("<w:p>") + bmStart(5, QStringLiteral("del_experts"))
             + QStringLiteral("</w:p>") + table(2, 2, [](int r, int c) { return QStringLiteral("%1%2").arg(r).arg(c); })
             + QStringLiteral("<w:p>") + bmEnd(5) + run(QStringLiteral("下")) + QStringLiteral("</w:p>");
    ASSERT_TRUE(s.WDOpenDoc(make(QStringLiteral("t.docx"), b), QString()));
    // The cursor is placed in the table that the replacement removes.
    ASSERT_TRUE(s.WDGotoCell(1, 2));
    ASSERT_TRUE(s.WDInsText2BK(QStringLiteral("del_experts"), QStringLiteral("七")));
    EXPECT_EQ(s.document()->tableCount(), 0);
    // The cursor's cell went with its table: moving on fails, it does not crash.
    EXPECT_FALSE(s.WDInsText2NextCell(1, QStringLiteral("x")));
    EXPECT_FALSE(s.WDTypeText(QStringLiteral("x")));
    // The start paragraph receives 七 and joins the end paragraph, whose 下 follows it on the same
    // line.
    EXPECT_EQ(s.document()->text(), QStringLiteral("上\n七下"));
}

TEST_F(WordEngine, CellCursorCarriesOnAfterWritesElsewhere)
{
    // Writes at bookmarks and pastes between the steps change the body: the
    // cursor's cell is then looked for again, found, and the steps go on.
    Builder b;
    // The year bookmark comes first, then a 2 by 2 table, an empty paragraph, a 2 by 3 table and
    // the end bookmark.
    b.body = QStringLiteral("<w:p>") + bmStart(1, QStringLiteral("year")) + bmEnd(1) + QStringLiteral("</w:p>")
             + emptyTable(2, 2) + p(QString()) + emptyTable(2, 3) + QStringLiteral("<w:p>")
             + bmStart(2, QStringLiteral("end")) + bmEnd(2) + QStringLiteral("</w:p>");
    ASSERT_TRUE(s.WDOpenDoc(make(QStringLiteral("steps.docx"), b), QString()));
    ASSERT_TRUE(s.WDGotoCell(2, 1));
    // Table 2, cell 1 plus one step gives cell 2.
    ASSERT_TRUE(s.WDInsText2NextCell(1, QStringLiteral("一")));
    // Two lines add a paragraph above both tables, moving every node after it while the cursor
    // still points into table 2.
    ASSERT_TRUE(s.WDInsText2BK(QStringLiteral("year"), QStringLiteral("2024\n第二行")));
    ASSERT_TRUE(s.WDInsText2NextCell(1, QStringLiteral("二")));
    // The copy of table 1 is pasted at "end", after the cursor's table, so it becomes table 3.
    ASSERT_TRUE(s.WDCopyTable(1));
    ASSERT_TRUE(s.WDPaste2BK(QStringLiteral("end")));
    // Cell 3 plus two steps gives cell 5 of the 2 by 3 table.
    ASSERT_TRUE(s.WDInsText2NextCell(2, QStringLiteral("三")));
    // WDTypeText appends to the cell the cursor is in, turning 三 into 三续.
    ASSERT_TRUE(s.WDTypeText(QStringLiteral("续")));
    EXPECT_EQ(s.WDGetTableCount(), 3);
    EXPECT_EQ(s.document()->cellText(2, 2), QStringLiteral("一"));
    EXPECT_EQ(s.document()->cellText(2, 3), QStringLiteral("二"));
    EXPECT_EQ(s.document()->cellText(2, 5), QStringLiteral("三续"));
}

TEST_F(WordEngine, TableNumbersFollowATablePastedBeforeThem)
{
    // The session keeps the tables and the cursor's cells between writes: a
    // paste in front of the cursor's table must renumber what comes after.
    Builder b;
    // A 1 by 2 table of 甲, the "mid" bookmark, then a 1 by 2 table of 乙.
    b.body = table(1, 2, [](int, int c) { return QStringLiteral("甲%1").arg(c); }) + QStringLiteral("<w:p>")
             + bmStart(1, QStringLiteral("mid")) + bmEnd(1) + QStringLiteral("</w:p>")
             + table(1, 2, [](int, int c) { return QStringLiteral("乙%1").arg(c); });
    ASSERT_TRUE(s.WDOpenDoc(make(QStringLiteral("renumber.docx"), b), QString()));
    // Writing a cell by number also moves the cursor there, which is table 2, cell 1.
    ASSERT_TRUE(s.WDInsText2Cell(2, 1, QStringLiteral("乙一")));
    ASSERT_TRUE(s.WDCopyTable(1));
    // The copy of table 1 goes in front of the cursor's table, which becomes table 3.
    ASSERT_TRUE(s.WDPaste2BK(QStringLiteral("mid")));
    ASSERT_TRUE(s.WDInsText2NextCell(1, QStringLiteral("乙二"))); // the cursor stayed in its table
    ASSERT_TRUE(s.WDInsText2Cell(2, 2, QStringLiteral("复制")));  // table 2 is now the copy
    // Only three tables exist, so table 4 is refused.
    EXPECT_FALSE(s.WDGotoCell(4, 1));
    ASSERT_TRUE(s.WDGotoCell(3, 1));
    // Cell 1 of a one-row, two-cell table plus two steps gives cell 3, so a second row is added.
    ASSERT_TRUE(s.WDInsText2NextCell(2, QStringLiteral("新行"))); // grows the last table by a row
    // Cell 4 is the second cell of the row added just above.
    ASSERT_TRUE(s.WDInsText2Cell(3, 4, QStringLiteral("末")));
    const word::Document *d = s.document();
    EXPECT_EQ(s.WDGetTableCount(), 3);
    // The first two tables have two cells each. Their unused slots stay empty and are never
    // compared, because the loop stops at c == 2 for them.
    const QString expected[3][4] = {
        {QStringLiteral("甲1"), QStringLiteral("甲2")},
        {QStringLiteral("甲1"), QStringLiteral("复制")},
        {QStringLiteral("乙一"), QStringLiteral("乙二"), QStringLiteral("新行"), QStringLiteral("末")}};
    for (int t = 1; t <= 3; ++t)
        for (int c = 1; c <= (t == 3 ? 4 : 2); ++c)
            EXPECT_EQ(d->cellText(t, c), expected[t - 1][c - 1]) << t << "," << c;
}

// A bookmark that spans exactly one table (its end after the last row, where
// Word puts it) takes that table and nothing after it.
TEST_F(WordEngine, BookmarkSpanningExactlyATableLeavesWhatFollows)
{
    // Cells read 甲 followed by row and column, e.g. 甲12 for row 1, column 2.
    const QString first = table(2, 2, [](int r, int c) { return QStringLiteral("甲%1%2").arg(r).arg(c); });
    const QString second = table(1, 2, [](int, int c) { return QStringLiteral("乙%1").arg(c); });
    auto spanned = [](QString t, int id, const QString &name) {
        // The search for "<w:p>" starts at the first "<w:tc>", so the start lands inside cell 1.
        // Adding 5, the length of "<w:p>", puts it just after the tag.
        const qsizetype at = t.indexOf(QStringLiteral("<w:p>"), t.indexOf(QStringLiteral("<w:tc>"))) + 5;
        t.insert(at, bmStart(id, name));
        // Moves the end between the last row and the table's close, where Word puts it.
        return t.replace(QStringLiteral("</w:tr></w:tbl>"),
                         QStringLiteral("</w:tr>") + bmEnd(id) + QStringLiteral("</w:tbl>"));
    };
    Builder b;
    b.body = p(QStringLiteral("前")) + spanned(first, 1, QStringLiteral("award")) + p(QStringLiteral("中"))
             + spanned(second, 2, QStringLiteral("award_null")) + p(QStringLiteral("后"));
    ASSERT_TRUE(s.WDOpenDoc(make(QStringLiteral("t.docx"), b), QString()));
    // Empty text on "award" removes only the first table. The 中 paragraph and the second table,
    // with its own bookmark, stay.
    ASSERT_TRUE(s.WDInsText2BK(QStringLiteral("award"), QString()));
    EXPECT_EQ(s.document()->tableCount(), 1);
    EXPECT_EQ(s.document()->cellText(1, 1), QStringLiteral("乙1"));
    EXPECT_TRUE(s.document()->hasBookmark(QStringLiteral("award_null")));
    ASSERT_TRUE(s.WDInsText2BK(QStringLiteral("award_null"), QString()));
    EXPECT_EQ(s.document()->tableCount(), 0);
    // Each removed table leaves an empty paragraph, hence the doubled \n between 前, 中 and 后.
    EXPECT_EQ(s.document()->text(), QStringLiteral("前\n\n中\n\n后"));
}

// ---- tables and the cell cursor ----------------------------------------------

TEST_F(WordEngine, CellCursorCountsTablesAndCellsAndGrowsTheTable)
{
    // Table 1 holds a nested table and a merged cell; table 3 is the one the
    // cursor walks off.
    const QString nested = table(1, 1, [](int, int) { return QStringLiteral("内"); });
    Builder b;
    // Table 1's first cell spans two columns and starts a vertical merge, and row 2 continues it.
    // Row 3 holds a nested table beside B. Table 3 is one row of four cells, with 标签 in odd cells,
    // empty even cells, and FangSong at size 21.
    b.body = p(QStringLiteral("封面"))
             + QStringLiteral("<w:tbl><w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid>"
                              "<w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/><w:vMerge w:val=\"restart\"/></w:tcPr>")
             + p(QStringLiteral("A"))
             + QStringLiteral("</w:tc></w:tr><w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/><w:vMerge/></w:tcPr>")
             + p(QString()) + QStringLiteral("</w:tc></w:tr><w:tr><w:tc>") + nested + p(QString())
             + QStringLiteral("</w:tc><w:tc>") + p(QStringLiteral("B")) + QStringLiteral("</w:tc></w:tr></w:tbl>")
             + p(QString()) + table(2, 2, [](int r, int c) { return QStringLiteral("t2-%1%2").arg(r).arg(c); })
             + p(QString())
             + table(
                 1, 4, [](int, int c) { return c % 2 ? QStringLiteral("标签") : QString(); },
                 QStringLiteral("<w:rFonts w:eastAsia=\"FangSong\"/><w:sz w:val=\"21\"/>"));
    const QString doc = make(QStringLiteral("cells.docx"), b);
    ASSERT_TRUE(s.WDOpenDoc(doc, QString()));
    EXPECT_EQ(s.WDGetTableCount(), 3);
    EXPECT_EQ(s.document()->cellText(1, 1), QStringLiteral("A"));
    EXPECT_EQ(s.document()->cellText(1, 3), QStringLiteral("B")); // continuation skipped, nested not counted
    // Cell 3 of the 2 by 2 table is row 2, column 1.
    EXPECT_EQ(s.document()->cellText(2, 3), QStringLiteral("t2-21"));

    // Right after opening no cell is selected, so a relative step has nothing to start from.
    EXPECT_FALSE(s.WDInsText2NextCell(1, QStringLiteral("x"))); // no cell yet
    EXPECT_FALSE(s.WDGotoCell(4, 1));
    // Table 3 has four cells. GotoCell does not grow a table, so cell 5 is refused.
    EXPECT_FALSE(s.WDGotoCell(3, 5));

    struct Step
    {
        int step;
        QString text;
    };
    // From cell 1 the steps go to 2, 4, 6, 7 and 10. Cell 6 is past the four cells, so rows are
    // added as the walk goes.
    ASSERT_TRUE(s.WDGotoCell(3, 1));
    const Step steps[] = {{1, QStringLiteral("值1")},
                          {2, QStringLiteral("值2")},
                          {2, QString()},
                          {1, QStringLiteral("值3")},
                          {3, QStringLiteral("值4")}};
    for (const Step &st : steps)
        ASSERT_TRUE(s.WDInsText2NextCell(st.step, st.text)) << qPrintable(s.lastError());
    // The text is appended to cell 10, where the last step left the cursor.
    EXPECT_TRUE(s.WDTypeText(QStringLiteral("续")));
    ASSERT_TRUE(s.WDGotoCell(2, 4));
    // A step of 0 writes in the current cell, table 2 cell 4, replacing its text.
    EXPECT_TRUE(s.WDInsText2NextCell(0, QStringLiteral("改")));
    ASSERT_TRUE(s.WDExitWord(true));

    auto d = reopen(doc);
    // 1 + 1 + 2 + 2 + 1 + 3 = cell 10: the one-row table grew to three rows.
    EXPECT_EQ(d->cellText(3, 2), QStringLiteral("值1"));
    EXPECT_EQ(d->cellText(3, 4), QStringLiteral("值2"));
    EXPECT_EQ(d->cellText(3, 6), QString());
    EXPECT_EQ(d->cellText(3, 7), QStringLiteral("值3"));
    EXPECT_EQ(d->cellText(3, 10), QStringLiteral("值4续"));
    // Reaching cell 10 in rows of four needs three rows, 12 cells in all.
    EXPECT_EQ(int(word::Document::cells(d->table(3)).size()), 12);
    // Cell 5 lies in an added row and was skipped over by the step of 2 from cell 4.
    EXPECT_EQ(d->cellText(3, 5), QString()); // added rows come empty
    EXPECT_EQ(d->cellText(2, 4), QStringLiteral("改"));
    EXPECT_EQ(d->cellText(2, 3), QStringLiteral("t2-21"));
    // Written cells keep the template cell's font and size.
    const QByteArray xml = d->package().bytes(QStringLiteral("word/document.xml"));
    // The written run copied the template cell's eastAsia font and size.
    EXPECT_TRUE(xml.contains(
        "<w:rPr><w:rFonts w:eastAsia=\"FangSong\"/><w:sz w:val=\"21\"/></w:rPr><w:t xml:space=\"preserve\">值1"));
}

// ---- copies of bookmarked tables -----------------------------------------------

TEST_F(WordEngine, ThreePastedCopiesAreSeparateTablesInOrder)
{
    // Word puts the end of a bookmark around a table after the last row; other
    // writers put it in the last cell or at the start of the next paragraph.
    const QString form =
        table(2, 2, [](int r, int c) { return (r == 1 && c == 1) ? QStringLiteral("姓名") : QString(); });
    // The position just after the first cell's opening "<w:p>", the same place spanned() uses.
    const qsizetype at = form.indexOf(QStringLiteral("<w:p>"), form.indexOf(QStringLiteral("<w:tc>"))) + 5;
    const QString startInFirstCell = form.left(at) + bmStart(7, QStringLiteral("ry_wcry")) + form.mid(at);
    struct Case
    {
        const char *name;
        QString tableAndEnd;
    };
    // The three shapes of ry_wcry are: start in the first cell with the end after the last row;
    // start in the first cell with the end in the next paragraph; start in a paragraph before the
    // table with the end after it.
    const Case cases[] = {
        {"end after last row", QString(startInFirstCell)
                                   .replace(QStringLiteral("</w:tr></w:tbl>"),
                                            QStringLiteral("</w:tr>") + bmEnd(7) + QStringLiteral("</w:tbl>"))},
        {"end in next paragraph", startInFirstCell + QStringLiteral("<w:p>") + bmEnd(7) + QStringLiteral("</w:p>")},
        {"start before table", QStringLiteral("<w:p>") + run(QStringLiteral("表前"))
                                   + bmStart(7, QStringLiteral("ry_wcry")) + QStringLiteral("</w:p>") + form
                                   + QStringLiteral("<w:p>") + bmEnd(7) + QStringLiteral("</w:p>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Builder b;
        // A cover paragraph, the bookmarked form, a paragraph with the empty ry_new, and a
        // trailing 1 by 1 table that must stay last.
        b.body = p(QStringLiteral("封面")) + c.tableAndEnd + QStringLiteral("<w:p>")
                 + bmStart(8, QStringLiteral("ry_new")) + bmEnd(8) + QStringLiteral("</w:p>")
                 + table(1, 1, [](int, int) { return QStringLiteral("后表"); });
        const QString doc = make(QStringLiteral("forms.docx"), b);
        word::Session w;
        ASSERT_TRUE(w.WDOpenDoc(doc, QString()));
        // Each copy goes in front of ry_new. Three cycles leave the original plus three copies as
        // tables 1 to 4, and 后表 as table 5.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(w.WDCopyBK(QStringLiteral("ry_wcry")));
            ASSERT_TRUE(w.WDPaste2BK(QStringLiteral("ry_new"))) << qPrintable(w.lastError());
        }
        // Fill the four forms through the table numbers, as the generators do.
        for (int t = 1; t <= 4; ++t) {
            // Cell 1 plus one step fills cell 2 of each form by table number.
            ASSERT_TRUE(w.WDGotoCell(t, 1));
            ASSERT_TRUE(w.WDInsText2NextCell(1, QStringLiteral("第%1人").arg(t)));
        }
        ASSERT_TRUE(w.WDExitWord(true));
        auto d = reopen(doc);
        ASSERT_EQ(d->tableCount(), 5);
        for (int t = 1; t <= 4; ++t) {
            EXPECT_EQ(d->cellText(t, 1), QStringLiteral("姓名"));
            EXPECT_EQ(d->cellText(t, 2), QStringLiteral("第%1人").arg(t));
        }
        EXPECT_EQ(d->cellText(5, 1), QStringLiteral("后表"));
        // No two tables may stand next to each other: each pasted copy must be followed by a
        // paragraph.
        const QStringList order = blocks(*d);
        for (int i = 1; i < order.size(); ++i)
            EXPECT_FALSE(order[i] == QLatin1String("tbl") && order[i - 1] == QLatin1String("tbl"))
                << qPrintable(order.join(' '));
        // Each bookmark stands once: the copies carry none.
        EXPECT_EQ(d->bookmarkNames(), (QStringList{QStringLiteral("ry_wcry"), QStringLiteral("ry_new")}));
        // The paste bookmark is still after the last copy.
        word::Session more;
        // A fresh session on the saved file finds ry_new and writes at it.
        ASSERT_TRUE(more.WDOpenDoc(doc, QString()));
        ASSERT_TRUE(more.WDInsText2BK(QStringLiteral("ry_new"), QStringLiteral("标记")));
        EXPECT_TRUE(more.document()->text().contains(QStringLiteral("第4人\n\n\n标记\n后表")))
            << qPrintable(more.document()->text());
    }
}

TEST_F(WordEngine, InlineCopyPastesRunsBeforeThePasteBookmark)
{
    Builder b;
    // src wraps only the italic run 乙 inside a paragraph. dst is an empty bookmark between 丙 and 丁
    // in the next paragraph.
    b.body = QStringLiteral("<w:p>") + run(QStringLiteral("甲")) + bmStart(1, QStringLiteral("src"))
             + run(QStringLiteral("乙"), QStringLiteral("<w:rPr><w:i/></w:rPr>")) + bmEnd(1) + QStringLiteral("</w:p>")
             + QStringLiteral("<w:p>") + run(QStringLiteral("丙")) + bmStart(2, QStringLiteral("dst")) + bmEnd(2)
             + run(QStringLiteral("丁")) + QStringLiteral("</w:p>");
    ASSERT_TRUE(s.WDOpenDoc(make(QStringLiteral("inline.docx"), b), QString()));
    // Pasting with nothing copied fails.
    EXPECT_FALSE(s.WDPaste2BK(QStringLiteral("dst"))); // nothing copied yet
    ASSERT_TRUE(s.WDCopyBK(QStringLiteral("src")));
    ASSERT_TRUE(s.WDPaste2BK(QStringLiteral("dst")));
    // Each paste inserts before the bookmark, so two pastes give 丙乙乙丁. The source paragraph stays
    // 甲乙.
    ASSERT_TRUE(s.WDPaste2BK(QStringLiteral("dst")));
    EXPECT_EQ(s.document()->text(), QStringLiteral("甲乙\n丙乙乙丁"));
}

TEST_F(WordEngine, TheEntryPointsNoCallerUsesYetWork)
{
    Builder b;
    b.body = table(1, 2, [](int, int c) { return QStringLiteral("c%1").arg(c); }) + QStringLiteral("<w:p>")
             + bmStart(1, QStringLiteral("pic")) + bmEnd(1) + QStringLiteral("</w:p>");
    const QString doc = make(QStringLiteral("misc.docx"), b);
    QFile image(path(QStringLiteral("logo.png")));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    // A 200 by 100 PNG from png(), later compared byte for byte with the stored media part.
    image.write(png(200, 100));
    image.close();

    ASSERT_TRUE(s.WDOpenDoc(doc, QString()));
    // Like the text calls, the bookmark lookup ignores case: "PIC" finds "pic".
    EXPECT_TRUE(s.WDbookMark(QStringLiteral("PIC")));
    EXPECT_FALSE(s.WDbookMark(QStringLiteral("none")));
    EXPECT_TRUE(s.WDInsText2Cell(1, 2, QStringLiteral("新")));
    ASSERT_TRUE(s.WDCopyTable(1));
    // The pasted copy of table 1 already carries 新, so table 2 reads 新 in cell 2.
    ASSERT_TRUE(s.WDPaste2BK(QStringLiteral("pic")));
    ASSERT_TRUE(s.WDInsPic(QStringLiteral("pic"), image.fileName()));
    ASSERT_TRUE(s.WDGotoTable(2));
    // A picture goes in at the bookmark and another in table 2, which the blip count of 2 checks
    // below.
    ASSERT_TRUE(s.AddPicture(image.fileName()));
    // The .docx path is not an image, so it is refused.
    EXPECT_FALSE(s.WDInsPic(QStringLiteral("pic"), doc)); // not a picture
    ASSERT_TRUE(s.WDProtectDoc(QStringLiteral("pw")));
    // WDCloseDoc(true) saves, including the protection set just before.
    ASSERT_TRUE(s.WDCloseDoc(true));

    auto d = reopen(doc);
    EXPECT_EQ(d->tableCount(), 2);
    EXPECT_EQ(d->cellText(2, 2), QStringLiteral("新"));
    EXPECT_TRUE(d->checkPassword(QStringLiteral("pw")));
    const QByteArray xml = d->package().bytes(d->package().mainPart());
    EXPECT_EQ(xml.count("<a:blip r:embed="), 2);
    // The first picture takes image1.png. The second, with the same name, is stored as
    // image1_2.png.
    EXPECT_EQ(d->package().bytes(QStringLiteral("word/media/image1.png")), png(200, 100));
    EXPECT_EQ(d->package().contentType(QStringLiteral("word/media/image1_2.png")), QStringLiteral("image/png"));
}

// ---- inserting a whole document ---------------------------------------------------

TEST_F(WordEngine, InsertedDocumentBringsPicturesListsStylesAndNotes)
{
    Builder src;
    // The source's Body style is named 项目正文 and is based on Normal. The target has a Body id under
    // another name, 推荐书正文, so the ids clash.
    src.styles = basicStyles(QStringLiteral(
        "<w:style w:type=\"paragraph\" w:styleId=\"Body\"><w:name w:val=\"项目正文\"/><w:basedOn w:val=\"Normal\"/>"
        "<w:rPr><w:color w:val=\"0000FF\"/></w:rPr></w:style>"));
    src.numbering = decimalList(0, 1);
    // The separator notes use ids -1 and 0. The real note is id 1, referenced from the body below.
    src.footnotes =
        QStringLiteral("<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
                       "<w:footnote w:type=\"continuationSeparator\" "
                       "w:id=\"0\"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:footnote>"
                       "<w:footnote w:id=\"1\"><w:p><w:r><w:t>脚注内容</w:t></w:r></w:p></w:footnote>");
    src.parts << Part{QStringLiteral("word/media/image1.png"), png(), QString()};
    src.rels << Rel{QStringLiteral("rIdImg"), kRel + QStringLiteral("image"), QStringLiteral("media/image1.png")};
    // The body holds a Heading1 paragraph, a Body paragraph, two list items, a picture, a
    // paragraph with a footnote reference and its own NR bookmark, and a table.
    src.body = p(QStringLiteral("项目详细内容"), QStringLiteral("<w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>"))
               + p(QStringLiteral("正文段落"), QStringLiteral("<w:pPr><w:pStyle w:val=\"Body\"/></w:pPr>"))
               + listItem(QStringLiteral("第一条"), 1) + listItem(QStringLiteral("第二条"), 1)
               + picture(QStringLiteral("rIdImg"), 1)
               + QStringLiteral("<w:p><w:r><w:t>见注</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r>")
               + bmStart(0, QStringLiteral("NR")) + bmEnd(0) + QStringLiteral("</w:p>")
               + table(1, 2, [](int, int c) { return QStringLiteral("源表%1").arg(c); });
    const QString source = make(QStringLiteral("NRproj.WRD"), src);

    Builder dst;
    // Target style ids are "a" for Normal and "1" for heading 1. The source's style references
    // must be mapped onto these.
    dst.styles = QStringLiteral(
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"a\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"1\"><w:name w:val=\"heading 1\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Body\"><w:name w:val=\"推荐书正文\"/></w:style>");
    dst.numbering = decimalList(0, 1, QStringLiteral("11112222"));
    // The target has its own image1.png, a blue 10 by 10 picture, so the source picture's part
    // name is taken.
    dst.parts << Part{QStringLiteral("word/media/image1.png"), png(10, 10, Qt::blue), QString()};
    dst.rels << Rel{QStringLiteral("rIdOwn"), kRel + QStringLiteral("image"), QStringLiteral("media/image1.png")};
    // The target also has a list item and a picture of its own. NR sits between 四、 and 完.
    dst.body = listItem(QStringLiteral("推荐书条目"), 1) + picture(QStringLiteral("rIdOwn"), 1)
               + QStringLiteral("<w:p>") + run(QStringLiteral("四、")) + bmStart(3, QStringLiteral("NR")) + bmEnd(3)
               + run(QStringLiteral("完")) + QStringLiteral("</w:p>");
    const QString target = make(QStringLiteral("BK2.DOC"), dst);

    ASSERT_TRUE(s.WDOpenDoc(target, QString()));
    ASSERT_TRUE(s.WDInsFile2BK(QStringLiteral("NR"), source)) << qPrintable(s.lastError());
    ASSERT_TRUE(s.WDExitWord(true));

    auto d = reopen(target);
    // The source's body lands after 四、, and 完 moves to its own line at the end. The empty lines
    // are the two picture paragraphs.
    EXPECT_EQ(d->text(),
              QStringLiteral("推荐书条目\n\n四、\n项目详细内容\n正文段落\n第一条\n第二条\n\n见注\n源表1\n源表2\n完"));
    const word::Package &pkg = d->package();
    const pugi::xml_node body = pkg.xml(pkg.mainPart())->document_element().child("w:body");

    // The picture: a new part, related from the document, with its own id.
    QStringList embeds, docPrIds;
    // nextInOrder walks the body depth first, bounded by body, collecting blip relationship ids
    // and drawing ids in document order.
    for (pugi::xml_node n = body; n; n = word::xml::nextInOrder(n, body)) {
        if (word::xml::is(n, "a:blip"))
            embeds << QString::fromUtf8(n.attribute("r:embed").value());
        if (word::xml::is(n, "wp:docPr"))
            docPrIds << QString::fromUtf8(n.attribute("id").value());
    }
    ASSERT_EQ(embeds.size(), 2);
    // The two pictures need different relationship ids and different drawing ids, so the inserted
    // one cannot collide with the target's.
    EXPECT_NE(embeds[0], embeds[1]);
    EXPECT_EQ(docPrIds.size(), 2);
    EXPECT_NE(docPrIds[0], docPrIds[1]);
    QString insertedImage;
    for (const word::Relationship &r : pkg.relationships(pkg.mainPart()))
        if (r.id == embeds[1])
            insertedImage = word::Package::resolve(pkg.mainPart(), r.target);
    // image1.png was taken, so the inserted picture is stored under image1_2.png with the source's
    // bytes.
    EXPECT_EQ(insertedImage, QStringLiteral("word/media/image1_2.png"));
    EXPECT_EQ(pkg.bytes(insertedImage), png());
    EXPECT_EQ(pkg.bytes(QStringLiteral("word/media/image1.png")), png(10, 10, Qt::blue));

    // The list keeps a numbering of its own, separate from the target's list.
    const pugi::xml_node numbering = pkg.xml(QStringLiteral("word/numbering.xml"))->document_element();
    QStringList numIds;
    for (pugi::xml_node n = body; n; n = word::xml::nextInOrder(n, body))
        if (word::xml::is(n, "w:numId"))
            numIds << QString::fromUtf8(n.attribute("w:val").value());
    // Three list items: the target's own uses numId 1, and the two inserted items share one new
    // numId.
    ASSERT_EQ(numIds.size(), 3);
    EXPECT_EQ(numIds[0], QStringLiteral("1"));
    EXPECT_NE(numIds[1], QStringLiteral("1"));
    EXPECT_EQ(numIds[1], numIds[2]);
    // The new num must point to a new abstractNum, not the target's 0, that still describes a
    // decimal list.
    pugi::xml_node num = numbering.find_child_by_attribute("w:num", "w:numId", numIds[1].toUtf8().constData());
    ASSERT_TRUE(num);
    const QByteArray abs = num.child("w:abstractNumId").attribute("w:val").value();
    EXPECT_NE(abs, QByteArray("0"));
    pugi::xml_node absNode = numbering.find_child_by_attribute("w:abstractNum", "w:abstractNumId", abs.constData());
    ASSERT_TRUE(absNode);
    EXPECT_STREQ(absNode.child("w:lvl").child("w:numFmt").attribute("w:val").value(), "decimal");
    // Every abstractNum comes before the first num.
    bool seenNum = false;
    // Once any num has been seen, no abstractNum may follow. The check relies on seenNum staying
    // true.
    for (pugi::xml_node c : numbering.children()) {
        seenNum = seenNum || word::xml::is(c, "w:num");
        EXPECT_FALSE(seenNum && word::xml::is(c, "w:abstractNum"));
    }

    // Styles: "heading 1" is the target's own; the project's body style came
    // along under a free id.
    QStringList styleIds;
    for (pugi::xml_node n = body; n; n = word::xml::nextInOrder(n, body))
        if (word::xml::is(n, "w:pStyle"))
            styleIds << QString::fromUtf8(n.attribute("w:val").value());
    // The source's Heading1 maps to the target's id 1, whose name is heading 1. The clashing Body
    // arrives as Body_2.
    EXPECT_EQ(styleIds, (QStringList{QStringLiteral("1"), QStringLiteral("Body_2")}));
    const pugi::xml_node styles = pkg.xml(QStringLiteral("word/styles.xml"))->document_element();
    pugi::xml_node body2 = styles.find_child_by_attribute("w:style", "w:styleId", "Body_2");
    ASSERT_TRUE(body2);
    EXPECT_STREQ(body2.child("w:name").attribute("w:val").value(), "项目正文");
    // basedOn Normal was rewritten to the target's Normal id, a.
    EXPECT_STREQ(body2.child("w:basedOn").attribute("w:val").value(), "a");

    // The footnote came along and the reference points at it.
    const QString notes = pkg.related(pkg.mainPart(), QStringLiteral("footnotes"));
    ASSERT_FALSE(notes.isEmpty());
    pugi::xml_node ref = body.find_node([](pugi::xml_node n) { return word::xml::is(n, "w:footnoteReference"); });
    pugi::xml_node note =
        pkg.xml(notes)->document_element().find_child_by_attribute("w:footnote", "w:id", ref.attribute("w:id").value());
    EXPECT_EQ(word::xml::textOf(note), QStringLiteral("脚注内容"));
    // The target's bookmark NR is the only one of that name.
    EXPECT_EQ(d->bookmarkNames().count(QStringLiteral("NR")), 1);
}

// ---- protection --------------------------------------------------------------------

TEST_F(WordEngine, TemplatePasswordProtectsTheDocument)
{
    // A round trip through the settings part: the stored hash matches the
    // password it was made from and no other.
    EXPECT_EQ(word::protection::legacyKey(QString()), 0u);
    // Passwords differing in one character give different keys.
    EXPECT_NE(word::protection::legacyKey(QStringLiteral("qtv3827")),
              word::protection::legacyKey(QStringLiteral("qtv3828")));

    Builder b;
    b.body = p(QStringLiteral("推荐书"));
    // Settings start with zoom and defaultTabStop, so the position of the inserted protection
    // element can be checked.
    b.settings = QStringLiteral("<w:zoom w:percent=\"100\"/><w:defaultTabStop w:val=\"420\"/>");
    const QString doc = make(QStringLiteral("BK3.DOC"), b);
    // Opening with a password makes the save write read-only protection, even though the file had
    // none.
    ASSERT_TRUE(s.WDOpenDoc(doc, QStringLiteral("qtv3827")));
    ASSERT_TRUE(s.WDExitWord(true));

    auto d = reopen(doc);
    EXPECT_TRUE(d->isProtected());
    EXPECT_TRUE(d->checkPassword(QStringLiteral("qtv3827")));
    EXPECT_FALSE(d->checkPassword(QStringLiteral("qtv3828")));
    const pugi::xml_node settings = d->package().xml(QStringLiteral("word/settings.xml"))->document_element();
    const pugi::xml_node prot = settings.child("w:documentProtection");
    EXPECT_STREQ(prot.attribute("w:edit").value(), "readOnly");
    EXPECT_STREQ(prot.attribute("w:enforcement").value(), "1");
    EXPECT_STREQ(prot.attribute("w:cryptAlgorithmSid").value(), "14");
    // The stored hash decodes from base64 to 64 bytes.
    EXPECT_EQ(QByteArray::fromBase64(prot.attribute("w:hash").value()).size(), 64);
    // In schema order: after zoom, before defaultTabStop.
    EXPECT_TRUE(word::xml::is(prot.previous_sibling(), "w:zoom"));

    word::Session wrong;
    // A wrong password refuses the open, and the reason mentions 密码.
    EXPECT_FALSE(wrong.WDOpenDoc(doc, QStringLiteral("other")));
    EXPECT_TRUE(wrong.lastError().contains(QStringLiteral("密码")));
    // Later calls on the refused session fail too, and keep the open's reason in lastError.
    EXPECT_FALSE(wrong.WDSetVisible(true));
    EXPECT_TRUE(wrong.lastError().contains(QStringLiteral("密码"))); // the reason travels on
    word::Session right;
    EXPECT_TRUE(right.WDOpenDoc(doc, QStringLiteral("qtv3827")));
    // The document has no bookmark named x, so the write fails.
    EXPECT_TRUE(right.WDInsText2BK(QStringLiteral("x"), {}) == false);
    word::Session none;
    // An empty password still opens the protected document.
    EXPECT_TRUE(none.WDOpenDoc(doc, QString()));
}

// ---- refused documents ----------------------------------------------------------------

// Sets the uncompressed size that the zip declares for an entry, in both its
// local header and its central directory entry.
void forgeDeclaredSize(const QString &path, const QByteArray &name, quint32 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The whole archive is read into memory, patched, and written back at offset 0. Its length
    // does not change, so nothing needs truncating.
    QByteArray z = f.readAll();
    // Writes v little-endian into four bytes starting at offset at.
    auto put32 = [&](qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            z[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    // Each occurrence of the entry name is checked, since the name appears once in the local
    // header and once in the central directory.
    for (qsizetype i = 0; (i = z.indexOf(name, i)) >= 0; i += name.size()) {
        // The local header's fixed part is 30 bytes, with the name right after it. A PK\3\4
        // signature 30 bytes back confirms the match, and the uncompressed size is at offset 22.
        if (i >= 30 && z.mid(i - 30, 4) == QByteArray("PK\x03\x04", 4))
            put32(i - 30 + 22, size);
        // A central directory entry's fixed part is 46 bytes. The PK\1\2 signature sits 46 bytes
        // before the name, and the uncompressed size is at offset 24.
        if (i >= 46 && z.mid(i - 46, 4) == QByteArray("PK\x01\x02", 4))
            put32(i - 46 + 24, size);
    }
    f.seek(0);
    f.write(z);
}

TEST_F(WordEngine, DocumentsFromOutsideAreRefusedWithAReason)
{
    // The OLE relationship type, captured by the lambda of the ole-relationship case.
    const QString ole = kRel + QStringLiteral("oleObject");
    struct Case
    {
        const char *name;
        std::function<void(Builder &)> spoil;
        const char *reason;
    };
    // Each case spoils an otherwise plain one-paragraph document. The open must fail with the
    // given reason and leave no document, then the same file must be refused as an insertion
    // without modifying the target.
    const Case cases[] = {
        {"doctype", [](Builder &b) { b.beforeRoot = QStringLiteral("<!DOCTYPE w:document [<!ENTITY x \"y\">]>"); },
         "DOCTYPE"},
        {"linked picture",
         [](Builder &b) {
             // The trailing true marks these relationships as external.
             b.rels << Rel{QStringLiteral("rIdL"), kRel + QStringLiteral("image"),
                           QStringLiteral("http://example.com/a.png"), true};
         },
         "外部"},
        {"remote template",
         [](Builder &b) {
             b.rels << Rel{QStringLiteral("rIdT"), kRel + QStringLiteral("attachedTemplate"),
                           QStringLiteral("https://example.com/t.dotm"), true};
         },
         "外部"},
        {"link to a file",
         [](Builder &b) {
             b.rels << Rel{QStringLiteral("rIdL"), kRel + QStringLiteral("hyperlink"),
                           QStringLiteral("file:///etc/passwd"), true};
             // The file: target is also used by a hyperlink in the body, and is refused even
             // though web and mail hyperlinks pass.
             b.body += QStringLiteral("<w:p><w:hyperlink r:id=\"rIdL\"><w:r><w:t>x</w:t></w:r></w:hyperlink></w:p>");
         },
         "外部"},
        {"web link used as a picture",
         [](Builder &b) {
             b.rels << Rel{QStringLiteral("rIdL"), kRel + QStringLiteral("hyperlink"),
                           QStringLiteral("http://example.com/a.png"), true};
             // A hyperlink-typed relationship, used through r:link as a picture source, is refused
             // although it is a web address.
             b.body += picture(QStringLiteral("rIdL"), 1).replace(QStringLiteral("r:embed"), QStringLiteral("r:link"));
         },
         "外部"},
        {"macro part",
         [](Builder &b) {
             b.parts << Part{QStringLiteral("word/vbaProject.bin"), QByteArray(64, 'm'), QString()};
         },
         "宏"},
        {"macro content type",
         [](Builder &b) {
             b.mainContentType = QStringLiteral("application/vnd.ms-word.document.macroEnabled.main+xml");
         },
         "宏"},
        {"ole relationship",
         [ole](Builder &b) {
             b.parts << Part{QStringLiteral("word/embeddings/oleObject1.bin"), QByteArray(64, 'o'), QString()};
             b.rels << Rel{QStringLiteral("rIdO"), ole, QStringLiteral("embeddings/oleObject1.bin")};
         },
         "OLE"},
        {"ole element",
         [](Builder &b) {
             b.body += QStringLiteral(
                 "<w:p><w:r><w:object><o:OLEObject Type=\"Embed\" ProgID=\"Package\"/></w:object></w:r></w:p>");
         },
         "OLE"},
        {"deep nesting",
         [](Builder &b) {
             // 300 nested smartTags, to trip the nesting limit.
             b.body += QStringLiteral("<w:p>") + QStringLiteral("<w:smartTag>").repeated(300)
                       + QStringLiteral("</w:smartTag>").repeated(300) + QStringLiteral("</w:p>");
         },
         "嵌套"},
        {"not a word document",
         [](Builder &b) {
             // A spreadsheet main content type makes the package no Word document.
             b.mainContentType =
                 QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
         },
         "不是 Word"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Builder bad;
        bad.body = p(QStringLiteral("x"));
        c.spoil(bad);
        const QString file = make(QStringLiteral("bad.docx"), bad);
        word::Session w;
        EXPECT_FALSE(w.WDOpenDoc(file, QString()));
        EXPECT_TRUE(w.lastError().contains(QString::fromUtf8(c.reason))) << qPrintable(w.lastError());
        // On a refused open, document() stays null.
        EXPECT_EQ(w.document(), nullptr);

        // The same document is refused as an insertion, and the target is untouched.
        Builder good;
        good.body = QStringLiteral("<w:p>") + bmStart(1, QStringLiteral("NR")) + bmEnd(1) + QStringLiteral("</w:p>");
        ASSERT_TRUE(w.WDOpenDoc(make(QStringLiteral("good.docx"), good), QString()));
        EXPECT_FALSE(w.WDInsFile2BK(QStringLiteral("NR"), file));
        EXPECT_TRUE(w.lastError().contains(QString::fromUtf8(c.reason)));
        // The refused insertion must leave the freshly opened target unmodified.
        EXPECT_FALSE(w.document()->modified());
    }
}

TEST_F(WordEngine, WebAndMailLinksPassAndComeAlongWhenInserted)
{
    // A link only a click follows is no danger; the word processor makes one
    // of every address the user types, so refusing it would refuse the user's
    // own project document.
    Builder src;
    // Both links are external. The query string's & must survive the copy unchanged.
    src.rels << Rel{QStringLiteral("rIdWeb"), kRel + QStringLiteral("hyperlink"),
                    QStringLiteral("https://example.org/a?b=1&c=2"), true}
             << Rel{QStringLiteral("rIdMail"), kRel + QStringLiteral("hyperlink"),
                    QStringLiteral("mailto:lab@example.org"), true};
    src.body = QStringLiteral("<w:p><w:hyperlink r:id=\"rIdWeb\">") + run(QStringLiteral("网址"))
               + QStringLiteral("</w:hyperlink><w:hyperlink r:id=\"rIdMail\">") + run(QStringLiteral("邮箱"))
               + QStringLiteral("</w:hyperlink></w:p>");
    const QString source = make(QStringLiteral("NRlink.WRD"), src);
    Builder dst;
    dst.body = QStringLiteral("<w:p>") + bmStart(1, QStringLiteral("NR")) + bmEnd(1) + QStringLiteral("</w:p>");
    const QString target = make(QStringLiteral("BK2.DOC"), dst);

    // The source itself opens cleanly. Opening the target afterwards in the same session replaces
    // it as the current document.
    ASSERT_TRUE(s.WDOpenDoc(source, QString())) << qPrintable(s.lastError());
    ASSERT_TRUE(s.WDOpenDoc(target, QString()));
    ASSERT_TRUE(s.WDInsFile2BK(QStringLiteral("NR"), source)) << qPrintable(s.lastError());
    ASSERT_TRUE(s.WDExitWord(true));

    auto d = reopen(target);
    QHash<QString, word::Relationship> rels;
    for (const word::Relationship &r : d->package().relationships(d->package().mainPart()))
        rels.insert(r.id, r);
    QStringList targets;
    const pugi::xml_node body = d->package().xml(d->package().mainPart())->document_element().child("w:body");
    // Each hyperlink in the saved body must resolve to an external relationship, and the targets
    // must appear in body order.
    for (pugi::xml_node n = body; n; n = word::xml::nextInOrder(n, body))
        if (word::xml::is(n, "w:hyperlink")) {
            const word::Relationship r = rels.value(QString::fromUtf8(n.attribute("r:id").value()));
            EXPECT_TRUE(r.external);
            targets << r.target;
        }
    EXPECT_EQ(targets,
              (QStringList{QStringLiteral("https://example.org/a?b=1&c=2"), QStringLiteral("mailto:lab@example.org")}));
}

TEST_F(WordEngine, PartsAreReadByTheirContentTypeNotTheirNames)
{
    // Styles related from a picture part (not XML) are no styles; styles under
    // another name but with the styles content type are read as styles.
    const QString stylesType =
        QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
    // A styles part whose file name says nothing. Only its content type, given in the second case,
    // marks it as styles.
    const QByteArray styles =
        QStringLiteral("<w:styles%1>%2</w:styles>")
            .arg(QString::fromLatin1(kNamespaces),
                 QStringLiteral(
                     "<w:style w:type=\"paragraph\" w:styleId=\"Own\"><w:name w:val=\"自有样式\"/></w:style>"))
            .toUtf8();
    struct Case
    {
        const char *name;
        Part part;
        bool styleComes;
    };
    const Case cases[] = {
        {"picture as styles", {QStringLiteral("word/media/s.png"), png(), QString()}, false},
        {"styles by content type", {QStringLiteral("word/s.dat"), styles, stylesType}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Builder src;
        src.parts << c.part;
        // The relationship target is relative to word/, so mid(5) drops the "word/" prefix.
        src.rels << Rel{QStringLiteral("rIdS"), kRel + QStringLiteral("styles"), c.part.name.mid(5)};
        src.body = p(QStringLiteral("正文"), QStringLiteral("<w:pPr><w:pStyle w:val=\"Own\"/></w:pPr>"));
        const QString source = make(QStringLiteral("NRodd.WRD"), src);
        Builder dst;
        dst.body = QStringLiteral("<w:p>") + bmStart(1, QStringLiteral("NR")) + bmEnd(1) + QStringLiteral("</w:p>");
        word::Session w;
        ASSERT_TRUE(w.WDOpenDoc(make(QStringLiteral("BK2.DOC"), dst), QString()));
        ASSERT_TRUE(w.WDInsFile2BK(QStringLiteral("NR"), source)) << qPrintable(w.lastError());
        const word::Package &pkg = w.document()->package();
        const QString own = pkg.related(pkg.mainPart(), QStringLiteral("styles"));
        // The style counts as arrived only if the target has a related styles part that contains
        // the Own id.
        EXPECT_EQ(!own.isEmpty()
                      && pkg.xml(own)->document_element().find_child_by_attribute("w:style", "w:styleId", "Own"),
                  c.styleComes);
    }
}

TEST_F(WordEngine, BytesAreCountedAsReadNotAsDeclared)
{
    Builder b;
    b.body = p(QStringLiteral("x"));
    // 4 MiB of zero bytes compress to very little. The declared size is then forged to 16, so only
    // counting the inflated bytes as they are read exceeds the 1 MiB limit.
    b.parts << Part{QStringLiteral("word/media/big.png"), QByteArray(4 << 20, '\0'), QString()};
    const QString file = make(QStringLiteral("bomb.docx"), b);
    forgeDeclaredSize(file, "word/media/big.png", 16);

    word::Limits small;
    small.maxBytes = 1 << 20;
    s.setLimits(small);
    EXPECT_FALSE(s.WDOpenDoc(file, QString()));
    EXPECT_TRUE(s.lastError().contains(QStringLiteral("过大"))) << qPrintable(s.lastError());

    // XML has a smaller budget: its parsed tree takes many times its bytes.
    Builder text;
    // 20000 paragraphs of XML, over the 256 KiB XML budget set below, though the default limits
    // accept it.
    text.body = p(QStringLiteral("长文")).repeated(20000);
    const QString long_ = make(QStringLiteral("long.docx"), text);
    word::Limits xmlBudget;
    xmlBudget.maxXmlBytes = 256 << 10;
    s.setLimits(xmlBudget);
    EXPECT_FALSE(s.WDOpenDoc(long_, QString()));
    EXPECT_TRUE(s.lastError().contains(QStringLiteral("过大")));
    // Empty limits put back the defaults, under which the same file opens.
    s.setLimits({});
    EXPECT_TRUE(s.WDOpenDoc(long_, QString()));

    word::Limits many;
    // The package from b holds more entries than the cap of 3, so it is refused as having too
    // many.
    many.maxEntries = 3;
    s.setLimits(many);
    EXPECT_FALSE(s.WDOpenDoc(make(QStringLiteral("many.docx"), b), QString()));
    EXPECT_TRUE(s.lastError().contains(QStringLiteral("过多")));
}

TEST_F(WordEngine, OtherFilesOpenForShowingOnlyAndMissingOnesFail)
{
    QFile rtf(path(QStringLiteral("old.WRD")));
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    // RTF is no zip package. The open succeeds for showing only, with no editable document behind
    // it.
    rtf.write("{\\rtf1\\ansi hello}");
    rtf.close();
    EXPECT_TRUE(s.WDOpenDoc(rtf.fileName(), QString()));
    EXPECT_EQ(s.document(), nullptr);
    // Any edit on such a file fails with 不能修改.
    EXPECT_FALSE(s.WDInsText2BK(QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_TRUE(s.lastError().contains(QStringLiteral("不能修改")));

    EXPECT_FALSE(s.WDOpenDoc(path(QStringLiteral("none.docx")), QString()));
    EXPECT_TRUE(s.lastError().contains(QStringLiteral("不存在")));
    // After a failed open, cell calls fail and the table count is -1.
    EXPECT_FALSE(s.WDGotoCell(1, 1));
    EXPECT_EQ(s.WDGetTableCount(), -1);
}

TEST_F(WordEngine, SavingIsAtomicAndDroppingDoesNotSave)
{
    Builder b;
    b.body = QStringLiteral("<w:p>") + bmStart(1, QStringLiteral("a")) + bmEnd(1) + QStringLiteral("</w:p>");
    const QString doc = make(QStringLiteral("keep.docx"), b);
    // The file's bytes are taken before any change, to compare after the exit.
    const QByteArray before = [&] {
        QFile f(doc);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ASSERT_TRUE(s.WDOpenDoc(doc, QString()));
    ASSERT_TRUE(s.WDInsText2BK(QStringLiteral("a"), QStringLiteral("改动")));
    // Exiting with false drops the change, so the file keeps its original bytes.
    ASSERT_TRUE(s.WDExitWord(false));
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // After the exit nothing is open, so a further write fails.
    EXPECT_FALSE(s.WDInsText2BK(QStringLiteral("a"), QStringLiteral("x"))); // nothing open any more
}

} // namespace
