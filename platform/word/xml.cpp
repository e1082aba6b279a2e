/*
 * Reads and edits WordprocessingML trees held in pugixml. It covers document-order walks, ancestry
 * queries, child-index paths that find a node again, and telling range markers from content. It
 * can also trim the content around a node and convert between plain text and w:p/w:r/w:t markup.
 * The functions keep no state. Walks take a root they never go beyond, and edits happen in place
 * on the nodes passed in. cleanCopy prepares a copied subtree so that it can be inserted again.
 */
#include "platform/word/xml.h"

#include <cstring>

namespace word::xml {

// Climbs from n until some level has a next sibling. Reaching root or the top gives null, so
// root's siblings are never visited. Example: for the last child of root's last child, the loop
// climbs twice, meets root and returns null.
pugi::xml_node nextSkippingChildren(pugi::xml_node n, pugi::xml_node root)
{
    while (n && n != root) {
        if (pugi::xml_node s = n.next_sibling())
            return s;
        n = n.parent();
    }
    return {};
}

// A pre-order step. Starting at root and repeating until null visits root's whole subtree exactly
// once.
pugi::xml_node nextInOrder(pugi::xml_node n, pugi::xml_node root)
{
    if (pugi::xml_node c = n.first_child())
        return c;
    return nextSkippingChildren(n, root);
}

bool isAncestorOrSelf(pugi::xml_node ancestor, pugi::xml_node n)
{
    for (; n; n = n.parent())
        if (n == ancestor)
            return true;
    return false;
}

pugi::xml_node closest(pugi::xml_node n, const char *name)
{
    for (; n; n = n.parent())
        if (is(n, name))
            return n;
    return {};
}

// Gives null when n is ancestor itself or lies outside it, since no step then has ancestor as its
// parent.
pugi::xml_node childHolding(pugi::xml_node ancestor, pugi::xml_node n)
{
    for (; n; n = n.parent())
        if (n.parent() == ancestor)
            return n;
    return {};
}

// Tries a's chain nearest first against b's, so the first hit is the lowest. Gives null when they
// share no tree.
pugi::xml_node lowestCommonAncestor(pugi::xml_node a, pugi::xml_node b)
{
    for (pugi::xml_node x = a; x; x = x.parent())
        if (isAncestorOrSelf(x, b))
            return x;
    return {};
}

// Each index counts every earlier sibling, text and comment nodes included, which matches how
// nodeAt steps. Example: the third child of root's first child gives {0, 2}; root itself gives an
// empty path.
std::vector<int> pathOf(pugi::xml_node n, pugi::xml_node root)
{
    std::vector<int> path;
    for (; n && n != root; n = n.parent()) {
        int i = 0;
        for (pugi::xml_node s = n.previous_sibling(); s; s = s.previous_sibling())
            ++i;
        path.insert(path.begin(), i);
    }
    return path;
}

// Any index past the last child gives null; an empty path gives root.
pugi::xml_node nodeAt(pugi::xml_node root, const std::vector<int> &path)
{
    pugi::xml_node n = root;
    for (int i : path) {
        n = n.first_child();
        for (int k = 0; k < i && n; ++k)
            n = n.next_sibling();
        if (!n)
            return {};
    }
    return n;
}

bool isMarker(pugi::xml_node n)
{
    static const char *const names[] = {"w:bookmarkStart",    "w:bookmarkEnd",        "w:commentRangeStart",
                                        "w:commentRangeEnd",  "w:permStart",          "w:permEnd",
                                        "w:proofErr",         "w:moveFromRangeStart", "w:moveFromRangeEnd",
                                        "w:moveToRangeStart", "w:moveToRangeEnd"};
    // Non-element nodes other than text, such as comments and processing instructions, also count
    // as markers, so content checks pass over them.
    if (n.type() != pugi::node_element)
        return n.type() != pugi::node_pcdata;
    for (const char *name : names)
        if (std::strcmp(n.name(), name) == 0)
            return true;
    return false;
}

bool isBlockContainer(pugi::xml_node n)
{
    static const char *const names[] = {"w:body",    "w:tc",        "w:sdtContent", "w:txbxContent",
                                        "w:hdr",     "w:ftr",       "w:footnote",   "w:endnote",
                                        "w:comment", "w:customXml", "w:docPartBody"};
    if (n.type() != pugi::node_element)
        return false;
    // w:sdtContent and w:customXml hold blocks only outside a paragraph; inside a w:p they wrap
    // runs.
    for (const char *name : names)
        if (std::strcmp(n.name(), name) == 0)
            return !(std::strcmp(name, "w:sdtContent") == 0 || std::strcmp(name, "w:customXml") == 0)
                   || !closest(n, "w:p");
    return false;
}

// Bare text is not content here, so the removal helpers test for it themselves.
static bool isContent(pugi::xml_node n)
{
    return n.type() == pugi::node_element && !is(n, "w:pPr") && !isMarker(n);
}

bool hasContentBefore(pugi::xml_node paragraph, pugi::xml_node child)
{
    for (pugi::xml_node c = paragraph.first_child(); c && c != child; c = c.next_sibling())
        if (isContent(c))
            return true;
    return false;
}

bool hasContent(pugi::xml_node paragraph)
{
    for (pugi::xml_node c = paragraph.first_child(); c; c = c.next_sibling())
        if (isContent(c))
            return true;
    return false;
}

// At each level from n up to, but not including, limit, this drops later siblings that are content
// or text and keeps markers. Example: for a run in a paragraph of w:body, with limit w:body, it
// drops the paragraph's later runs, then the body's later paragraphs and tables.
void removeContentAfter(pugi::xml_node n, pugi::xml_node limit)
{
    for (pugi::xml_node x = n; x && x != limit; x = x.parent()) {
        for (pugi::xml_node s = x.next_sibling(); s;) {
            // The next sibling is taken first, because the removal cuts s out of the chain.
            pugi::xml_node next = s.next_sibling();
            if (isContent(s) || s.type() == pugi::node_pcdata)
                s.parent().remove_child(s);
            s = next;
        }
    }
}

// Mirrors removeContentAfter. w:pPr is not content, so a trimmed paragraph keeps its properties.
void removeContentBefore(pugi::xml_node n, pugi::xml_node limit)
{
    for (pugi::xml_node x = n; x && x != limit; x = x.parent()) {
        for (pugi::xml_node s = x.previous_sibling(); s;) {
            pugi::xml_node prev = s.previous_sibling();
            if (isContent(s) || s.type() == pugi::node_pcdata)
                s.parent().remove_child(s);
            s = prev;
        }
    }
}

// Each w:p met in document order starts a new entry, so empty and nested paragraphs each get a
// line. Example: a paragraph "A" followed by an empty one gives "A\n".
QString textOf(pugi::xml_node root)
{
    QStringList paragraphs;
    for (pugi::xml_node n = root; n; n = nextInOrder(n, root)) {
        if (n.type() != pugi::node_element)
            continue;
        // A w:tab counts only inside a run; a tab stop under paragraph properties is skipped.
        const char *name = n.name();
        if (std::strcmp(name, "w:p") == 0) {
            paragraphs << QString();
        } else if (std::strcmp(name, "w:t") == 0) {
            if (paragraphs.isEmpty())
                paragraphs << QString();
            paragraphs.last() += str(n.text().get());
        } else if (std::strcmp(name, "w:tab") == 0 && is(n.parent(), "w:r")) {
            if (paragraphs.isEmpty())
                paragraphs << QString();
            paragraphs.last() += QLatin1Char('\t');
        }
    }
    return paragraphs.join(QLatin1Char('\n'));
}

QStringList paragraphsOf(const QString &text)
{
    QString t = text;
    // CR LF is replaced first so it yields one break, not two. Example: "a\r\nb\rc" gives a, b, c;
    // an empty text gives one empty paragraph.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

// These are the XML 1.0 character ranges; surrogates, U+FFFE, U+FFFF and most controls are
// excluded.
static bool xmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

pugi::xml_node insertRun(pugi::xml_node parent, pugi::xml_node before, const QString &line, pugi::xml_node rPr)
{
    // A line whose characters are all dropped still makes a run, one holding only the copied rPr.
    if (line.isEmpty())
        return {};
    pugi::xml_node r = before ? parent.insert_child_before("w:r", before) : parent.append_child("w:r");
    if (rPr)
        r.append_copy(rPr);
    QString pending;
    // Text between breaks goes into one w:t, and xml:space=preserve keeps its edge spaces.
    // Example: "a\tb" gives w:t a, w:tab, w:t b.
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        pugi::xml_node t = r.append_child("w:t");
        t.append_attribute("xml:space") = "preserve";
        t.text().set(pending.toUtf8().constData());
        pending.clear();
    };
    for (char32_t c : line.toUcs4()) {
        if (c == '\t') {
            flush();
            r.append_child("w:tab");
        } else if (c == '\v') {
            flush();
            r.append_child("w:br");
        } else if (c == '\f') {
            flush();
            r.append_child("w:br").append_attribute("w:type") = "page";
        } else if (xmlCharacter(c) && c != '\n' && c != '\r') {
            pending += QString::fromUcs4(&c, 1);
        }
    }
    flush();
    return r;
}

pugi::xml_node insertParagraph(pugi::xml_node parent, pugi::xml_node before, pugi::xml_node pPr)
{
    pugi::xml_node p = before ? parent.insert_child_before("w:p", before) : parent.append_child("w:p");
    if (pPr) {
        pugi::xml_node copy = p.append_copy(pPr);
        // Only the copy loses its w:sectPr, so the new paragraph ends no section.
        copy.remove_child("w:sectPr");
    }
    return p;
}

void cleanCopy(pugi::xml_node root)
{
    static const char *const drop[] = {"w:bookmarkStart",   "w:bookmarkEnd",      "w:commentRangeStart",
                                       "w:commentRangeEnd", "w:commentReference", "w:permStart",
                                       "w:permEnd"};
    for (pugi::xml_node n = root.first_child(); n;) {
        if (n.type() != pugi::node_element) {
            n = nextInOrder(n, root);
            continue;
        }
        bool remove = false;
        for (const char *name : drop)
            remove = remove || std::strcmp(n.name(), name) == 0;
        // Only a section break inside paragraph properties goes; a body-level w:sectPr stays.
        if (is(n, "w:sectPr") && is(n.parent(), "w:pPr"))
            remove = true;
        if (remove) {
            // A removed node goes with its subtree. The walk resumes at the node after it, found
            // before removal.
            pugi::xml_node next = nextSkippingChildren(n, root);
            n.parent().remove_child(n);
            n = next;
            continue;
        }
        n.remove_attribute("w14:paraId");
        n.remove_attribute("w14:textId");
        n = nextInOrder(n, root);
    }
}

pugi::xml_node firstRunProperties(pugi::xml_node n)
{
    // The search excludes n itself, and an rPr outside a run, such as paragraph-mark properties,
    // is skipped.
    for (pugi::xml_node x = n.first_child(); x; x = nextInOrder(x, n))
        if (is(x, "w:rPr") && is(x.parent(), "w:r"))
            return x;
    return {};
}

} // namespace word::xml
