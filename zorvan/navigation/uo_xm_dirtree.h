#pragma once
// The section tree of the current project (w_xm_main.uo_content.tv_dir): the
// table of contents of the award kind's nomination form, and the door through
// which the main window's commands open, check, create, save and delete
// projects.
//
// Its constructor event (constructor(), raised by the main window once it
// exists) opens the fill-in guide and builds the tree of gs_awardtype: chapter
// items with their section keys, every section page of the kind (by class
// name, through the window factory), iw_current = w_baseinfo, and for kinds
// 2-4 the background page sharing the brief page's rows.
//
// State other objects read and assign directly:
//   is_xmid      id of the current project; empty while none
//   iw_current   the section page shown
//   il_finishman, il_finishunit, il_specadv
//                handles of the three list chapters (0 when the kind has none)
//
// For the list pages (they rebuild their chapter at each refresh):
//   - A chapter item is replaced, not edited: find its previous sibling
//     (findItem(PreviousTreeItem, h)), deleteItem(h), insertItem(0, previous,
//     item), then store the new handle in il_finishman / il_finishunit /
//     il_specadv. Row items go under it with insertItemSort; their data is the
//     chapter's key in lower case, their label begins with the entry's number
//     (leading blanks allowed, any number of digits), which the selection
//     reads back to locate the row.
//   - Handles die with their items: keep none across a refresh; read the
//     chapter handle from the tree each time.
//   - Windows that must not include this header (the import) call
//     of_getcurxmid and of_openxm through shell::SectionTreeCalls.
//   - selectionchanged runs inside selectItem and deleteItem (deleting the
//     selected item selects nothing and shows no page); selecting the item
//     already selected runs nothing.

#include "platform/ui/treeview.h"
#include "zorvan/kinds/awardkinds.h"
#include "zorvan/shell/calls.h"

#include <QHash>
#include <QPointer>
#include <QString>

class Window;
namespace dw {
class DataWindow;
}
namespace kinds {
struct AwardKind;
}

class uo_xm_dirtree : public TreeView, public shell::SectionTreeCalls
{
    Q_OBJECT
public:
    explicit uo_xm_dirtree(QWidget *parent = nullptr);
    // The pages and the guide the constructor event opened close with the
    // tree (with the main window): they never outlive it.
    ~uo_xm_dirtree() override;

    // --- Instance variables (public, as the system shares them) -----------------
    long il_finishman = 0;
    long il_finishunit = 0;
    long il_specadv = 0;
    // The one of the three above that a list's chapter keeps (null for None).
    long *chapterHandle(kinds::HandleSlot slot);
    QPointer<Window> iw_current;
    // Empty, never null, while there is no project: the rows the pages make
    // then carry gs_guid (a null id would stay null).
    QString is_xmid = QStringLiteral("");

    // The window whose page area the pages fill (the main window): they are
    // windows inside it. Without one (a tree of a test) the pages stay as
    // they are made. Set before the constructor event opens them.
    void setPageOwner(QWidget *owner) { m_pageOwner = owner; }

    // --- Routines ----------------------------------------------------------------
    // The project check: true when the caller may go on.
    virtual bool of_checkxm();
    // The current project's id, read afresh from w_baseinfo (trimmed).
    QString of_getcurxmid() override;
    // Saves the current project and adds a new one (stored by the next save).
    virtual void of_newxm();
    // Makes the project current and retrieves the kind's pages with the id.
    void of_openxm(const QString &xmId) override;
    // Writes the current project in one transaction; false when it refused or
    // failed (every edit then stays pending).
    virtual bool of_savexm();
    // Whether the last of_savexm stored the project: also when it returned
    // false after telling that the project's document had gone (a road that
    // saves first stops there; the save itself is done).
    bool lastSaveStored() const { return m_lastSaveStored; }
    // Deletes the current project in one transaction: the number of projects
    // left, or -1 when it failed and was rolled back.
    virtual int of_deletexm();
    // Enabled of the kind's data pages; the focus back to the page shown.
    virtual void of_enablesections(bool enabled);
    // Whether the pages the save writes hold something other than when the
    // project was opened or last saved (a new project not stored yet, a text
    // typed and not taken yet): the close asks to save only then.
    virtual bool hasUnsavedChanges() const;
    // Removes the documents of the new projects never saved, which the
    // program leaves unsaved as it closes.
    void dropUnsavedDocuments();

    // Shows a page as the selection does: visible and raised, then the page
    // shown before hidden; iw_current becomes the page, and the tree's
    // selected item one that names it (the first, unless the selected one
    // does already).
    void showPage(Window *page);

    // The constructor event: the guide, then the builder of gs_awardtype.
    // The pane raises it once the main window holding it exists (the pages
    // the builder opens reach the tree through the main window).
    virtual void constructor();

protected:
    // The section selection.
    void selectionchanged(long oldhandle, long newhandle) override;

private:
    void buildTree(const QString &kind);
    void keepInPageArea(Window *page);
    // The open page an item's section key names, or null.
    Window *pageOfItem(long handle) const;
    void selectItemOf(Window *page);
    QPointer<QWidget> m_pageOwner;
    // Brings the project list's item of the current project up to date.
    void updateListItem();
    // A toolbar click takes no keys: a text still typed in a page's cell is
    // taken before any check, and a refused one (its box told) stops the
    // road there, the keys back in the cell. Else the check's box took the
    // keys away and the cell's refusal came as a second box.
    static bool heldTextRefused();
    // The save's limit test; false when a list breaks its limit (told).
    bool passLimits(const kinds::AwardKind &kind);
    // The experts' joined names within xm_recomspec; false after a box.
    bool passExperts(const kinds::AwardKind &kind);
    // The save's writes under the savepoint; false when one failed.
    // baseRows: the base page's rows it writes.
    bool writeProject(const kinds::AwardKind *kind, QString &id, QList<dw::DataWindow *> &written,
                      QList<int> &baseRows);
    // The delete's page clears and table DELETEs; false with the database's
    // text in failure.
    bool clearProject(const kinds::AwardKind *kind, const QString &id, QList<dw::DataWindow *> &written,
                      QString &failure);
    // The project document, after the COMMIT, unless another year holds the id.
    void deleteDocument(const kinds::AwardKind *kind, const QString &id);

    // The data windows the save writes: the base page first.
    QList<dw::DataWindow *> savedControls() const;
    // What they hold, as texts: the base page's current row, every row of
    // the others.
    QList<QStringList> projectContents() const;
    // Notes the project the pages now hold (read with xmId) as its opening
    // found it, for the close's question and the save's document check.
    // Every road that makes a project current ends here: the tree's build
    // (the project the main window shows first, read by the pages as they
    // open) and of_openxm (a click, 上一项目/下一项目, a new project, an
    // import, a delete, the save's own reopening).
    void rememberOpening(const QString &xmId);
    QList<QStringList> m_openedContents; // as the project was opened or saved
    // The current project's document when the opening found it, else null.
    QString m_openedDocument;
    bool m_lastSaveStored = false;
    // The base page's row of a project by its id (trimmed), or 0; the rows
    // found last are kept and trusted only while their row still holds the
    // id (saves, imports and deletes move rows).
    int rowOfProject(const QString &id);
    QHash<QString, int> m_projectRows;

    QList<QPointer<Window>> m_opened; // by the constructor event
};
