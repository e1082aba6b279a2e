/*
 * Turns a parsed template Source into a Word document file. styles builds one style sheet shared
 * by every template, a Writer turns the blocks into body XML while numbering bookmarks, and footer
 * supplies a centred page-number paragraph. writeDocx hands these, with the page setup and the
 * footer part, to docx::Builder. Only after that file exists does writeDocx, for a source marked
 * protect, reopen it through word::Document, protect it with the given password and save it over
 * itself.
 */
#include "tools/templater/templatewriter.h"

#include "platform/word/document.h"
#include "tools/docxwriter/docxwriter.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace templates {

namespace {

// One inch is 1440 twips and 25.4 mm, rounded to the nearest twip: 27 mm is 1530.7, so 1531; 8 mm
// is 453.5, so 454.
int twips(double mm)
{
    return int(std::lround(mm * 1440.0 / 25.4));
}

const char *const kSerif = "Noto Serif CJK SC";
const char *const kSans = "Noto Sans CJK SC";

// One face fills all four script slots, so Latin and East Asian text use the same face.
QString fonts(const char *face)
{
    return QStringLiteral("<w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\" w:eastAsia=\"%1\" w:cs=\"%1\"/>")
        .arg(QLatin1String(face));
}

// Every custom style is based on Normal, so Normal's justified alignment and the document defaults
// hold unless pPr overrides them.
QString paragraphStyle(const QString &id, const QString &name, const QString &pPr, const QString &rPr)
{
    return QStringLiteral("<w:style w:type=\"paragraph\" w:customStyle=\"1\" w:styleId=\"%1\"><w:name w:val=\"%2\"/>"
                          "<w:basedOn w:val=\"Normal\"/><w:qFormat/><w:pPr>%3</w:pPr><w:rPr>%4</w:rPr></w:style>")
        .arg(id, name, pPr, rPr);
}

// One style set for every template: body 10.5 pt (size five), headings in the
// sans face, labels centred in their cells.
QString styles()
{
    // Border sizes are eighths of a point, so 6 gives 0.75 pt lines; space is the gap to the text
    // in points.
    const QString border = QStringLiteral("<w:pBdr><w:top w:val=\"single\" w:sz=\"6\" w:space=\"4\"/>"
                                          "<w:left w:val=\"single\" w:sz=\"6\" w:space=\"4\"/>"
                                          "<w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"4\"/>"
                                          "<w:right w:val=\"single\" w:sz=\"6\" w:space=\"4\"/></w:pBdr>");
    // Sizes are half-points: 21 is 10.5 pt, 28 is 14 pt and 44 is 22 pt. A line of 312 with rule
    // auto is 312/240, or 1.3 lines, the same pitch as the section's line grid. The body indent of
    // 420 twips is two 10.5 pt characters (2 × 210), as is firstLineChars 200, counted in
    // hundredths of a character. Table borders are 1 pt outside and 0.5 pt inside, and the cell
    // margins of 85 twips are about 1.5 mm.
    return QStringLiteral("<w:docDefaults><w:rPrDefault><w:rPr>") + fonts(kSerif)
           + QStringLiteral(
               "<w:sz w:val=\"21\"/><w:szCs w:val=\"21\"/><w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\"/>"
               "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"312\" "
               "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
               "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
               "<w:qFormat/><w:pPr><w:jc w:val=\"both\"/></w:pPr></w:style>")
           + paragraphStyle(QStringLiteral("Title"), QStringLiteral("Title"),
                            QStringLiteral("<w:jc w:val=\"center\"/><w:spacing w:before=\"2400\" w:after=\"600\"/>"),
                            fonts(kSans) + QStringLiteral("<w:b/><w:sz w:val=\"44\"/><w:szCs w:val=\"44\"/>"))
           + paragraphStyle(QStringLiteral("Subtitle"), QStringLiteral("Subtitle"),
                            QStringLiteral("<w:jc w:val=\"center\"/><w:spacing w:after=\"1200\"/>"),
                            QStringLiteral("<w:sz w:val=\"32\"/><w:szCs w:val=\"32\"/>"))
           + paragraphStyle(
               QStringLiteral("Heading1"), QStringLiteral("heading 1"),
               QStringLiteral("<w:keepNext/><w:spacing w:before=\"240\" w:after=\"120\"/><w:jc w:val=\"left\"/>"
                              "<w:outlineLvl w:val=\"0\"/>"),
               fonts(kSans) + QStringLiteral("<w:b/><w:sz w:val=\"28\"/><w:szCs w:val=\"28\"/>"))
           + paragraphStyle(
               QStringLiteral("Heading2"), QStringLiteral("heading 2"),
               QStringLiteral("<w:keepNext/><w:spacing w:before=\"160\" w:after=\"80\"/><w:jc w:val=\"left\"/>"
                              "<w:outlineLvl w:val=\"1\"/>"),
               fonts(kSans) + QStringLiteral("<w:b/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"))
           + paragraphStyle(QStringLiteral("BodyText"), QStringLiteral("Body Text"),
                            QStringLiteral("<w:ind w:firstLineChars=\"200\" w:firstLine=\"420\"/>"), QString())
           + paragraphStyle(QStringLiteral("Center"), QStringLiteral("Centred"),
                            QStringLiteral("<w:jc w:val=\"center\"/><w:spacing w:before=\"120\" w:after=\"120\"/>"),
                            QStringLiteral("<w:sz w:val=\"28\"/><w:szCs w:val=\"28\"/>"))
           + paragraphStyle(QStringLiteral("Right"), QStringLiteral("Right"),
                            QStringLiteral("<w:jc w:val=\"right\"/><w:spacing w:before=\"120\"/>"), QString())
           + paragraphStyle(
               QStringLiteral("Box"), QStringLiteral("Boxed text"),
               border
                   + QStringLiteral(
                       "<w:ind w:left=\"100\" w:right=\"100\" w:firstLineChars=\"200\" w:firstLine=\"420\"/>"),
               QString())
           + paragraphStyle(QStringLiteral("Label"), QStringLiteral("Cell label"),
                            QStringLiteral("<w:jc w:val=\"center\"/>"), QString())
           + paragraphStyle(QStringLiteral("LabelLeft"), QStringLiteral("Cell label left"),
                            QStringLiteral("<w:jc w:val=\"left\"/>"), QString())
           + paragraphStyle(QStringLiteral("Value"), QStringLiteral("Cell value"),
                            QStringLiteral("<w:jc w:val=\"left\"/>"), QString())
           + paragraphStyle(QStringLiteral("Footer"), QStringLiteral("footer"),
                            QStringLiteral("<w:jc w:val=\"center\"/>"), QStringLiteral("<w:sz w:val=\"18\"/>"))
           + QStringLiteral(
               "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/>"
               "<w:tblPr><w:tblBorders><w:top w:val=\"single\" w:sz=\"8\"/><w:left w:val=\"single\" w:sz=\"8\"/>"
               "<w:bottom w:val=\"single\" w:sz=\"8\"/><w:right w:val=\"single\" w:sz=\"8\"/>"
               "<w:insideH w:val=\"single\" w:sz=\"4\"/><w:insideV w:val=\"single\" w:sz=\"4\"/></w:tblBorders>"
               "<w:tblCellMar><w:left w:w=\"85\" w:type=\"dxa\"/><w:right w:w=\"85\" w:type=\"dxa\"/></w:tblCellMar>"
               "</w:tblPr></w:style>");
}

// A Writer holds the bookmark numbering of one document, so a whole body must come from one
// Writer: the start and the end of a name, even in different blocks, need the same id.
class Writer
{
public:
    QString body(const Source &s)
    {
        QString x;
        for (const Block &b : s.blocks)
            x += b.isTable ? table(b.table) : paragraph(b.paragraph, QString());
        return x;
    }

private:
    // Ids begin at 1 and follow the order in which names are first met.
    int m_nextId = 1;
    QHash<QString, int> m_ids;

    // The lookup uses the lower-cased name, matching parse's case-insensitive uniqueness; the name
    // as written goes only into the start mark.
    int idOf(const QString &name)
    {
        auto it = m_ids.find(name.toLower());
        if (it == m_ids.end())
            it = m_ids.insert(name.toLower(), m_nextId++);
        return *it;
    }

    QString inlines(const QList<Inline> &content)
    {
        QString x;
        for (const Inline &i : content) {
            switch (i.kind) {
            case Inline::Kind::Text:
                x += docx::run(i.text);
                break;
            case Inline::Kind::BookmarkStart:
                x += docx::bmStart(idOf(i.text), i.text);
                break;
            case Inline::Kind::BookmarkEnd:
                x += docx::bmEnd(idOf(i.text));
                break;
            }
        }
        return x;
    }

    // lead: markup put right after the paragraph properties (a table's bookmark start).
    QString paragraph(const Paragraph &p, const QString &lead)
    {
        // The parser's style id is used as it is, so it must be one that styles() defines.
        QString pPr = QStringLiteral("<w:pStyle w:val=\"%1\"/>").arg(p.style);
        if (p.pageBreakBefore)
            pPr += QStringLiteral("<w:pageBreakBefore/>");
        return QStringLiteral("<w:p><w:pPr>%1</w:pPr>%2%3</w:p>").arg(pPr, lead, inlines(p.content));
    }

    QString table(const Table &t)
    {
        // The grid: every cell edge of every row.
        QList<int> edges{0};
        for (const Row &r : t.rows) {
            double at = 0;
            for (const Cell &c : r.cells) {
                at += c.widthMm;
                edges.append(twips(at));
            }
        }
        // Edges are sorted and each one within 3 twips of the kept edge before it is merged into
        // it, so two rows whose widths add up to the same total share one edge. For rows of 30 +
        // 40 and 50 + 20 mm, the edges are 0, 1701, 2835 and 3969, giving columns of 1701, 1134
        // and 1134 twips.
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end(), [](int a, int b) { return std::abs(a - b) < 3; }),
                    edges.end());
        // Picks the nearest edge, taking the lower index on a tie.
        auto edgeIndex = [&](int tw) {
            int best = 0;
            for (int i = 1; i < edges.size(); ++i)
                if (std::abs(edges[i] - tw) < std::abs(edges[best] - tw))
                    best = i;
            return best;
        };
        // The table is as wide as its last edge, that is the widest row's total.
        QString x =
            QStringLiteral("<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"%1\" w:type=\"dxa\"/>"
                           "<w:jc w:val=\"center\"/><w:tblLayout w:type=\"fixed\"/>"
                           "<w:tblLook w:val=\"0000\"/></w:tblPr><w:tblGrid>")
                .arg(edges.last());
        for (int i = 1; i < edges.size(); ++i)
            x += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(edges[i] - edges[i - 1]);
        x += QStringLiteral("</w:tblGrid>");
        bool first = true;
        for (const Row &r : t.rows) {
            // Short rows keep together; boxes of long text may run over pages.
            const bool box = r.minHeightMm >= 30;
            x += QStringLiteral("<w:tr><w:trPr>");
            if (!box)
                x += QStringLiteral("<w:cantSplit/>");
            // The height is a least height; a row with no "h=" gets 8 mm, or 454 twips.
            x += QStringLiteral("<w:trHeight w:val=\"%1\" w:hRule=\"atLeast\"/></w:trPr>")
                     .arg(twips(r.minHeightMm > 0 ? r.minHeightMm : 8));
            double at = 0;
            for (const Cell &c : r.cells) {
                // The span is the count of grid columns between the cell's start and end edges. In
                // the example above, the 40 mm cell runs from edge 1 to edge 3, so gridSpan is 2;
                // spans of 1 are left out.
                const int from = edgeIndex(twips(at));
                at += c.widthMm;
                const int to = edgeIndex(twips(at));
                x += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/>").arg(twips(c.widthMm));
                if (to - from > 1)
                    x += QStringLiteral("<w:gridSpan w:val=\"%1\"/>").arg(to - from);
                x += QStringLiteral("<w:vAlign w:val=\"%1\"/></w:tcPr>")
                         .arg(box ? QStringLiteral("top") : QStringLiteral("center"));
                for (int i = 0; i < c.paragraphs.size(); ++i) {
                    Paragraph p = c.paragraphs.at(i);
                    QString lead;
                    // The table's page break and bookmark start go only into the first paragraph
                    // of its first cell, since first turns false after that cell. p is a copy, so
                    // the Source is left unchanged.
                    if (first && i == 0) {
                        p.pageBreakBefore = t.pageBreak;
                        if (!t.bookmark.isEmpty())
                            lead = docx::bmStart(idOf(t.bookmark), t.bookmark);
                    }
                    x += paragraph(p, lead);
                }
                x += QStringLiteral("</w:tc>");
                first = false;
            }
            x += QStringLiteral("</w:tr>");
        }
        // Word's place for the end of a bookmark around a whole table: after the last row.
        if (!t.bookmark.isEmpty())
            x += docx::bmEnd(idOf(t.bookmark));
        return x + QStringLiteral("</w:tbl>");
    }
};

// Holds a PAGE field between dashes, with 1 as the shown value until the field is updated.
QString footer()
{
    return QStringLiteral(
        "<w:p><w:pPr><w:pStyle w:val=\"Footer\"/></w:pPr><w:r><w:t xml:space=\"preserve\">— </w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> PAGE "
        "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:r><w:t xml:space=\"preserve\"> —</w:t></w:r></w:p>");
}

} // namespace

// A fresh Writer is made for each call, so bookmark ids restart at 1 in every document.
QString bodyXml(const Source &source)
{
    return Writer().body(source);
}

bool writeDocx(const Source &source, const QString &path, const QString &password, QString *error)
{
    docx::Builder b;
    b.styles = styles();
    b.body = bodyXml(source);
    // Tab stops fall every 420 twips, two body characters. The right margin below is what A4's 210
    // mm leaves after the 27 mm binding margin and the text width, so 170 mm gives 13 mm and 100
    // mm gives 83 mm.
    b.settings =
        QStringLiteral("<w:defaultTabStop w:val=\"420\"/><w:characterSpacingControl w:val=\"compressPunctuation\"/>");
    // A4; the binding edge on the left; 170 x 257 mm of text.
    b.sectPr =
        QStringLiteral("<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rIdFooter1\"/>"
                       "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"%1\" w:right=\"%2\" w:bottom=\"%3\" "
                       "w:left=\"%4\" w:header=\"567\" w:footer=\"454\" w:gutter=\"0\"/>"
                       "<w:docGrid w:type=\"lines\" w:linePitch=\"312\"/></w:sectPr>")
            .arg(twips(22))
            .arg(twips(210 - 27 - source.textWidthMm))
            .arg(twips(18))
            .arg(twips(27));
    // The footer part, its relationship and the footerReference in sectPr are tied together by the
    // id rIdFooter1, so all three must change together.
    b.parts.append(
        {QStringLiteral("word/footer1.xml"),
         (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:ftr")
          + QString::fromLatin1(docx::kNamespaces) + QLatin1Char('>') + footer() + QStringLiteral("</w:ftr>"))
             .toUtf8(),
         QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml")});
    b.rels.append({QStringLiteral("rIdFooter1"), docx::kRel + QStringLiteral("footer"), QStringLiteral("footer1.xml")});
    // If the package cannot be written, no protection is tried.
    if (!b.write(path)) {
        *error = path + QStringLiteral(": cannot be written");
        return false;
    }
    if (!source.protect)
        return true;
    // Protection is applied to the file just written, which is reopened and saved over the same
    // path. If this throws, the unprotected file stays at path and the exception's text becomes
    // the error.
    try {
        auto doc = word::Document::open(path);
        doc->protect(password);
        doc->save(path);
    } catch (const std::exception &e) {
        *error = path + QStringLiteral(": ") + QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

} // namespace templates
