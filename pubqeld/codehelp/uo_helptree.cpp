#include "pubqeld/codehelp/uo_helptree.h"

uo_helptree::uo_helptree(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    connect(this, &QTreeWidget::itemExpanded, this, &uo_helptree::onItemExpanded);
}

uo_helptree::~uo_helptree() = default;

void uo_helptree::of_filltree(const QString &, const QString &, Transaction *) {}
long uo_helptree::itempopulate(long) { return 0; }
long uo_helptree::doubleclicked(long) { return 0; }
long uo_helptree::insertItemLast(long, const TreeViewItem &) { return -1; }
int uo_helptree::getItem(long, TreeViewItem &) const { return -1; }
int uo_helptree::setItem(long, const TreeViewItem &) { return -1; }
QList<long> uo_helptree::childHandles(long) const { return {}; }
long uo_helptree::handleOf(const QTreeWidgetItem *) const { return 0; }
QTreeWidgetItem *uo_helptree::itemOf(long) const { return nullptr; }
void uo_helptree::keyPressEvent(QKeyEvent *e) { QTreeWidget::keyPressEvent(e); }
void uo_helptree::mouseDoubleClickEvent(QMouseEvent *e) { QTreeWidget::mouseDoubleClickEvent(e); }
void uo_helptree::onItemExpanded(QTreeWidgetItem *) {}
