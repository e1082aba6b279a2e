/*
 * Builds Office Open XML word-processing packages as strings and zips them with libzip. The free
 * functions return WordprocessingML fragments, such as runs, paragraphs, bookmarks, bordered
 * tables, inline pictures and list items, which callers concatenate into Builder::body.
 * Builder::write then wraps that body in the document root, adds the optional parts, the
 * content-type list and both relationship files, and writes the archive. The fragments depend on
 * names defined elsewhere in the package: table() names the TableGrid style that basicStyles()
 * defines, and listItem() names a numId that decimalList() must have declared in
 * Builder::numbering. picture() names a relationship id that a Rel in Builder::rels must point at
 * a png Part.
 */
#pragma once
// Writes complete .docx packages from WordprocessingML: a body, optional
// styles, numbering, settings, footnotes, section properties, pictures and any
// extra parts or relationships. The template packer (tools/templater) writes
// the shipped templates with it, and the Word engine's tests build their
// documents with it (the refused documents are made by adding the part that
// makes them bad).

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <zip.h>

namespace docx {

// Declared on the root of document.xml and of each generated word part, so fragments may use any
// of these prefixes. mc:Ignorable lets a consumer without the w14 extension skip its markup.
inline const char *const kNamespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\""
    " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
    " xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\""
    " xmlns:o=\"urn:schemas-microsoft-com:office:office\""
    " xmlns:v=\"urn:schemas-microsoft-com:vml\""
    " mc:Ignorable=\"w14\"";

// Relationship type prefix. Builder::write appends the part's kind, giving for instance kRel +
// "styles" for styles.xml.
inline const QString kRel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");

inline QString esc(const QString &s)
{
    // QString::toHtmlEscaped replaces &, <, > and " with entities, which is enough for text
    // content and double-quoted attributes.
    return s.toHtmlEscaped();
}

inline QString run(const QString &text, const QString &rPr = {})
{
    // xml:space="preserve" keeps leading, trailing and repeated spaces in the text. rPr is
    // inserted raw, so it must already be a whole <w:rPr> element, or empty.
    return QStringLiteral("<w:r>%1<w:t xml:space=\"preserve\">%2</w:t></w:r>").arg(rPr, esc(text));
}

inline QString p(const QString &text, const QString &pPr = {})
{
    // Empty text gives a paragraph with no run at all, holding only pPr, which is inserted raw
    // like rPr in run().
    return QStringLiteral("<w:p>%1%2</w:p>").arg(pPr, text.isEmpty() ? QString() : run(text));
}

inline QString bmStart(int id, const QString &name)
{
    // The id ties this start to the bmEnd with the same id; the content between them is what the
    // bookmark covers.
    return QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/>").arg(id).arg(name);
}

inline QString bmEnd(int id)
{
    return QStringLiteral("<w:bookmarkEnd w:id=\"%1\"/>").arg(id);
}

// A table of rows x cols whose cells hold text(r, c) (rows and columns from 1).
inline QString table(int rows, int cols, const std::function<QString(int, int)> &text, const QString &cellRPr = {})
{
    // Every table gets the TableGrid style and single borders of size 4, in eighths of a point, on
    // all outer edges and between all cells.
    QString t = QStringLiteral("<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"0\" w:type=\"auto\"/>"
                               "<w:tblBorders><w:top w:val=\"single\" w:sz=\"4\"/><w:left w:val=\"single\" w:sz=\"4\"/>"
                               "<w:bottom w:val=\"single\" w:sz=\"4\"/><w:right w:val=\"single\" w:sz=\"4\"/>"
                               "<w:insideH w:val=\"single\" w:sz=\"4\"/><w:insideV w:val=\"single\" w:sz=\"4\"/>"
                               "</w:tblBorders></w:tblPr><w:tblGrid>");
    // Columns share 8000 twips by integer division, so three columns are 2666 each and the grid
    // totals 7998. Each cell repeats that width as its tcW.
    for (int c = 0; c < cols; ++c)
        t += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(8000 / cols);
    t += QStringLiteral("</w:tblGrid>");
    for (int r = 1; r <= rows; ++r) {
        t += QStringLiteral("<w:tr>");
        for (int c = 1; c <= cols; ++c) {
            const QString s = text(r, c);
            // Each cell gets exactly one paragraph. A cell with empty text puts cellRPr on its
            // paragraph mark instead of a run, so it still carries the formatting; a non-empty
            // cell wraps cellRPr in w:rPr for its run.
            t += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/></w:tcPr><w:p>%2</w:p></w:tc>")
                     .arg(8000 / cols)
                     .arg(s.isEmpty() ? QStringLiteral("<w:pPr><w:rPr>%1</w:rPr></w:pPr>").arg(cellRPr)
                                      : run(s, cellRPr.isEmpty() ? QString()
                                                                 : QStringLiteral("<w:rPr>%1</w:rPr>").arg(cellRPr)));
        }
        t += QStringLiteral("</w:tr>");
    }
    return t + QStringLiteral("</w:tbl>");
}

inline QString emptyTable(int rows, int cols)
{
    // Both the text and cellRPr are empty, so each cell holds only a paragraph with an empty
    // w:rPr.
    return table(rows, cols, [](int, int) { return QString(); });
}

// A paragraph holding an inline picture of relationship rid.
inline QString picture(const QString &rid, int id, int cx = 952500, int cy = 476250)
{
    // At 9525 EMU per pixel, the default extent is 100 x 50 pixels, the 2:1 shape of png()'s
    // default 40 x 20. The same cx and cy fill both wp:extent and the picture's a:ext, and id
    // numbers the drawing's docPr.
    return QStringLiteral(
               "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"%3\" cy=\"%4\"/><wp:docPr id=\"%2\" name=\"Picture "
               "%2\"/>"
               "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
               "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"p.png\"/><pic:cNvPicPr/></pic:nvPicPr>"
               "<pic:blipFill><a:blip r:embed=\"%1\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
               "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%3\" cy=\"%4\"/></a:xfrm>"
               "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>"
               "</wp:inline></w:drawing></w:r></w:p>")
        .arg(rid)
        .arg(id)
        .arg(cx)
        .arg(cy);
}

inline QByteArray png(int w = 40, int h = 20, QColor color = Qt::red)
{
    // RGB32 has no alpha, and the image is filled with one colour. The .png Default written by
    // Builder::write covers a Part holding these bytes, so that Part needs no contentType.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

struct Part
{
    QString name;
    QByteArray data;
    QString contentType; // empty: covered by a Default
};

struct Rel
{
    // Written as given into word/_rels/document.xml.rels. external adds TargetMode="External", so
    // the target is taken as a URI outside the package.
    QString id, type, target;
    bool external = false;
};

// Collects the package's contents. Nothing is checked until write(), which builds every file in
// memory before opening the archive.
struct Builder
{
    QString body;
    QString styles;     // inner XML of w:styles; empty: no styles part
    QString numbering;  // inner XML of w:numbering; empty: no numbering part
    QString settings;   // inner XML of w:settings
    QString footnotes;  // inner XML of w:footnotes; empty: none
    QString beforeRoot; // put between the XML declaration and <w:document>
    QString sectPr;     // the body's w:sectPr; empty: A4 with 1-inch margins
    QString mainContentType =
        QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    QList<Part> parts;
    QList<Rel> rels;      // further relationships of the main document
    QStringList defaults; // further <Default> elements

    QByteArray documentXml() const
    {
        // body and beforeRoot are inserted raw, so they must be well-formed fragments. When sectPr
        // is empty, the default page also sets header and footer distances of 720 twips.
        return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n") + beforeRoot
                + QStringLiteral("<w:document") + QString::fromLatin1(kNamespaces) + QStringLiteral("><w:body>") + body
                + (sectPr.isEmpty()
                       ? QStringLiteral("<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" "
                                        "w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" "
                                        "w:footer=\"720\" w:gutter=\"0\"/></w:sectPr>")
                       : sectPr)
                + QStringLiteral("</w:body></w:document>"))
            .toUtf8();
    }

    bool write(const QString &path) const
    {
        // Holds archive paths with their bytes, in the order they are added. zip_source_buffer
        // with freep 0 neither copies nor owns the bytes, so this local list keeps them alive
        // until zip_close.
        QList<QPair<QString, QByteArray>> files;
        QString types = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Default Extension=\"png\" ContentType=\"image/png\"/>");
        // Extra Default elements go before the Overrides, exactly as the caller wrote them.
        types += defaults.join(QString());
        types += QStringLiteral("<Override PartName=\"/word/document.xml\" ContentType=\"%1\"/>").arg(mainContentType);
        QString docRels =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
        // Each generated word part is registered three times: as a file, as an Override with the
        // wordprocessingml content type, and as a document relationship. Its relationship id is
        // "rIdX" + rel, for example rIdXnumbering of type kRel + "numbering", targeting
        // numbering.xml.
        auto wordPart = [&](const QString &name, const QString &root, const QString &inner, const QString &type,
                            const QString &rel) {
            files << qMakePair(QStringLiteral("word/") + name,
                               (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:")
                                + root + QString::fromLatin1(kNamespaces) + QLatin1Char('>') + inner
                                + QStringLiteral("</w:") + root + QLatin1Char('>'))
                                   .toUtf8());
            types += QStringLiteral("<Override PartName=\"/word/%1\" ContentType=\"application/"
                                    "vnd.openxmlformats-officedocument.wordprocessingml.%2+xml\"/>")
                         .arg(name, type);
            docRels += QStringLiteral("<Relationship Id=\"rIdX%1\" Type=\"%2%1\" Target=\"%3\"/>").arg(rel, kRel, name);
        };
        if (!styles.isEmpty())
            wordPart(QStringLiteral("styles.xml"), QStringLiteral("styles"), styles, QStringLiteral("styles"),
                     QStringLiteral("styles"));
        if (!numbering.isEmpty())
            wordPart(QStringLiteral("numbering.xml"), QStringLiteral("numbering"), numbering,
                     QStringLiteral("numbering"), QStringLiteral("numbering"));
        // settings.xml is written even when settings is empty, giving an empty w:settings root,
        // whereas styles, numbering and footnotes are skipped when empty.
        wordPart(QStringLiteral("settings.xml"), QStringLiteral("settings"), settings, QStringLiteral("settings"),
                 QStringLiteral("settings"));
        if (!footnotes.isEmpty())
            wordPart(QStringLiteral("footnotes.xml"), QStringLiteral("footnotes"), footnotes,
                     QStringLiteral("footnotes"), QStringLiteral("footnotes"));
        // Caller relationships follow the generated ones; their ids are not compared with the rIdX
        // ids or with each other.
        for (const Rel &r : rels)
            docRels += QStringLiteral("<Relationship Id=\"%1\" Type=\"%2\" Target=\"%3\"%4/>")
                           .arg(r.id, r.type, esc(r.target),
                                r.external ? QStringLiteral(" TargetMode=\"External\"") : QString());
        docRels += QStringLiteral("</Relationships>");
        // Extra parts keep the caller's path relative to the package root, and get an Override
        // only when a content type is given.
        for (const Part &part : parts) {
            files << qMakePair(part.name, part.data);
            if (!part.contentType.isEmpty())
                types +=
                    QStringLiteral("<Override PartName=\"/%1\" ContentType=\"%2\"/>").arg(part.name, part.contentType);
        }
        types += QStringLiteral("</Types>");
        // Prepending in reverse leaves the archive order as [Content_Types].xml, _rels/.rels,
        // word/document.xml and word/_rels/document.xml.rels, followed by the word parts and then
        // the extra parts.
        files.prepend(qMakePair(QStringLiteral("word/_rels/document.xml.rels"), docRels.toUtf8()));
        files.prepend(qMakePair(QStringLiteral("word/document.xml"), documentXml()));
        files.prepend(qMakePair(
            QStringLiteral("_rels/.rels"),
            QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                              "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                              "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>")));
        files.prepend(qMakePair(QStringLiteral("[Content_Types].xml"), types.toUtf8()));

        int err = 0;
        // ZIP_TRUNCATE discards any archive already at path. If zip_open fails, the function
        // returns false before anything is written.
        zip_t *za = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        if (!za)
            return false;
        for (const auto &f : files) {
            zip_source_t *s = zip_source_buffer(za, f.second.constData(), zip_uint64_t(f.second.size()), 0);
            // ZIP_FL_OVERWRITE makes a later entry with the same name replace an earlier one, so
            // an extra Part with a generated file's name takes that file's place in the archive.
            // On a failed add, the source is freed and the whole archive discarded.
            if (zip_file_add(za, f.first.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
                zip_source_free(s);
                zip_discard(za);
                return false;
            }
        }
        // The entries are compressed and written only now, so the result of zip_close decides
        // success.
        return zip_close(za) == 0;
    }
};

// Styles with a "heading 1" (id Heading1) and the table grid style.
inline QString basicStyles(const QString &more = {})
{
    // The TableGrid style id matches the one table() names. Heading1 is based on Normal and sets
    // bold at 32 half-points (16 pt), over the default of 24 (12 pt). more is appended inside
    // w:styles after these.
    return QStringLiteral(
               "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:eastAsia=\"Noto Sans CJK SC\"/><w:sz w:val=\"24\"/>"
               "</w:rPr></w:rPrDefault></w:docDefaults>"
               "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
               "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
               "<w:basedOn w:val=\"Normal\"/><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style>"
               "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/></w:style>")
           + more;
}

// One decimal list definition (abstractNum absId, num numId).
inline QString decimalList(int absId, int numId, const QString &nsid = QStringLiteral("1A2B3C4D"))
{
    // The middle literal gets no arg(), so its %1 survives as the level text, which a numbering
    // consumer reads as the level-1 counter. Items therefore read 1., 2. and so on, indented 720
    // twips with a 360-twip hanging indent.
    return QStringLiteral("<w:abstractNum w:abstractNumId=\"%1\"><w:nsid w:val=\"%2\"/>").arg(absId).arg(nsid)
           + QStringLiteral("<w:multiLevelType w:val=\"hybridMultilevel\"/><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
                            "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/><w:lvlJc w:val=\"left\"/>"
                            "<w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl></w:abstractNum>")
           + QStringLiteral("<w:num w:numId=\"%1\"><w:abstractNumId w:val=\"%2\"/></w:num>").arg(numId).arg(absId);
}

inline QString listItem(const QString &text, int numId)
{
    // numId must name a w:num present in Builder::numbering, such as one written by decimalList();
    // only level 0 is used.
    return p(
        text,
        QStringLiteral("<w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"%1\"/></w:numPr></w:pPr>").arg(numId));
}

} // namespace docx
