/*
 * Embeds an image file in the main document as an inline DrawingML picture. insertPicture reads
 * the file and accepts it only when Qt's image reader reports PNG, JPEG, GIF or BMP with a valid
 * size. It stores the bytes as a new media part, adds an image relationship from the main part,
 * and builds a w:r/w:drawing/wp:inline run whose blip points at that relationship id.
 * pictureAtBookmark places the run before a bookmark's end marker, and pictureInCell appends it to
 * a cell's last paragraph.
 */
#include "platform/word/document.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace word {

using xml::is;

namespace {
const char *const kNsWp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
const char *const kNsA = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char *const kNsPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
// One inch is 914400 EMU, so at 96 pixels per inch each pixel is 914400 / 96 = 9525 EMU.
constexpr qint64 kEmuPerPixel = 9525;    // at 96 dpi
// 6 × 914400 EMU; wider pictures are scaled down to this width.
constexpr qint64 kMaxWidthEmu = 5486400; // six inches: fits an A4 text column
} // namespace

void Document::insertPicture(pugi::xml_node paragraph, pugi::xml_node before, const QString &imagePath)
{
    QFile f(imagePath);
    // An unreadable file fails before anything is added to the package.
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("无法读取图片 %1").arg(imagePath));
    // The 64 MiB cap is checked on the file size before readAll, so an oversized file is never
    // loaded into memory.
    if (f.size() > (qint64(64) << 20))
        fail(QStringLiteral("图片 %1 过大").arg(QFileInfo(imagePath).fileName()));
    const QByteArray data = f.readAll();
    // The format and size come from Qt's reader opened on the same path, separately from the bytes
    // that are stored.
    QImageReader reader(imagePath);
    const QByteArray format = reader.format().toLower();
    const QSize size = reader.size();
    QString ext, type;
    if (format == "png") {
        ext = QStringLiteral("png");
        type = QStringLiteral("image/png");
    } else if (format == "jpeg" || format == "jpg") {
        ext = QStringLiteral("jpeg");
        type = QStringLiteral("image/jpeg");
    } else if (format == "gif") {
        ext = QStringLiteral("gif");
        type = QStringLiteral("image/gif");
    } else if (format == "bmp") {
        ext = QStringLiteral("bmp");
        type = QStringLiteral("image/bmp");
    }
    // Any other format, or a size the reader cannot give, refuses the picture before the package
    // or the XML is touched.
    if (ext.isEmpty() || !size.isValid())
        fail(QStringLiteral("%1 不是可以插入的图片（PNG、JPEG、GIF 或 BMP）").arg(QFileInfo(imagePath).fileName()));

    const QString main = m_package->mainPart();
    // Starting from image1 with a free name means a second picture never replaces the first one's
    // part.
    const QString part = m_package->freePartName(QStringLiteral("word/media/image1.") + ext);
    m_package->putPart(part, data, type);
    // The returned id is what a:blip's r:embed refers to further down.
    const QString rid = m_package->addRelationship(main, QLatin1String(kRelBase) + QLatin1String("image"),
                                                   Package::relativeTarget(main, part));
    pugi::xml_node root = m_xml->document_element();
    // The run uses the wp and r prefixes, so they are declared on the root element when missing; a
    // and pic are declared on their own elements below.
    if (!root.attribute("xmlns:wp"))
        root.append_attribute("xmlns:wp") = kNsWp;
    if (!root.attribute("xmlns:r"))
        root.append_attribute("xmlns:r") = kNsR;

    // Example: a 1000 × 500 pixel image gives cx 9,525,000 and cy 4,762,500 EMU; cx is over the
    // limit, so cy becomes 4,762,500 × 5,486,400 / 9,525,000 = 2,743,200 and cx becomes 5,486,400,
    // keeping the 2:1 ratio.
    qint64 cx = size.width() * kEmuPerPixel, cy = size.height() * kEmuPerPixel;
    if (cx > kMaxWidthEmu) {
        cy = cy * kMaxWidthEmu / cx;
        cx = kMaxWidthEmu;
    }
    const QByteArray name = QFileInfo(part).fileName().toUtf8();
    // A null before appends the run at the end of the paragraph.
    pugi::xml_node r = before ? paragraph.insert_child_before("w:r", before) : paragraph.append_child("w:r");
    pugi::xml_node inl = r.append_child("w:drawing").append_child("wp:inline");
    for (const char *d : {"distT", "distB", "distL", "distR"})
        inl.append_attribute(d) = 0;
    pugi::xml_node extent = inl.append_child("wp:extent");
    extent.append_attribute("cx") = cx;
    extent.append_attribute("cy") = cy;
    pugi::xml_node docPr = inl.append_child("wp:docPr");
    // Both drawing ids are written as 0 and the run is then handed to freshenDrawingIds.
    docPr.append_attribute("id") = 0;
    docPr.append_attribute("name") = name.constData();
    pugi::xml_node graphic = inl.append_child("a:graphic");
    graphic.append_attribute("xmlns:a") = kNsA;
    pugi::xml_node gd = graphic.append_child("a:graphicData");
    gd.append_attribute("uri") = kNsPic;
    pugi::xml_node pic = gd.append_child("pic:pic");
    pic.append_attribute("xmlns:pic") = kNsPic;
    pugi::xml_node nv = pic.append_child("pic:nvPicPr");
    pugi::xml_node cNvPr = nv.append_child("pic:cNvPr");
    cNvPr.append_attribute("id") = 0;
    cNvPr.append_attribute("name") = name.constData();
    nv.append_child("pic:cNvPicPr");
    pugi::xml_node fill = pic.append_child("pic:blipFill");
    fill.append_child("a:blip").append_attribute("r:embed") = rid.toUtf8().constData();
    fill.append_child("a:stretch").append_child("a:fillRect");
    pugi::xml_node sp = pic.append_child("pic:spPr");
    pugi::xml_node xfrm = sp.append_child("a:xfrm");
    pugi::xml_node off = xfrm.append_child("a:off");
    off.append_attribute("x") = 0;
    off.append_attribute("y") = 0;
    pugi::xml_node ext2 = xfrm.append_child("a:ext");
    ext2.append_attribute("cx") = cx;
    ext2.append_attribute("cy") = cy;
    pugi::xml_node geom = sp.append_child("a:prstGeom");
    geom.append_attribute("prst") = "rect";
    geom.append_child("a:avLst");
    freshenDrawingIds({r});
    m_modified = true;
}

void Document::pictureAtBookmark(const QString &name, const QString &imagePath)
{
    // The version is raised first, even if the insert then fails, so Session looks up its cached
    // tables and cell again.
    ++m_blockVersion;
    const Bookmark b = findBookmark(name);
    // The bookmark's end must lie inside a paragraph; the picture run goes just before the end
    // marker.
    pugi::xml_node p = xml::closest(b.end, "w:p");
    if (!p)
        fail(QStringLiteral("书签“%1”不在段落中，无法插入图片").arg(name));
    insertPicture(b.end.parent(), b.end, imagePath);
}

void Document::pictureInCell(pugi::xml_node cell, const QString &imagePath)
{
    // Walks back from the last child to the last paragraph, skipping trailing children such as a
    // nested table; a cell with no paragraph gets a new empty one.
    pugi::xml_node p = cell.last_child();
    while (p && !is(p, "w:p"))
        p = p.previous_sibling();
    if (!p)
        p = cell.append_child("w:p");
    insertPicture(p, pugi::xml_node(), imagePath);
}

} // namespace word
