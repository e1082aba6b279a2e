/*
 * Edits the main XML part of a Word package as a pugixml tree: it reads text, finds tables, cells
 * and bookmarks, replaces or appends text at them, copies bookmark ranges or tables into fragments
 * and pastes them, and sets or checks document protection in the settings part. Document::open
 * loads the package and takes the editable main tree that every later call works on. Each edit
 * sets m_modified, which save clears. The bookmark edits and paste bump m_blockVersion before they
 * look anything up. Formatting is copied into a scratch document before content is removed, so it
 * outlives the nodes it came from.
 */
#include "platform/word/document.h"

#include "platform/word/protection.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRandomGenerator>

#include <cstring>

namespace word {

using xml::is;

namespace {

// Children named name, looking through content controls and custom XML that
// may wrap rows and cells.
void collect(pugi::xml_node parent, const char *name, std::vector<pugi::xml_node> &out)
{
    // A match is not searched further, so rows or cells of a table nested inside a cell are never
    // collected for the outer table. Wrappers are searched at any depth: a w:sdt through its
    // w:sdtContent, a w:customXml directly.
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (is(c, name))
            out.push_back(c);
        else if (is(c, "w:sdt"))
            collect(c.child("w:sdtContent"), name, out);
        else if (is(c, "w:customXml"))
            collect(c, name, out);
    }
}

// A cell continues a vertical merge when it has w:vMerge with any value but "restart". A w:vMerge
// with no w:val also counts, since a missing attribute's value is the empty string.
bool isVerticalContinuation(pugi::xml_node tc)
{
    pugi::xml_node vm = tc.child("w:tcPr").child("w:vMerge");
    return vm && std::strcmp(vm.attribute("w:val").value(), "restart") != 0;
}

// Run properties usable for new text: a run's own, or the paragraph mark's
// without its revision marks.
void keepRunProperties(pugi::xml_node rPr, pugi::xml_node holder)
{
    // A null source keeps nothing, so the holder then has no w:rPr, and callers pass that null
    // node on as "no formatting". The copy lives in the caller's scratch document, so it survives
    // removing the content it came from.
    if (!rPr)
        return;
    pugi::xml_node copy = holder.append_copy(rPr);
    copy.set_name("w:rPr");
    // Each revision element is removed as often as it occurs, so the new text does not come out
    // marked as inserted, deleted or moved.
    for (const char *drop : {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rPrChange"})
        while (copy.child(drop))
            copy.remove_child(drop);
}

pugi::xml_node markRunProperties(pugi::xml_node p)
{
    // The paragraph mark's run properties sit under w:pPr. The result is null when the paragraph
    // has none.
    return p.child("w:pPr").child("w:rPr");
}

void removeBetween(pugi::xml_node s, pugi::xml_node e)
{
    // Everything strictly between s and e goes. Whole siblings between the children of their
    // common ancestor that hold them are removed, then the remainder is trimmed inside those two
    // holders. Markers among the whole siblings, such as other bookmarks' ends, stay. Text nodes
    // go even when isMarker accepts them.
    pugi::xml_node l = xml::lowestCommonAncestor(s, e);
    const pugi::xml_node aS = xml::childHolding(l, s);
    const pugi::xml_node aE = xml::childHolding(l, e);
    for (pugi::xml_node c = aS.next_sibling(); c && c != aE;) {
        pugi::xml_node next = c.next_sibling();
        if (!xml::isMarker(c) || c.type() == pugi::node_pcdata)
            l.remove_child(c);
        c = next;
    }
    xml::removeContentAfter(s, aS);
    xml::removeContentBefore(e, aE);
}

// Writes lines before anchor inside its paragraph; every further line starts a
// paragraph of its own (the text before the anchor moves into new paragraphs
// in front, so the anchor's paragraph keeps its mark and section break).
void insertLinesBefore(pugi::xml_node anchor, const QStringList &lines, pugi::xml_node rPr)
{
    // Example with lines "a" and "b": "a" goes in before the anchor. A new paragraph is made in
    // front of p with p's properties, and everything in p before the anchor's holder moves into
    // it, "a" included. Then "b" goes in before the anchor. The result is a front paragraph ending
    // in "a" and p starting with "b", with p's mark kept. An empty list still writes one run of an
    // empty string.
    pugi::xml_node p = xml::closest(anchor, "w:p");
    const pugi::xml_node a = xml::childHolding(p, anchor);
    xml::insertRun(anchor.parent(), anchor, lines.value(0), rPr);
    for (int i = 1; i < lines.size(); ++i) {
        pugi::xml_node head = xml::insertParagraph(p.parent(), p, p.child("w:pPr"));
        for (pugi::xml_node c = p.first_child(); c && c != a;) {
            pugi::xml_node next = c.next_sibling();
            if (!is(c, "w:pPr"))
                head.append_move(c);
            c = next;
        }
        xml::insertRun(anchor.parent(), anchor, lines[i], rPr);
    }
}

pugi::xml_node previousBlock(pugi::xml_node container, pugi::xml_node before)
{
    // With a null `before`, the search starts from the container's last child. Non-element nodes
    // and markers are skipped, so a bookmark end between two tables does not hide the first table.
    pugi::xml_node n = before ? before.previous_sibling() : container.last_child();
    while (n && (n.type() != pugi::node_element || xml::isMarker(n)))
        n = n.previous_sibling();
    return n;
}

// protect() puts w:documentProtection right after the last child of the settings root whose name
// is in this list. When none of them is present, it goes first.
const char *const kSettingsBefore[] = {"w:writeProtection",
                                       "w:view",
                                       "w:zoom",
                                       "w:removePersonalInformation",
                                       "w:removeDateAndTime",
                                       "w:doNotDisplayPageBoundaries",
                                       "w:displayBackgroundShape",
                                       "w:printPostScriptOverText",
                                       "w:printFractionalCharacterWidth",
                                       "w:printFormsData",
                                       "w:embedTrueTypeFonts",
                                       "w:embedSystemFonts",
                                       "w:saveSubsetFonts",
                                       "w:saveFormsData",
                                       "w:mirrorMargins",
                                       "w:alignBordersAndEdges",
                                       "w:bordersDoNotSurroundHeader",
                                       "w:bordersDoNotSurroundFooter",
                                       "w:gutterAtTop",
                                       "w:hideSpellingErrors",
                                       "w:hideGrammaticalErrors",
                                       "w:activeWritingStyle",
                                       "w:proofState",
                                       "w:formsDesign",
                                       "w:attachedTemplate",
                                       "w:linkStyles",
                                       "w:stylePaneFormatFilter",
                                       "w:stylePaneSortMethod",
                                       "w:documentType",
                                       "w:mailMerge",
                                       "w:revisionView",
                                       "w:trackRevisions",
                                       "w:doNotTrackMoves",
                                       "w:doNotTrackFormatting"};

int algorithmSidOf(pugi::xml_node prot)
{
    // An explicit w:cryptAlgorithmSid wins. Otherwise w:algorithmName is compared without regard
    // to case, so "sha-256" gives 12 and "SHA-512" gives 14. An unknown or missing name gives 0.
    if (pugi::xml_attribute sid = prot.attribute("w:cryptAlgorithmSid"))
        return sid.as_int();
    const QString name = xml::str(prot.attribute("w:algorithmName").value()).toUpper();
    if (name == QLatin1String("SHA-1"))
        return 4;
    if (name == QLatin1String("SHA-256"))
        return 12;
    if (name == QLatin1String("SHA-384"))
        return 13;
    if (name == QLatin1String("SHA-512"))
        return 14;
    return 0;
}

} // namespace

bool Fragment::isEmpty() const
{
    // A fragment counts as empty when it has no document, or when its root element has no child at
    // all.
    return !xml || !xml->document_element().first_child();
}

// Finds the container and the block before which new blocks go, so that they land where s is. When
// s lies between blocks, it climbs to the node directly under a block container and returns a
// point before it. Inside a paragraph, it splits the paragraph, or moves range ends back, so that
// the returned point is in front of the paragraph holding s.
Document::InsertionPoint Document::blockInsertionPoint(pugi::xml_node s)
{
    pugi::xml_node p = xml::closest(s, "w:p");
    if (!p) {
        pugi::xml_node x = s;
        while (x.parent() && !xml::isBlockContainer(x.parent()))
            x = x.parent();
        return {x.parent(), x};
    }
    // `a` is the paragraph's child that holds s. It is the point where the paragraph is split.
    const pugi::xml_node a = xml::childHolding(p, s);
    if (xml::hasContentBefore(p, a)) {
        // Text before the bookmark stays in a paragraph of its own, in front.
        pugi::xml_node head = xml::insertParagraph(p.parent(), p, p.child("w:pPr"));
        for (pugi::xml_node c = p.first_child(); c && c != a;) {
            pugi::xml_node next = c.next_sibling();
            if (!is(c, "w:pPr"))
                head.append_move(c);
            c = next;
        }
    } else if (pugi::xml_node prev = previousBlock(p.parent(), p); is(prev, "w:p") || is(prev, "w:tbl")) {
        // Ranges that end here, before the bookmark, end with the block before:
        // what goes in must not fall inside them (a table's bookmark often
        // ends in the paragraph that holds the paste bookmark).
        for (pugi::xml_node c = p.first_child(); c && c != a;) {
            pugi::xml_node next = c.next_sibling();
            if (is(c, "w:bookmarkEnd") || is(c, "w:commentRangeEnd"))
                prev.append_move(c);
            c = next;
        }
    }
    // In both branches new blocks go in front of p. After a split, that is between the front part
    // and the rest.
    return {p.parent(), p};
}

std::unique_ptr<Document> Document::open(const QString &path, const Limits &limits)
{
    // Package::open applies the limits. The main part's tree is taken for editing once, and every
    // method works on that tree afterwards.
    auto doc = std::unique_ptr<Document>(new Document);
    doc->m_package = Package::open(path, limits);
    doc->m_xml = doc->m_package->editXml(doc->m_package->mainPart());
    return doc;
}

void Document::save(const QString &path)
{
    // The flag is cleared only after the package has been written.
    m_package->save(path);
    m_modified = false;
}

pugi::xml_node Document::body() const
{
    return m_xml->document_element().child("w:body");
}

QString Document::text() const
{
    // The text of the whole body.
    return xml::textOf(body());
}

// ---- tables and cells -------------------------------------------------------

std::vector<pugi::xml_node> Document::tables() const
{
    // Walks the body in document order without entering tables, paragraphs, w:sectPr or
    // non-element nodes. Nested tables are therefore never counted, while tables inside wrappers
    // such as w:sdt are. This order is the one table() numbers from 1.
    std::vector<pugi::xml_node> out;
    const pugi::xml_node b = body();
    for (pugi::xml_node n = b.first_child(); n;) {
        if (is(n, "w:tbl")) {
            out.push_back(n);
            n = xml::nextSkippingChildren(n, b);
        } else if (is(n, "w:p") || is(n, "w:sectPr") || n.type() != pugi::node_element) {
            n = xml::nextSkippingChildren(n, b);
        } else {
            n = xml::nextInOrder(n, b);
        }
    }
    return out;
}

// A vertically merged cell counts once, at the row where it starts. Example: in a 2×2 table whose
// left column is merged, the cells are the merged one, the top right and the bottom right, which
// is three cells. A horizontally spanned cell is a single w:tc and counts once.
std::vector<pugi::xml_node> Document::cells(pugi::xml_node table)
{
    std::vector<pugi::xml_node> rows, out;
    collect(table, "w:tr", rows);
    for (pugi::xml_node tr : rows) {
        std::vector<pugi::xml_node> tcs;
        collect(tr, "w:tc", tcs);
        for (pugi::xml_node tc : tcs)
            if (!isVerticalContinuation(tc))
                out.push_back(tc);
    }
    return out;
}

pugi::xml_node Document::table(int number) const
{
    // Table numbers start at 1. A number outside 1..count goes to fail with the count found.
    const auto all = tables();
    if (number < 1 || number > int(all.size()))
        fail(QStringLiteral("文档中没有第 %1 个表格（共 %2 个）").arg(number).arg(all.size()));
    return all[size_t(number - 1)];
}

// The new row is a copy of the last row, as collect orders them, placed right after it in that
// row's own parent, which may be a content control. Its merges are dropped, and each cell is
// emptied through setCellText. Each cell keeps its first paragraph's properties and its run
// formatting.
pugi::xml_node Document::addRow(pugi::xml_node table)
{
    std::vector<pugi::xml_node> rows;
    collect(table, "w:tr", rows);
    if (rows.empty())
        fail(QStringLiteral("表格没有行，无法添加"));
    const pugi::xml_node last = rows.back();
    pugi::xml_node row = last.parent().insert_copy_after(last, last);
    xml::cleanCopy(row);
    std::vector<pugi::xml_node> tcs;
    collect(row, "w:tc", tcs);
    for (pugi::xml_node tc : tcs) {
        tc.child("w:tcPr").remove_child("w:vMerge");
        setCellText(tc, QString());
    }
    m_modified = true;
    return row;
}

void Document::setCellText(pugi::xml_node tc, const QString &text)
{
    // Formatting is kept in a scratch document, because all of the cell's content is removed
    // before the new paragraphs are built.
    pugi::xml_document keep;
    pugi::xml_node holder = keep.append_child("keep");
    const pugi::xml_node firstP = tc.child("w:p");
    pugi::xml_node pPr;
    if (firstP.child("w:pPr"))
        pPr = holder.append_copy(firstP.child("w:pPr"));
    // The first run properties in the cell, else its first paragraph mark's. With neither, the new
    // runs have no formatting.
    pugi::xml_node rPrSource = xml::firstRunProperties(tc);
    keepRunProperties(rPrSource ? rPrSource : markRunProperties(firstP), holder);
    const pugi::xml_node rPr = holder.child("w:rPr");
    // Bookmarks that start or end in the cell keep doing so.
    pugi::xml_node markers = holder.append_child("markers");
    for (pugi::xml_node n = tc.first_child(); n; n = xml::nextInOrder(n, tc))
        if (is(n, "w:bookmarkStart") || is(n, "w:bookmarkEnd"))
            markers.append_copy(n);

    // Everything but w:tcPr goes, nested tables included.
    for (pugi::xml_node c = tc.first_child(); c;) {
        pugi::xml_node next = c.next_sibling();
        if (!is(c, "w:tcPr"))
            tc.remove_child(c);
        c = next;
    }
    // One paragraph for each line that paragraphsOf yields. Each paragraph copies the first
    // paragraph's properties.
    const QStringList lines = xml::paragraphsOf(text);
    pugi::xml_node first, last;
    for (const QString &line : lines) {
        last = xml::insertParagraph(tc, pugi::xml_node(), pPr);
        if (!first)
            first = last;
        xml::insertRun(last, pugi::xml_node(), line, rPr);
    }
    // Starts are put back after the first paragraph's properties, each after the one before, so
    // their order holds. Example: starts A and B give pPr, A, B, then the run. Every end goes at
    // the end of the last paragraph, so a bookmark that covered the cell still covers its new
    // text.
    pugi::xml_node afterPPr = first.child("w:pPr");
    for (pugi::xml_node m : markers.children()) {
        if (is(m, "w:bookmarkStart"))
            afterPPr = afterPPr ? first.insert_copy_after(m, afterPPr) : first.prepend_copy(m);
        else
            last.append_copy(m);
    }
    m_modified = true;
}

// Appends to the cell's text, as typing at its end would. Empty text changes nothing and leaves
// m_modified as it was.
void Document::typeIntoCell(pugi::xml_node tc, const QString &text)
{
    if (text.isEmpty())
        return;
    // Only the last w:p among the cell's children is used. When there is none, a new one is
    // appended after whatever the cell holds.
    pugi::xml_node p = tc.last_child();
    while (p && !is(p, "w:p"))
        p = p.previous_sibling();
    if (!p)
        p = tc.append_child("w:p");
    pugi::xml_document keep;
    pugi::xml_node holder = keep.append_child("keep");
    pugi::xml_node lastRPr;
    // The formatting comes from the nearest run from the end that has w:rPr. A run with none is
    // passed over. With no such run, the mark's properties are used.
    for (pugi::xml_node r = p.last_child(); r && !lastRPr; r = r.previous_sibling())
        if (is(r, "w:r"))
            lastRPr = r.child("w:rPr");
    keepRunProperties(lastRPr ? lastRPr : markRunProperties(p), holder);
    const pugi::xml_node rPr = holder.child("w:rPr");
    const QStringList lines = xml::paragraphsOf(text);
    xml::insertRun(p, pugi::xml_node(), lines[0], rPr);
    for (int i = 1; i < lines.size(); ++i) {
        // Each further line gets a paragraph right after the previous one, with a copy of that
        // paragraph's properties.
        p = xml::insertParagraph(tc, p.next_sibling(), p.child("w:pPr"));
        xml::insertRun(p, pugi::xml_node(), lines[i], rPr);
    }
    m_modified = true;
}

QString Document::cellText(int tableNumber, int cell) const
{
    // Both numbers start at 1. Cells are counted as cells() counts them, so vertical continuations
    // are skipped.
    const auto all = cells(table(tableNumber));
    if (cell < 1 || cell > int(all.size()))
        fail(QStringLiteral("第 %1 个表格中没有第 %2 个单元格").arg(tableNumber).arg(cell));
    return xml::textOf(all[size_t(cell - 1)]);
}

// ---- bookmarks ---------------------------------------------------------------

Document::Bookmark Document::findBookmark(const QString &name) const
{
    // Walks the whole main tree, not only the body. The name is compared without regard to case,
    // and the first start that matches is taken. Its end is the first w:bookmarkEnd after it with
    // the same w:id, so an end that comes before the start is never matched.
    const pugi::xml_node root = m_xml->document_element();
    const QByteArray wanted = name.toUtf8();
    Bookmark b;
    for (pugi::xml_node n = root.first_child(); n; n = xml::nextInOrder(n, root)) {
        if (!b.start) {
            if (is(n, "w:bookmarkStart")
                && QString::fromUtf8(n.attribute("w:name").value()).compare(name, Qt::CaseInsensitive) == 0)
                b.start = n;
        } else if (is(n, "w:bookmarkEnd")
                   && std::strcmp(n.attribute("w:id").value(), b.start.attribute("w:id").value()) == 0) {
            b.end = n;
            break;
        }
    }
    if (!b.start)
        fail(QStringLiteral("文档中没有书签“%1”").arg(name));
    // The inserted end changes the tree even though the method is const. Every later lookup then
    // finds this end.
    if (!b.end) {
        // A bookmark without its end marks a point.
        b.end = b.start.parent().insert_child_after("w:bookmarkEnd", b.start);
        b.end.append_attribute("w:id") = b.start.attribute("w:id").value();
    }
    return b;
}

bool Document::hasBookmark(const QString &name) const
{
    // Case-insensitive, like findBookmark.
    return bookmarkNames().contains(name, Qt::CaseInsensitive);
}

QStringList Document::bookmarkNames() const
{
    // Every start in document order. Duplicate names are kept.
    QStringList out;
    const pugi::xml_node root = m_xml->document_element();
    for (pugi::xml_node n = root.first_child(); n; n = xml::nextInOrder(n, root))
        if (is(n, "w:bookmarkStart"))
            out << xml::str(n.attribute("w:name").value());
    return out;
}

QString Document::bookmarkText(const QString &name) const
{
    // A range that holds nothing gives an empty string.
    const Fragment f = copyBookmark(name);
    return f.isEmpty() ? QString() : xml::textOf(f.xml->document_element());
}

void Document::setBookmarkText(const QString &name, const QString &text)
{
    // The version is bumped before the lookup, so it changes even when the bookmark is missing.
    ++m_blockVersion;
    const Bookmark b = findBookmark(name);
    pugi::xml_node s = b.start, e = b.end;

    // The formatting of the text replaced, else of the text before it.
    pugi::xml_document keep;
    pugi::xml_node holder = keep.append_child("keep");
    {
        pugi::xml_node rPr;
        for (pugi::xml_node n = xml::nextInOrder(s, m_xml->document_element()); n && n != e && !rPr;
             n = xml::nextInOrder(n, m_xml->document_element()))
            if (is(n, "w:rPr") && is(n.parent(), "w:r"))
                rPr = n;
        if (!rPr) {
            if (pugi::xml_node p = xml::closest(s, "w:p")) {
                // With nothing formatted inside the range, the search goes backwards from s's
                // holder in its paragraph, to the nearest earlier run that has w:rPr. After that
                // comes the mark's formatting.
                for (pugi::xml_node c = xml::childHolding(p, s); c && !rPr; c = c.previous_sibling())
                    if (is(c, "w:r"))
                        rPr = c.child("w:rPr");
                if (!rPr)
                    rPr = markRunProperties(p);
            }
        }
        keepRunProperties(rPr, holder);
    }

    pugi::xml_node p = xml::closest(s, "w:p");
    // Both ends in one paragraph: only the inline content between them goes.
    if (p && p == xml::closest(e, "w:p")) {
        removeBetween(s, e);
    } else {
        // Across paragraphs or tables: whole blocks between go, the two end
        // paragraphs are cut at the bookmark and joined, as deleting a
        // selection that spans paragraphs does.
        pugi::xml_node c = xml::lowestCommonAncestor(s, e);
        while (!xml::isBlockContainer(c))
            c = c.parent();
        // bS and bE are the blocks under the block container that hold s and e. They may be the
        // markers themselves when the markers sit directly in the container.
        pugi::xml_node bS = xml::childHolding(c, s);
        pugi::xml_node bE = xml::childHolding(c, e);
        // Only blocks strictly between the two ends go; when one block holds
        // both, nothing after it belongs to the range.
        for (pugi::xml_node n = bS == bE ? pugi::xml_node() : bS.next_sibling(); n && n != bE;) {
            pugi::xml_node next = n.next_sibling();
            if (n.type() != pugi::node_element || (!xml::isMarker(n) && !is(n, "w:sectPr")))
                c.remove_child(n);
            n = next;
        }
        pugi::xml_node head, tail;
        if (bS == bE) {
            // One table (or other block) holds both ends: it goes as a whole.
            head = xml::insertParagraph(c, bS, pugi::xml_node());
            head.append_move(s);
            head.append_move(e);
            c.remove_child(bS);
        } else {
            // A paragraph end is cut at the marker. A table end, or a marker standing alone, goes
            // into a new empty paragraph instead. The holder is removed only when it is not the
            // marker itself, which has just been moved.
            if (is(bS, "w:p")) {
                head = bS;
                xml::removeContentAfter(s, head);
            } else {
                head = xml::insertParagraph(c, bS, pugi::xml_node());
                head.append_move(s);
                if (bS != s)
                    c.remove_child(bS);
            }
            if (is(bE, "w:p")) {
                tail = bE;
                xml::removeContentBefore(e, tail);
            } else {
                tail = xml::insertParagraph(c, bE, pugi::xml_node());
                tail.append_move(e);
                if (bE != e)
                    c.remove_child(bE);
            }
            // The tail paragraph is removed, so its section break moves to the head, unless the
            // head already ends a section of its own.
            if (pugi::xml_node sect = tail.child("w:pPr").child("w:sectPr")) {
                pugi::xml_node headPPr = head.child("w:pPr") ? head.child("w:pPr") : head.prepend_child("w:pPr");
                if (!headPPr.child("w:sectPr"))
                    headPPr.append_move(sect);
            }
            // Example: "ab[s]cd", then a middle paragraph, then "ef[e]gh". The middle paragraph
            // goes, and the ends are cut to "ab[s]" and "[e]gh". They are then joined as
            // "ab[s][e]gh", with the head's paragraph properties.
            for (pugi::xml_node n = tail.first_child(); n;) {
                pugi::xml_node next = n.next_sibling();
                if (!is(n, "w:pPr"))
                    head.append_move(n);
                n = next;
            }
            c.remove_child(tail);
        }
    }
    // The new text goes in front of the end marker, so it lies inside the bookmark, and a second
    // call replaces it again.
    insertLinesBefore(e, xml::paragraphsOf(text), holder.child("w:rPr"));
    m_modified = true;
}

void Document::typeAtBookmark(const QString &name, const QString &text)
{
    // The version is bumped even for empty text, which returns before any lookup.
    ++m_blockVersion;
    if (text.isEmpty())
        return;
    const Bookmark b = findBookmark(name);
    pugi::xml_node e = b.end;
    // The text goes in front of the end marker, so it comes after whatever the range holds and the
    // range grows to include it.
    if (!xml::closest(e, "w:p")) {
        // An end between blocks: the text gets a paragraph of its own there.
        const InsertionPoint at = blockInsertionPoint(e);
        pugi::xml_node p = xml::insertParagraph(at.container, at.before, pugi::xml_node());
        p.append_move(e);
    }
    pugi::xml_document keep;
    pugi::xml_node holder = keep.append_child("keep");
    pugi::xml_node p = xml::closest(e, "w:p");
    pugi::xml_node rPr;
    // Formatting comes from the nearest earlier run in the end's paragraph that has w:rPr, else
    // from the paragraph mark.
    for (pugi::xml_node c = xml::childHolding(p, e); c && !rPr; c = c.previous_sibling())
        if (is(c, "w:r"))
            rPr = c.child("w:rPr");
    keepRunProperties(rPr ? rPr : markRunProperties(p), holder);
    insertLinesBefore(e, xml::paragraphsOf(text), holder.child("w:rPr"));
    m_modified = true;
}

// ---- copy and paste ----------------------------------------------------------

Fragment Document::copyBookmark(const QString &name) const
{
    // The fragment is a separate document, so it keeps its content whatever later edits do to the
    // source. Copies of a Fragment share that one document.
    const Bookmark b = findBookmark(name);
    Fragment f;
    f.xml = std::make_shared<pugi::xml_document>();
    pugi::xml_node root = f.xml->append_child("fragment");
    const pugi::xml_node s = b.start, e = b.end;
    pugi::xml_node p = xml::closest(s, "w:p");
    // Within one paragraph, only whole elements strictly between the children that hold the two
    // markers are copied. The fragment is then marked inline.
    if (p && p == xml::closest(e, "w:p")) {
        const pugi::xml_node l = xml::lowestCommonAncestor(s, e);
        const pugi::xml_node aS = xml::childHolding(l, s), aE = xml::childHolding(l, e);
        for (pugi::xml_node c = aS.next_sibling(); c && c != aE; c = c.next_sibling())
            if (c.type() == pugi::node_element)
                root.append_copy(c);
        f.inlineContent = true;
    } else {
        pugi::xml_node c = xml::lowestCommonAncestor(s, e);
        while (!xml::isBlockContainer(c))
            c = c.parent();
        const pugi::xml_node bS = xml::childHolding(c, s), bE = xml::childHolding(c, e);
        // Copies every block from bS to bE, skipping markers and w:sectPr. Tables at either end
        // are copied whole.
        for (pugi::xml_node n = bS; n; n = n.next_sibling()) {
            if (n.type() == pugi::node_element && !xml::isMarker(n) && !is(n, "w:sectPr")) {
                pugi::xml_node copy = root.append_copy(n);
                // The end paragraphs count only with the part inside the bookmark.
                if (is(n, "w:p") && (n == bS || n == bE)) {
                    // pathOf and nodeAt find the marker's place inside the copy, so the copy can
                    // be cut where the original marker is. An end paragraph left with no content
                    // is dropped.
                    if (n == bS)
                        xml::removeContentBefore(xml::nodeAt(copy, xml::pathOf(s, n)), copy);
                    if (n == bE)
                        xml::removeContentAfter(xml::nodeAt(copy, xml::pathOf(e, n)), copy);
                    if (!xml::hasContent(copy))
                        root.remove_child(copy);
                }
            }
            if (n == bE)
                break;
        }
    }
    xml::cleanCopy(root);
    return f;
}

Fragment Document::copyTable(int number) const
{
    // The whole table as a block fragment.
    Fragment f;
    f.xml = std::make_shared<pugi::xml_document>();
    pugi::xml_node root = f.xml->append_child("fragment");
    root.append_copy(table(number));
    xml::cleanCopy(root);
    return f;
}

// Copies `blocks` in order, in front of `before`, or at the end when it is null. Example: two
// tables pasted after a table and before a table get three separating paragraphs, one before, one
// between and one after. `inserted` receives only the copies, not the separators.
void Document::insertBlocks(pugi::xml_node container, pugi::xml_node before, const std::vector<pugi::xml_node> &blocks,
                            std::vector<pugi::xml_node> *inserted)
{
    // Two tables that touch become one: a paragraph keeps them apart.
    pugi::xml_node prev = previousBlock(container, before);
    auto add = [&](pugi::xml_node b) {
        return before ? container.insert_copy_before(b, before) : container.append_copy(b);
    };
    for (pugi::xml_node b : blocks) {
        if (is(b, "w:tbl") && is(prev, "w:tbl"))
            xml::insertParagraph(container, before, pugi::xml_node());
        prev = add(b);
        if (inserted)
            inserted->push_back(prev);
    }
    if (is(prev, "w:tbl") && is(before, "w:tbl"))
        xml::insertParagraph(container, before, pugi::xml_node());
}

void Document::paste(const Fragment &fragment, const QString &bookmark)
{
    // The version is bumped before the empty check and the lookup, so it changes even when paste
    // fails.
    ++m_blockVersion;
    if (fragment.isEmpty())
        fail(QStringLiteral("没有可粘贴的内容（请先复制书签）"));
    const Bookmark b = findBookmark(bookmark);
    std::vector<pugi::xml_node> blocks;
    for (pugi::xml_node c : fragment.xml->document_element().children())
        blocks.push_back(c);
    std::vector<pugi::xml_node> inserted;
    // Inline content goes in front of the bookmark's start, outside its range. When the start lies
    // between blocks, the content is given a new paragraph of its own at that place.
    if (fragment.inlineContent) {
        pugi::xml_node parent = b.start.parent();
        pugi::xml_node before = b.start;
        if (!xml::closest(b.start, "w:p")) {
            const InsertionPoint at = blockInsertionPoint(b.start);
            parent = xml::insertParagraph(at.container, at.before, pugi::xml_node());
            before = pugi::xml_node();
        }
        for (pugi::xml_node c : blocks)
            inserted.push_back(before ? parent.insert_copy_before(c, before) : parent.append_copy(c));
    } else {
        const InsertionPoint at = blockInsertionPoint(b.start);
        insertBlocks(at.container, at.before, blocks, &inserted);
    }
    // Only the copies just made get new drawing ids.
    freshenDrawingIds(inserted);
    m_modified = true;
}

void Document::freshenDrawingIds(const std::vector<pugi::xml_node> &roots)
{
    // Any element whose local name is docPr matches, whatever its prefix.
    auto isDocPr = [](pugi::xml_node n) {
        if (n.type() != pugi::node_element)
            return false;
        const char *name = n.name();
        const char *colon = std::strrchr(name, ':');
        return std::strcmp(colon ? colon + 1 : name, "docPr") == 0;
    };
    // The scan of the whole document is skipped when the pasted content has no drawing.
    bool any = false;
    for (pugi::xml_node r : roots)
        for (pugi::xml_node n = r; n && !any; n = xml::nextInOrder(n, r))
            any = isDocPr(n);
    if (!any)
        return;
    // Drawing ids must be unique in the document; copies get new ones.
    unsigned highest = 0;
    const pugi::xml_node root = m_xml->document_element();
    // The highest id includes the pasted copies, which still carry their source's ids. Example:
    // ids 1, 2 and 5 with a copy of 5 give highest 5, so the copy becomes 6. A missing id reads as
    // 0.
    for (pugi::xml_node n = root.first_child(); n; n = xml::nextInOrder(n, root))
        if (isDocPr(n))
            highest = std::max(highest, n.attribute("id").as_uint());
    for (pugi::xml_node r : roots)
        for (pugi::xml_node n = r; n; n = xml::nextInOrder(n, r))
            if (isDocPr(n))
                n.attribute("id").set_value(++highest);
}

// ---- protection ----------------------------------------------------------------

pugi::xml_node Document::settingsRoot(bool create)
{
    // The settings part is found through the main part's "settings" relationship. It is made only
    // when `create` is set, under a free name near word/settings.xml, with its content type and a
    // relative relationship target.
    const QString main = m_package->mainPart();
    QString part = m_package->related(main, QStringLiteral("settings"));
    if (part.isEmpty()) {
        if (!create)
            return {};
        part = m_package->freePartName(QStringLiteral("word/settings.xml"));
        m_package->putXmlPart(
            part, "w:settings",
            QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"));
        m_package->addRelationship(main, QLatin1String(kRelBase) + QLatin1String("settings"),
                                   Package::relativeTarget(main, part));
    }
    // Creating goes through editXml, which yields the editable tree. Reading uses the package's
    // read-only tree, and the result is a null node when there is none.
    pugi::xml_document *doc =
        create ? m_package->editXml(part) : const_cast<pugi::xml_document *>(m_package->xml(part));
    return doc ? doc->document_element() : pugi::xml_node();
}

bool Document::isProtected() const
{
    const pugi::xml_node settings = const_cast<Document *>(this)->settingsRoot(false);
    const pugi::xml_node prot = settings.child("w:documentProtection");
    if (!prot)
        return false;
    // Any enforcement value except "0", "false" or "off", compared case-insensitively, counts as
    // enforced. A missing attribute reads as empty and so counts as enforced.
    const QString enforcement = xml::str(prot.attribute("w:enforcement").value()).toLower();
    return enforcement != QLatin1String("0") && enforcement != QLatin1String("false")
           && enforcement != QLatin1String("off");
}

bool Document::checkPassword(const QString &password) const
{
    const pugi::xml_node settings = const_cast<Document *>(this)->settingsRoot(false);
    const pugi::xml_node prot = settings.child("w:documentProtection");
    // The hash and the salt are read from either of two attribute names.
    QByteArray stored = prot.attribute("w:hash").value();
    if (stored.isEmpty())
        stored = prot.attribute("w:hashValue").value();
    // With no protection element, or no stored hash, any password is accepted.
    if (!prot || stored.isEmpty())
        return true;
    QByteArray salt = prot.attribute("w:salt").value();
    if (salt.isEmpty())
        salt = prot.attribute("w:saltValue").value();
    // as_int(-1) tells a missing w:cryptSpinCount apart from a zero one. The fallback w:spinCount
    // defaults to 0.
    int spin = prot.attribute("w:cryptSpinCount").as_int(-1);
    if (spin < 0)
        spin = prot.attribute("w:spinCount").as_int(0);
    // A spin count above ten million is refused without hashing.
    if (spin > 10000000)
        return false;
    // The hash is slow on purpose (Word iterates it 100000 times); the same
    // template is checked with the same password at every print, so answers
    // are remembered for the run, keyed without the password in clear.
    static QHash<QByteArray, bool> known;
    // The cache key holds the stored hash, salt, spin count and algorithm, plus only a SHA-256
    // digest of the password. Each different template or password therefore has its own entry for
    // the rest of the run.
    const QByteArray key = stored + '/' + salt + '/' + QByteArray::number(spin) + '/'
                           + QByteArray::number(algorithmSidOf(prot)) + '/'
                           + QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toBase64();
    if (const auto it = known.constFind(key); it != known.constEnd())
        return *it;
    // The salt is stored in base64 and decoded before hashing. The result is compared with the
    // stored text as it stands.
    const bool ok = protection::hash(password, QByteArray::fromBase64(salt), spin, algorithmSidOf(prot)) == stored;
    known.insert(key, ok);
    return ok;
}

void Document::protect(const QString &password)
{
    // Creates the settings part when the package has none. A w:documentProtection already there is
    // removed first, so the new one replaces it.
    pugi::xml_node settings = settingsRoot(true);
    settings.remove_child("w:documentProtection");
    pugi::xml_node after;
    // The last child whose name is in kSettingsBefore wins, whatever order the names have in the
    // list.
    for (pugi::xml_node c : settings.children())
        for (const char *name : kSettingsBefore)
            if (is(c, name))
                after = c;
    pugi::xml_node prot = after ? settings.insert_child_after("w:documentProtection", after)
                                : settings.prepend_child("w:documentProtection");
    // Read-only editing, enforced.
    prot.append_attribute("w:edit") = "readOnly";
    prot.append_attribute("w:enforcement") = "1";
    // With an empty password, no hash is written, so checkPassword accepts any password for this
    // document.
    if (!password.isEmpty()) {
        // Four 32-bit words from the system generator fill all 16 salt bytes. The raw bytes are
        // hashed, and their base64 form is stored.
        QByteArray salt(16, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), 4);
        prot.append_attribute("w:cryptProviderType") = "rsaAES";
        prot.append_attribute("w:cryptAlgorithmClass") = "hash";
        prot.append_attribute("w:cryptAlgorithmType") = "typeAny";
        // Sid 14 is the value that algorithmSidOf gives for SHA-512.
        prot.append_attribute("w:cryptAlgorithmSid") = 14;
        prot.append_attribute("w:cryptSpinCount") = protection::kSpinCount;
        prot.append_attribute("w:hash") = protection::hash(password, salt, protection::kSpinCount, 14).constData();
        prot.append_attribute("w:salt") = salt.toBase64().constData();
    }
    m_modified = true;
}

} // namespace word
