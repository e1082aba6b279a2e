#pragma once
// The Word engine as the program reaches it: one session holds the active
// document (the one opened last), the insertion point, and the piece copied
// for pasting; the WD... entry points act on them. Generating a document needs
// no office suite; LibreOffice is used only to show, print and convert.
//
// Every entry point answers true when it did its work; on failure it answers
// false (WDGetTableCount: -1) and lastError() tells why, in words for the
// user. The session shows nothing itself: telling the user is the caller's.
//
// The library's own choices, which templates and generators rely on:
// - WDConnect(name, flag): true when the engine can serve (it always can: it
//   needs no running office suite). name is the name of what the session
//   prints (the print job's file name); flag is accepted and not used.
// - Tables count from 1 in document order, cells from 1 along a row, then row
//   after row (see document.h). WDInsText2NextCell moves step cells on and
//   writes there; a step past the table's last cell adds rows like the last.
// - Writing into a cell replaces its text; an empty or null text leaves the
//   cell as it is. WDTypeText adds at the insertion point: the end of the cell
//   or of the bookmark visited last.
// - WDInsText2BK replaces what the bookmark spans; line breaks become
//   paragraph breaks; a null text counts as empty.
// - WDCopyBK then WDPaste2BK: the copy lands before the paste bookmark, after
//   the copies pasted there before; tables are kept apart by a paragraph.
// - WDOpenDoc with a password: the document is protected read-only with that
//   password (a protected document must match it, else it does not open).
// - WDSetVisible(true) saves the active document when it changed and hands it
//   to the word processor; WDPrintDoc saves it, converts it to PDF and prints
//   it; WDExitWord(save) and WDCloseDoc(save) drop the active document, saving
//   it first only when save is true. No entry point touches the user's own
//   word-processor session.

#include "platform/word/document.h"

#include <QString>
#include <memory>

namespace word {

class Session
{
public:
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    bool WDConnect(const QString &name, bool flag);
    bool WDOpenDoc(const QString &path, const QString &password);
    bool WDSetVisible(bool visible);
    bool WDCopyTable(int table);
    int WDGetTableCount();
    bool WDGotoBK(const QString &bookmark);
    bool WDGotoTable(int table);
    bool WDGotoCell(int table, int cell);
    bool WDTypeText(const QString &text);
    bool WDCopyBK(const QString &bookmark);
    bool WDPaste2BK(const QString &bookmark);
    bool WDInsText2BK(const QString &bookmark, const QString &text);
    bool WDInsFile2BK(const QString &bookmark, const QString &path);
    bool WDInsText2Cell(int table, int cell, const QString &text);
    bool WDPrintDoc();
    // Protects the active document read-only with the password.
    bool WDProtectDoc(const QString &password);
    bool WDCloseDoc(bool save);
    bool WDExitWord(bool save);
    // Inserts a picture at the insertion point.
    bool AddPicture(const QString &imagePath);
    bool WDInsText2NextCell(int step, const QString &text);
    // Inserts a picture at the end of what the bookmark spans.
    bool WDInsPic(const QString &bookmark, const QString &imagePath);
    // True when the active document has the bookmark.
    bool WDbookMark(const QString &name);

    QString lastError() const { return m_lastError; }
    // The active document; null when none is open or it is not an OOXML
    // document (such a document can be shown and printed, not changed).
    Document *document() const { return m_doc.get(); }
    // The path of the open document; empty when none is open.
    QString activePath() const { return m_path; }
    void setLimits(const Limits &limits) { m_limits = limits; }

private:
    enum class Cursor { None, Cell, Bookmark };
    template <typename F>
    bool run(const char *what, F f);
    Document &doc();
    void requireActive() const;
    void drop();
    void saveIfChanged();
    // The cursor in cell index of table, whose cells are cells.
    void setCell(pugi::xml_node table, std::vector<pugi::xml_node> cells, size_t index);
    // The index of the cursor's cell in m_cells (its table m_table); throws
    // when the cursor is not in a cell of the document.
    size_t locateCell();
    // The document's tables in order, counted again only after a change that
    // may have moved blocks.
    const std::vector<pugi::xml_node> &tables();
    // A file of another format converted to .docx in dir.
    QString convertToDocx(const QString &path, const QString &dir);

    QString m_name;
    Limits m_limits;
    std::unique_ptr<Document> m_doc;
    QString m_path;
    QString m_openError;
    QString m_lastError;
    Fragment m_clip;
    Cursor m_cursor = Cursor::None;
    pugi::xml_node m_cell;
    quint64 m_cellVersion = 0; // the document's block version when m_cell was last known good
    // The cursor's table and its cells, kept while that version holds (only
    // the session adds rows, and it counts the cells again when it does):
    // fills write cell after cell, and counting them at each write was most
    // of a fill.
    pugi::xml_node m_table;
    std::vector<pugi::xml_node> m_cells;
    size_t m_cellIndex = 0;
    std::vector<pugi::xml_node> m_tables;
    quint64 m_tablesVersion = 0;
    bool m_tablesKnown = false;
    QString m_bookmark;
};

} // namespace word
