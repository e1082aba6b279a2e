#pragma once
// The runtime's tree-view control: items addressed by long handles (> 0, never
// reused while the control lives), each with a label and a data value.
//
// The event selectionchanged(old, new) runs synchronously on every change of
// the selected item: a click or key, SelectItem called from code, and deleting
// the selected item (or an ancestor of it), after which nothing is selected
// (new = 0). Selecting the item that is already selected raises nothing.
// Handles of deleted items are dead: callers keep no handle across a rebuild
// that deletes it (the list pages replace their chapter items, so the tree's
// chapter handles move with each refresh).

#include <QHash>
#include <QString>
#include <QTreeWidget>
#include <QVariant>

class TreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TreeView(QWidget *parent = nullptr);
    ~TreeView() override;

    // The runtime's tree-view item. label keeps null apart from empty.
    struct TreeViewItem
    {
        long handle = 0;
        QString label;
        QVariant data;
        bool children = false; // the expand button shows
        int level = 0;         // 1 for root items
        bool expanded = false;
        bool selected = false;
    };

    // FindItem's navigation codes.
    enum class Navigation {
        RootTreeItem,
        NextTreeItem,
        PreviousTreeItem,
        ParentTreeItem,
        ChildTreeItem,
        CurrentTreeItem
    };

    // --- Item operations (1 / a handle for success, -1 for failure) ----------------
    // As the last / first child of parent (0: the root level).
    long insertItemLast(long parent, const TreeViewItem &item);
    long insertItemFirst(long parent, const TreeViewItem &item);
    // Many items as the last children of parent, in order, in one step (a
    // list filled from a query); their handles, or an empty list.
    QList<long> insertItemsLast(long parent, const QList<TreeViewItem> &items);
    // Under parent, directly after the sibling `after`.
    long insertItem(long parent, long after, const TreeViewItem &item);
    // Under parent, sorted by label among its children (before the first
    // sibling whose label compares greater).
    long insertItemSort(long parent, const TreeViewItem &item);
    // Deletes the item with its children; 0 deletes every item.
    int deleteItem(long handle);
    long findItem(Navigation code, long handle) const;
    // The item whose data, as text, is data (the earliest inserted when
    // several are), or -1; without walking the items (a year's project list
    // is looked up by project id at every save and switch).
    long findItemByData(const QString &data) const;
    int getItem(long handle, TreeViewItem &item) const;
    // Writes label, data, children flag and expanded state.
    int setItem(long handle, const TreeViewItem &item);
    int selectItem(long handle);
    int expandItem(long handle);
    // SetRedraw. While off the tree paints nothing; turned on again it paints
    // what changed in the meantime, the whole tree only when a paint was held
    // back (a tree rebuilt with the same items is not painted again).
    void setRedraw(bool on);

    // The selected item, 0 when none.
    long selectedHandle() const { return m_selected; }
    // Children of parent (0: the root) in display order.
    QList<long> childHandles(long parent = 0) const;
    long handleOf(const QTreeWidgetItem *item) const;
    QTreeWidgetItem *itemOf(long handle) const;

protected:
    // The selectionchanged event; the default does nothing.
    virtual void selectionchanged(long oldhandle, long newhandle) {}
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QTreeWidgetItem *makeItem(long handle, const TreeViewItem &item) const;
    void applyItem(QTreeWidgetItem *w, const TreeViewItem &item) const;
    long place(QTreeWidgetItem *parent, int index, const TreeViewItem &item);
    QTreeWidgetItem *parentItem(long parent, bool *ok) const;
    void forget(QTreeWidgetItem *item);
    void onCurrentChanged(QTreeWidgetItem *current);
    void changeSelection(long handle);
    bool focusRefused() const;

    QHash<long, QTreeWidgetItem *> m_items;
    QMultiHash<QString, long> m_byData; // handles by their data as text
    long m_nextHandle = 0;
    long m_selected = 0;
    bool m_pressRefused = false; // the last press's focus was refused: its click does nothing
    bool m_quiet = false;        // item changes in progress: Qt's own current-item moves are not the user's
    bool m_redrawOff = false;
    bool m_paintHeld = false; // a paint came while the redraw was off
};
