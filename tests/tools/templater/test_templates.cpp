// The shipped Word templates: their sources parse, the built files carry the
// bookmarks and tables the generators and the print handler address, the
// print templates of kinds 2 to 4 are protected with the template password
// and the others are not; and the parser refuses malformed sources.

#include "support/fixture.h"

#include "platform/registry/settings.h"
#include "platform/word/document.h"
#include "tools/templater/templatesource.h"
#include "tools/templater/templatewriter.h"

#include <QFile>

namespace {

// Path of the file the build produces for a source name: "BK2" gives
// installation/zorvan/FRM/BK2.ORG under the build tree.
QString built(const QString &name)
{
    return QStringLiteral(TESSALY_BINARY_DIR "/installation/zorvan/FRM/%1.ORG").arg(name);
}

// Parses install/templates/<name>.txt. A parse failure is a non-fatal expectation that carries the
// parser's message, and the Source comes back as the parser left it, so the caller's checks still
// run.
templates::Source source(const QString &name)
{
    templates::Source s;
    QString error;
    EXPECT_TRUE(
        templates::parseFile(QStringLiteral(TESSALY_SOURCE_DIR "/install/templates/%1.txt").arg(name), &s, &error))
        << error.toStdString();
    return s;
}

// Counts the table's cursor cells as an int, so the count compares with the int bounds and indexes
// used in the tests.
int cellCount(const templates::Table &t)
{
    return int(t.cursorCells().size());
}

} // namespace

// For each of the nine shipped names, the source's protect flag and the built file's protection
// must agree, and both must be set only for BK2 to BK4.
TEST(ShippedTemplates, EveryFileIsBuiltProtectedOnlyWhereTheGeneratorsFillIt)
{
    const QString password = settings::defaultValue(settings::TemplatePassword);
    for (const char *name : {"BK1", "BK2", "BK3", "BK4", "BK5", "BK6", "NR2", "NR3", "NR4"}) {
        SCOPED_TRACE(name);
        const templates::Source s = source(QString::fromLatin1(name));
        auto doc = word::Document::open(built(QString::fromLatin1(name)));
        // This is a substring search: "BK3" is found in "BK2 BK3 BK4" while "BK1" or "NR2" is not,
        // so only those three names count as generated.
        const bool generated = QByteArray("BK2 BK3 BK4").contains(name);
        EXPECT_EQ(doc->isProtected(), generated);
        EXPECT_EQ(s.protect, generated);
        if (generated) {
            EXPECT_TRUE(doc->checkPassword(password));
            // A password with one extra character must fail, which shows checkPassword does not
            // accept just any text.
            EXPECT_FALSE(doc->checkPassword(password + QLatin1Char('x')));
        }
        // The build keeps every source table, so the counts must match.
        EXPECT_EQ(doc->tableCount(), int(s.tables().size()));
        // One look: A4 with the binding margin on the left.
        const QByteArray xml = doc->package().bytes(QStringLiteral("word/document.xml"));
        // Sizes are in twentieths of a point, so 11906 × 16838 is 210 × 297 mm.
        EXPECT_TRUE(xml.contains("<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"));
        EXPECT_TRUE(xml.contains("w:left=\"1531\""));
    }
}

// Bookmarks are looked up in the built file, while table shapes are checked on the source, whose
// tables carry the cell counts, value flags and bookmarks.
TEST(ShippedTemplates, PrintTemplatesHoldWhatTheGeneratorsAddress)
{
    struct Kind
    {
        int kind;
        QStringList bookmarks;
        int coverCells;
        QList<int> formCells; // finisher, unit, expert forms (source table indexes)
    };
    // These bookmarks are shared by kinds 2 to 4; kinds 3 and 4 add the awards set, and kind 4
    // also adds its unit form.
    const QStringList common = {"heading", "year",   "xx_brief",    "xx_estbkg", "NR",
                                "ry_wcry", "ry_new", "xx_recomadv", "fj_cont",   "ending"};
    const QStringList awards = {"award", "award_null", "award_all", "awardnew", "xx_calcbase", "xx_socibenefit"};
    const Kind kinds[] = {
        {2, common + QStringList{"del_experts", "del_recomadv", "seven", "experts", "experts_new"}, 54, {}},
        {3, common + awards, 74, {}},
        {4, common + awards + QStringList{"dw_wcdw", "dw_wcdwnew"}, 78, {}},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.kind);
        const QString name = QStringLiteral("BK%1").arg(k.kind);
        auto doc = word::Document::open(built(name));
        for (const QString &b : k.bookmarks)
            EXPECT_TRUE(doc->hasBookmark(b)) << b.toStdString();
        const templates::Source s = source(name);
        const auto t = s.tables();
        // Only a lower bound is checked, so extra cover cells in a template do not fail the test.
        EXPECT_GE(cellCount(*t[0]), k.coverCells);
        // Boxes of one cell for the brief, innovation, background and detailed content.
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(cellCount(*t[i]), 1) << "table " << i + 1;
        // In kinds 3 and 4, source table 5 is another form of at least 30 cells (checked below),
        // so the finisher form, bookmarked ry_wcry, moves from index 5 to 6.
        const int form = k.kind == 2 ? 5 : 6;
        EXPECT_EQ(t[form]->bookmark, QStringLiteral("ry_wcry"));
        EXPECT_GE(cellCount(*t[form]), 60);
        if (k.kind == 2) {
            EXPECT_EQ(t[7]->bookmark, QStringLiteral("experts"));
            EXPECT_GE(cellCount(*t[7]), 28);
            // Kind 2 ends here: the opinion, rights and awards checks below apply only to kinds 3
            // and 4.
            continue;
        }
        EXPECT_GE(cellCount(*t[5]), 30);
        // Kind 4's unit form sits at index 7 and pushes the opinion box from 7 to 8.
        if (k.kind == 4) {
            EXPECT_EQ(t[7]->bookmark, QStringLiteral("dw_wcdw"));
            EXPECT_GE(cellCount(*t[7]), 24);
        }
        // Exactly one table, the opinion box, between the last form and the rights.
        const int opinion = k.kind == 4 ? 8 : 7;
        EXPECT_EQ(cellCount(*t[opinion]), 1);
        const templates::Table &rights = *t[opinion + 1];
        // Rights rows are five cells wide: the first row has five cells, the total is a multiple
        // of five, and the last row starts with a value cell.
        EXPECT_EQ(rights.rows.first().cells.size(), 5);
        EXPECT_EQ(cellCount(rights) % 5, 0);
        EXPECT_TRUE(rights.rows.last().cells.first().value);
        // The awards sources: a 5-cell header and 16 rows of 5, last in the file.
        for (int i : {int(t.size()) - 2, int(t.size()) - 1}) {
            EXPECT_EQ(cellCount(*t[i]), 85);
            EXPECT_EQ(t[i]->rows.size(), 17);
        }
        // The filled source comes before the blank one: award is second to last and award_null is
        // last.
        EXPECT_EQ(t[t.size() - 2]->bookmark, QStringLiteral("award"));
        EXPECT_EQ(t[t.size() - 1]->bookmark, QStringLiteral("award_null"));
    }
}

TEST(TemplateSources, MalformedSourcesAreRefusedWithTheLine)
{
    struct Case
    {
        const char *text;
        const char *error;
    };
    const Case cases[] = {
        {"table\n| 170 a |\n", "a table without end"},
        {"table\nend\n", "line 2: a table without rows"},
        {"table\n| a |\nend\n", "line 2: a cell must begin with its width in mm"},
        {"table\n| 170 a\nend\n", "line 2: a row is written between bars"},
        {"p {<x}a\n", "a bookmark starts without end or ends without start"},
        {"p {x}\np {x}\n", "a bookmark is named twice"},
        {"paragraph a\n", "line 1: unknown line paragraph"},
        {"textwidth 300\n", "line 1: text width out of range"},
    };
    for (const Case &c : cases) {
        templates::Source s;
        QString error;
        EXPECT_FALSE(templates::parse(QString::fromUtf8(c.text), &s, &error)) << c.text;
        EXPECT_EQ(error.toStdString(), c.error) << c.text;
    }
}

// One small source shows the syntax: page puts a page break on the following table, h=40 sets the
// row's minimum height, a cell's number is its width, // splits a cell into paragraphs, and the
// leading marks =, ~, ^ and > select the styles asserted below.
TEST(TemplateSources, CellsBookmarksAndStylesAreRead)
{
    templates::Source s;
    QString error;
    ASSERT_TRUE(
        templates::parse(QStringLiteral("page\ntable bookmark=form\nh=40 | 30 =标签 | 140 ~说明//^{<a}正文{>a}//>右 "
                                        "|\n| 85 = | 85 |\nend\nh1 {<b}六{>b}、标题\n"),
                         &s, &error))
        << error.toStdString();
    const auto t = s.tables();
    ASSERT_EQ(t.size(), 1);
    EXPECT_TRUE(t[0]->pageBreak);
    EXPECT_EQ(t[0]->bookmark, QStringLiteral("form"));
    EXPECT_EQ(t[0]->rows[0].minHeightMm, 40);
    const auto cells = t[0]->cursorCells();
    ASSERT_EQ(cells.size(), 4);
    EXPECT_TRUE(cells[0]->value);
    EXPECT_EQ(cells[0]->paragraphs[0].style, QStringLiteral("Label")); // a blank form's label
    EXPECT_EQ(cells[1]->paragraphs.size(), 3);
    EXPECT_EQ(cells[1]->paragraphs[0].style, QStringLiteral("LabelLeft"));
    EXPECT_EQ(cells[1]->paragraphs[1].style, QStringLiteral("BodyText"));
    EXPECT_EQ(cells[1]->paragraphs[2].style, QStringLiteral("Right"));
    EXPECT_EQ(cells[2]->paragraphs[0].style, QStringLiteral("Value"));
    EXPECT_FALSE(cells[3]->value);
    // Bookmarks are listed in order of appearance: the table's own first, then a inside a cell,
    // then b in the heading after the table.
    EXPECT_EQ(s.bookmarks(), (QStringList{QStringLiteral("form"), QStringLiteral("a"), QStringLiteral("b")}));
    // The body is well-formed WordprocessingML: the table's bookmark ends after its last row.
    const QString body = templates::bodyXml(s);
    EXPECT_TRUE(body.contains(QStringLiteral("</w:tr><w:bookmarkEnd w:id=\"1\"/></w:tbl>")));
    EXPECT_TRUE(body.contains(QStringLiteral("<w:pageBreakBefore/>")));
}
