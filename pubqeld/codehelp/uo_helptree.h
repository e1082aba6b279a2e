#pragma once
// The code tree of one code-entry edit, shown in the code-help popup window.
// An ordinary code table is a flat list of "code-description" items; the
// discipline table T_XK_MAJORCODE is a tree of three levels whose second and
// third levels are read when their parent is first expanded. A double click
// (or Enter) on an item writes its code into the host's current row and its
// description into the edit.
//
// Items are addressed by handle (a long, > 0) through the runtime's tree-view
// operations of TreeView.

#include "platform/ui/treeview.h"
#include <QPointer>
#include <QString>

#include <QVariant>

namespace codehelp {
class CodeHelpHost;
}
class Transaction;
class uo_helpsle_base;

class uo_helptree : public TreeView
{
    Q_OBJECT
public:
    explicit uo_helptree(QWidget *parent = nullptr);
    ~uo_helptree() override;

    // --- Instance variables (set by ue_dropdown before the fill) -----------------
    QPointer<uo_helpsle_base> iuo_edit;
    codehelp::CodeHelpHost *idw_host = nullptr;
    QString is_codetable;
    int ii_col = 0;

    // Fills the tree from the year's code table (once per tree).
    void of_filltree(const QString &as_table, const QString &as_year, Transaction *atr_trans);

    // --- Events -------------------------------------------------------------------
    // First expansion of an item whose children flag is set.
    long itempopulate(long handle);
    // A pick: double click or Enter on the item.
    long doubleclicked(long handle);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    void onItemExpanded(QTreeWidgetItem *item);
    // The user's pick (double click, Enter): the event, then the keys back
    // in the field.
    void pick(long handle);
};
