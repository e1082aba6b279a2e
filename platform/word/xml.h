#pragma once
// Small helpers over pugixml for WordprocessingML: names, walking in document
// order, and writing text as runs. The engine requires the "w" prefix for the
// main namespace (every producer we know of writes it); parts that use another
// prefix are refused as unsupported when they are loaded.

#include <QString>
#include <QStringList>
#include <pugixml.hpp>

#include <exception>

namespace word {

inline constexpr const char *kNsW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr const char *kNsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char *kNsPkgRels = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char *kRelBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A failure inside the engine; the session turns it into a false result and
// the text that says why (in Chinese: it may be shown to the user).
class Failure : public std::exception
{
public:
    explicit Failure(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

[[noreturn]] inline void fail(const QString &text)
{
    throw Failure(text);
}

namespace xml {

inline bool is(pugi::xml_node n, const char *name)
{
    return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
}

inline QString str(const char *s)
{
    return QString::fromUtf8(s);
}
inline QByteArray bytes(const QString &s)
{
    return s.toUtf8();
}

// The element's attribute w:val (most properties carry their value there).
inline QString val(pugi::xml_node n)
{
    return str(n.attribute("w:val").value());
}

// Walking in document order: the next node after n, into n's children first,
// or skipping n's subtree; both stop at (and never leave) root.
pugi::xml_node nextInOrder(pugi::xml_node n, pugi::xml_node root);
pugi::xml_node nextSkippingChildren(pugi::xml_node n, pugi::xml_node root);

bool isAncestorOrSelf(pugi::xml_node ancestor, pugi::xml_node n);
// The nearest ancestor-or-self named name, or null.
pugi::xml_node closest(pugi::xml_node n, const char *name);
// The child of ancestor that holds n (n itself when it is a child).
pugi::xml_node childHolding(pugi::xml_node ancestor, pugi::xml_node n);
pugi::xml_node lowestCommonAncestor(pugi::xml_node a, pugi::xml_node b);

// Element child indexes from root down to n, and back.
std::vector<int> pathOf(pugi::xml_node n, pugi::xml_node root);
pugi::xml_node nodeAt(pugi::xml_node root, const std::vector<int> &path);

// Markers that delimit ranges and carry no content of their own.
bool isMarker(pugi::xml_node n);
// Containers whose children are paragraphs and tables.
bool isBlockContainer(pugi::xml_node n);
// True when the paragraph-level children before (or after) child hold content.
bool hasContentBefore(pugi::xml_node paragraph, pugi::xml_node child);
bool hasContent(pugi::xml_node paragraph);

// Removes the content (not the markers) that follows n inside limit, level by
// level up to limit; and the content that precedes n.
void removeContentAfter(pugi::xml_node n, pugi::xml_node limit);
void removeContentBefore(pugi::xml_node n, pugi::xml_node limit);

// The text of a node: w:t text, tabs as "\t", paragraphs (empty ones too)
// joined by "\n".
QString textOf(pugi::xml_node n);

// Text as paragraphs: CR LF, CR and LF break paragraphs.
QStringList paragraphsOf(const QString &text);

// Writes one line of text as a run before `before` in parent (appends when
// before is null), with a copy of rPr when given. Tabs become w:tab, vertical
// tabs line breaks, form feeds page breaks; other characters that XML cannot
// carry are dropped. Returns the run (null when the line is empty).
pugi::xml_node insertRun(pugi::xml_node parent, pugi::xml_node before, const QString &line, pugi::xml_node rPr);

// A new paragraph before `before` (appended when null) with a copy of pPr
// without its section break.
pugi::xml_node insertParagraph(pugi::xml_node parent, pugi::xml_node before, pugi::xml_node pPr);

// Removes bookmarks, comment anchors, section breaks and paragraph ids from a
// copied piece so that it can stand a second time in a document.
void cleanCopy(pugi::xml_node root);

// The first run properties below n (null when none).
pugi::xml_node firstRunProperties(pugi::xml_node n);

} // namespace xml
} // namespace word
