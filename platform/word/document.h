#pragma once
// A Word document (.docx) open in the engine: its tables and cells, its
// bookmarks, text written at bookmarks and into cells, copies of bookmarked
// ranges pasted at other bookmarks, whole documents inserted at a bookmark,
// and document protection. Every operation throws Failure with a reason that
// may be shown to the user.
//
// Counting: tables are the top-level tables of the body, from 1 in document
// order (tables nested in cells or in text boxes do not count); cells are
// counted from 1 along a row, then row after row; the continuation of a
// vertically merged cell is not a cell of its own.

#include "platform/word/package.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace word {

// A copied piece of a document, held for pasting: either blocks (paragraphs
// and tables) or runs inside one paragraph.
struct Fragment
{
    std::shared_ptr<pugi::xml_document> xml; // children of its document element
    bool inlineContent = false;
    bool isEmpty() const;
};

class Document
{
public:
    static std::unique_ptr<Document> open(const QString &path, const Limits &limits = {});
    // Writes the document atomically to path.
    void save(const QString &path);
    QString path() const { return m_package->sourcePath(); }
    Package &package() { return *m_package; }
    const Package &package() const { return *m_package; }
    bool modified() const { return m_modified; }
    // Changes whenever a change may have removed or moved blocks of the body
    // (bookmark writes, pastes, insertions). Writing into cells and adding rows
    // keep it: a cell held since then is still in its table.
    quint64 blockVersion() const { return m_blockVersion; }

    // Tables and cells.
    std::vector<pugi::xml_node> tables() const;
    int tableCount() const { return int(tables().size()); }
    static std::vector<pugi::xml_node> cells(pugi::xml_node table);
    // The table (from 1) or throws.
    pugi::xml_node table(int number) const;
    // A copy of the table's last row with empty cells, added below it.
    pugi::xml_node addRow(pugi::xml_node table);
    // Replaces what the cell holds with text (its formatting kept).
    void setCellText(pugi::xml_node cell, const QString &text);
    // Adds text at the end of the cell, as typing there would.
    void typeIntoCell(pugi::xml_node cell, const QString &text);
    QString cellText(int table, int cell) const;

    // Bookmarks (names compared without regard to case, as Word does).
    bool hasBookmark(const QString &name) const;
    QStringList bookmarkNames() const;
    QString bookmarkText(const QString &name) const;
    // Replaces what the bookmark spans with text; the bookmark then spans the text.
    void setBookmarkText(const QString &name, const QString &text);
    // Adds text at the end of what the bookmark spans.
    void typeAtBookmark(const QString &name, const QString &text);

    // Copy and paste.
    Fragment copyBookmark(const QString &name) const;
    Fragment copyTable(int number) const;
    // Inserts a copy at the bookmark, after the copies pasted there before;
    // the bookmark stays where it was, after them.
    void paste(const Fragment &fragment, const QString &bookmark);

    // Inserts the whole body of other at the bookmark, with the styles,
    // numbering, pictures and notes it uses.
    void insertDocument(const QString &bookmark, const Document &other);

    // A picture file as an inline picture at the end of what the bookmark
    // spans, or at the end of a cell.
    void pictureAtBookmark(const QString &name, const QString &imagePath);
    void pictureInCell(pugi::xml_node cell, const QString &imagePath);

    // Document protection (read-only, with a password).
    bool isProtected() const;
    bool checkPassword(const QString &password) const;
    void protect(const QString &password);

    // The text of the body (paragraphs separated by line feeds).
    QString text() const;

private:
    struct Bookmark
    {
        pugi::xml_node start, end;
    };
    Bookmark findBookmark(const QString &name) const;
    struct InsertionPoint
    {
        pugi::xml_node container, before;
    };
    // Where blocks go for a bookmark that starts at s: before the paragraph
    // that holds it, which is split first when text stands before the bookmark.
    static InsertionPoint blockInsertionPoint(pugi::xml_node s);
    pugi::xml_node body() const;
    pugi::xml_node settingsRoot(bool create);
    void insertBlocks(pugi::xml_node container, pugi::xml_node before, const std::vector<pugi::xml_node> &blocks,
                      std::vector<pugi::xml_node> *inserted);
    void freshenDrawingIds(const std::vector<pugi::xml_node> &roots);
    void insertPicture(pugi::xml_node paragraph, pugi::xml_node before, const QString &imagePath);
    friend class Importer;

    std::unique_ptr<Package> m_package;
    pugi::xml_document *m_xml = nullptr;
    bool m_modified = false;
    quint64 m_blockVersion = 0;
};

} // namespace word
