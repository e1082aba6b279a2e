#include "platform/ui/treeview.h"

#include "platform/core/runtime.h"
#include "platform/ui/keys.h"

#include <QCache>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <utility>

namespace {
constexpr int DataRole = Qt::UserRole;
constexpr int LabelRole = Qt::UserRole + 1; // the label as given (null kept)
constexpr int HandleRole = Qt::UserRole + 2;

// Draws each item as the style does, once: the picture is kept under
// everything the style reads to draw it (text, size, state, font, palette...)
// and drawn again from there. A tree repaints the same items over and over
// (a rebuilt chapter list repaints the whole section tree, the project list
// repaints its rows at every change of project), and the style lays the text
// out three times an item at each paint.
class ItemPictures : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const auto *view = qobject_cast<const QAbstractItemView *>(opt.widget);
        const QWidget *viewport = view ? view->viewport() : nullptr;
        // The picture stands on the viewport's own background: kept only
        // where that is what lies under the item (one plain colour, no
        // alternating rows), the item has no picture of its own and no focus
        // frame (the style's frame drawn into a picture is not the same to
        // the pixel).
        const QBrush ground = viewport ? viewport->palette().brush(viewport->backgroundRole()) : QBrush();
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        if (!viewport || ground.style() != Qt::SolidPattern || (opt.features & QStyleOptionViewItem::Alternate)
            || !opt.icon.isNull() || (opt.state & QStyle::State_HasFocus) || opt.rect.isEmpty()
            || opt.rect.width() * opt.rect.height() > 200000) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QString key = keyOf(opt, ground.color(), ratio);
        if (const QPixmap *kept = m_pictures.object(key)) {
            painter->drawPixmap(opt.rect.topLeft(), *kept);
            return;
        }
        auto *picture = new QPixmap(opt.rect.size() * ratio);
        picture->setDevicePixelRatio(ratio);
        picture->fill(ground.color());
        {
            QPainter p(picture);
            p.setFont(painter->font());
            p.setRenderHints(painter->renderHints());
            p.setLayoutDirection(painter->layoutDirection());
            QStyleOptionViewItem at = option;
            at.rect.moveTopLeft(QPoint(0, 0));
            QStyledItemDelegate::paint(&p, at, index);
        }
        painter->drawPixmap(opt.rect.topLeft(), *picture);
        m_pictures.insert(key, picture, int(picture->width() * picture->height() * 4 / 1024) + 1);
    }

private:
    QString keyOf(const QStyleOptionViewItem &o, const QColor &ground, qreal ratio) const
    {
        QString key;
        key.reserve(o.text.size() + 160);
        key += o.text;
        key += QLatin1Char('\x1f');
        // A view without the focus draws its items inactive: an item not
        // selected looks the same either way when its colours do, and keeps
        // one picture (the project list gains and loses the focus at every
        // change of project, and showed each row in turn both ways).
        QStyle::State state = o.state;
        if (!(state & QStyle::State_Selected) && sameWhenInactive(o.palette))
            state &= ~QStyle::State_Active;
        for (const qint64 v : {qint64(o.rect.width()),
                               qint64(o.rect.height()),
                               qint64(state.toInt()),
                               qint64(o.features.toInt()),
                               qint64(o.displayAlignment.toInt()),
                               qint64(o.textElideMode),
                               qint64(o.decorationSize.width()),
                               qint64(o.decorationSize.height()),
                               qint64(o.decorationPosition),
                               qint64(o.decorationAlignment.toInt()),
                               qint64(o.checkState),
                               qint64(o.viewItemPosition),
                               qint64(o.direction),
                               qint64(o.showDecorationSelected),
                               qint64(o.palette.cacheKey()),
                               qint64(ground.rgba()),
                               qint64(ratio * 100),
                               qint64(o.backgroundBrush.style()),
                               qint64(o.backgroundBrush.color().rgba()),
                               qint64(o.index.column())}) {
            key += QString::number(v, 36);
            key += QLatin1Char(',');
        }
        if (o.font != m_font || m_fontKey.isEmpty()) {
            m_font = o.font;
            m_fontKey = o.font.key();
        }
        key += m_fontKey;
        return key;
    }

    // The colours an item not selected is drawn in are the same active and inactive.
    static bool sameWhenInactive(const QPalette &p)
    {
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::Base, QPalette::Window, QPalette::WindowText})
            if (p.brush(QPalette::Active, role) != p.brush(QPalette::Inactive, role))
                return false;
        return true;
    }

    mutable QFont m_font; // the items' font and its key, as last asked
    mutable QString m_fontKey;

    // About 2 MB of pictures: a hundred rows of a list's width.
    mutable QCache<QString, QPixmap> m_pictures{2048};
};
} // namespace

TreeView::TreeView(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every item is one line of text in the tree's font: the view takes the
    // first item's height for all instead of measuring each label.
    setUniformRowHeights(true);
    setItemDelegate(new ItemPictures(this));
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *) { onCurrentChanged(current); });
    // Items removed by Qt's own item API take their handles with them.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                for (int r = first; r <= last; ++r) {
                    if (QTreeWidgetItem *w = itemFromIndex(model()->index(r, 0, parent)))
                        forget(w);
                }
            });
}

TreeView::~TreeView()
{
    // Qt's own clean-up moves the current item: nothing of it is an event.
    m_quiet = true;
    disconnect(this, nullptr, this, nullptr);
}

QTreeWidgetItem *TreeView::makeItem(long handle, const TreeViewItem &item) const
{
    auto *w = new QTreeWidgetItem;
    w->setData(0, HandleRole, QVariant::fromValue<qlonglong>(handle));
    applyItem(w, item);
    return w;
}

void TreeView::applyItem(QTreeWidgetItem *w, const TreeViewItem &item) const
{
    w->setData(0, LabelRole, item.label);
    w->setText(0, item.label);
    w->setData(0, DataRole, item.data);
    w->setChildIndicatorPolicy(item.children ? QTreeWidgetItem::ShowIndicator
                                             : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

QTreeWidgetItem *TreeView::parentItem(long parent, bool *ok) const
{
    *ok = true;
    if (parent == 0)
        return invisibleRootItem();
    QTreeWidgetItem *p = m_items.value(parent);
    if (!p)
        *ok = false;
    return p;
}

long TreeView::place(QTreeWidgetItem *parent, int index, const TreeViewItem &item)
{
    const long handle = ++m_nextHandle;
    QTreeWidgetItem *w = makeItem(handle, item);
    m_items.insert(handle, w);
    m_byData.insert(item.data.toString(), handle);
    const QScopedValueRollback quiet(m_quiet, true);
    parent->insertChild(index, w);
    if (item.expanded)
        w->setExpanded(true);
    return handle;
}

long TreeView::insertItemLast(long parent, const TreeViewItem &item)
{
    bool ok;
    QTreeWidgetItem *p = parentItem(parent, &ok);
    return ok ? place(p, p->childCount(), item) : -1;
}

QList<long> TreeView::insertItemsLast(long parent, const QList<TreeViewItem> &items)
{
    bool ok;
    QTreeWidgetItem *p = parentItem(parent, &ok);
    if (!ok)
        return {};
    QList<long> handles;
    QList<QTreeWidgetItem *> made;
    handles.reserve(items.size());
    made.reserve(items.size());
    for (const TreeViewItem &item : items) {
        const long handle = ++m_nextHandle;
        QTreeWidgetItem *w = makeItem(handle, item);
        m_items.insert(handle, w);
        m_byData.insert(item.data.toString(), handle);
        handles << handle;
        made << w;
    }
    const QScopedValueRollback quiet(m_quiet, true);
    p->insertChildren(p->childCount(), made);
    return handles;
}

long TreeView::insertItemFirst(long parent, const TreeViewItem &item)
{
    bool ok;
    QTreeWidgetItem *p = parentItem(parent, &ok);
    return ok ? place(p, 0, item) : -1;
}

long TreeView::insertItem(long parent, long after, const TreeViewItem &item)
{
    bool ok;
    QTreeWidgetItem *p = parentItem(parent, &ok);
    QTreeWidgetItem *a = m_items.value(after);
    if (!ok || !a)
        return -1;
    const int index = p->indexOfChild(a);
    if (index < 0)
        return -1;
    return place(p, index + 1, item);
}

long TreeView::insertItemSort(long parent, const TreeViewItem &item)
{
    bool ok;
    QTreeWidgetItem *p = parentItem(parent, &ok);
    if (!ok)
        return -1;
    int index = 0;
    while (index < p->childCount() && p->child(index)->data(0, LabelRole).toString().compare(item.label) <= 0)
        ++index;
    return place(p, index, item);
}

void TreeView::forget(QTreeWidgetItem *item)
{
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
    const long handle = handleOf(item);
    m_byData.remove(item->data(0, DataRole).toString(), handle);
    m_items.remove(handle);
}

int TreeView::deleteItem(long handle)
{
    QList<QTreeWidgetItem *> doomed;
    if (handle == 0) {
        for (int i = 0; i < topLevelItemCount(); ++i)
            doomed << topLevelItem(i);
    } else {
        QTreeWidgetItem *w = m_items.value(handle);
        if (!w)
            return -1;
        doomed << w;
    }
    bool selectionGoes = false;
    for (QTreeWidgetItem *w : doomed) {
        for (QTreeWidgetItem *s = m_items.value(m_selected); s; s = s->parent())
            selectionGoes = selectionGoes || s == w;
        forget(w);
    }
    {
        const QScopedValueRollback quiet(m_quiet, true);
        // The whole tree goes in one reset: deleted one by one, each top-level
        // item costs a search of the list (a year's project list took 80 ms).
        if (handle == 0)
            clear();
        else
            for (QTreeWidgetItem *w : doomed)
                delete w;
        if (selectionGoes) {
            setCurrentItem(nullptr);
            clearSelection();
        }
    }
    if (selectionGoes)
        changeSelection(0);
    return 1;
}

long TreeView::findItem(Navigation code, long handle) const
{
    const auto handleOr = [this](const QTreeWidgetItem *w) { return w ? handleOf(w) : -1L; };
    if (code == Navigation::RootTreeItem)
        return topLevelItemCount() > 0 ? handleOf(topLevelItem(0)) : -1;
    if (code == Navigation::CurrentTreeItem)
        return m_selected > 0 ? m_selected : -1;
    QTreeWidgetItem *w = m_items.value(handle);
    if (!w)
        return -1;
    QTreeWidgetItem *p = w->parent() ? w->parent() : invisibleRootItem();
    const int index = p->indexOfChild(w);
    switch (code) {
    case Navigation::NextTreeItem:
        return handleOr(p->child(index + 1));
    case Navigation::PreviousTreeItem:
        return index > 0 ? handleOr(p->child(index - 1)) : -1;
    case Navigation::ParentTreeItem:
        return handleOr(w->parent());
    case Navigation::ChildTreeItem:
        return handleOr(w->child(0));
    default:
        return -1;
    }
}

long TreeView::findItemByData(const QString &data) const
{
    long first = -1;
    for (auto it = m_byData.constFind(data); it != m_byData.cend() && it.key() == data; ++it)
        if (first == -1 || it.value() < first)
            first = it.value();
    return first;
}

int TreeView::getItem(long handle, TreeViewItem &item) const
{
    QTreeWidgetItem *w = m_items.value(handle);
    if (!w)
        return -1;
    item.handle = handle;
    item.label = w->data(0, LabelRole).toString();
    item.data = w->data(0, DataRole);
    item.children = w->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator || w->childCount() > 0;
    int level = 1;
    for (QTreeWidgetItem *p = w->parent(); p; p = p->parent())
        ++level;
    item.level = level;
    item.expanded = w->isExpanded();
    item.selected = handle == m_selected;
    return 1;
}

int TreeView::setItem(long handle, const TreeViewItem &item)
{
    QTreeWidgetItem *w = m_items.value(handle);
    if (!w)
        return -1;
    m_byData.remove(w->data(0, DataRole).toString(), handle);
    m_byData.insert(item.data.toString(), handle);
    applyItem(w, item);
    const QScopedValueRollback quiet(m_quiet, true);
    w->setExpanded(item.expanded);
    return 1;
}

int TreeView::selectItem(long handle)
{
    QTreeWidgetItem *w = m_items.value(handle);
    if (!w)
        return -1;
    if (handle == m_selected)
        return 1;
    {
        const QScopedValueRollback quiet(m_quiet, true);
        setCurrentItem(w);
    }
    changeSelection(handle);
    return 1;
}

int TreeView::expandItem(long handle)
{
    QTreeWidgetItem *w = m_items.value(handle);
    if (!w)
        return -1;
    w->setExpanded(true);
    return 1;
}

void TreeView::setRedraw(bool on)
{
    // Updates are not switched off: the view keeps track of the rows that
    // change, and turning them on would repaint the whole tree and what lies
    // behind it.
    m_redrawOff = !on;
    if (on && std::exchange(m_paintHeld, false))
        viewport()->update();
}

bool TreeView::viewportEvent(QEvent *event)
{
    if (m_redrawOff && event->type() == QEvent::Paint) {
        m_paintHeld = true;
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

QList<long> TreeView::childHandles(long parent) const
{
    QList<long> out;
    bool ok;
    QTreeWidgetItem *p = parentItem(parent, &ok);
    if (!ok)
        return out;
    for (int i = 0; i < p->childCount(); ++i)
        out << handleOf(p->child(i));
    return out;
}

long TreeView::handleOf(const QTreeWidgetItem *item) const
{
    return item ? static_cast<long>(item->data(0, HandleRole).toLongLong()) : 0;
}

QTreeWidgetItem *TreeView::itemOf(long handle) const
{
    return m_items.value(handle);
}

void TreeView::onCurrentChanged(QTreeWidgetItem *current)
{
    if (m_quiet)
        return;
    const long handle = handleOf(current);
    if (handle == m_selected)
        return;
    // A click makes the item current before it selects it: the highlight
    // moves first, so that what the event paints (a wait window's first paint
    // takes the tree with it) shows the chosen item, and the press's own
    // selection afterwards changes nothing and paints nothing again.
    if (current && !current->isSelected())
        selectionModel()->select(indexFromItem(current),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    changeSelection(handle);
}

// A click gives the tree the keys before its press arrives. When the field
// that had them refused its text on the way (the box came and the keys went
// back to the field), the click is spent: the press chooses nothing, as a
// click elsewhere chooses nothing while the refused text waits.
bool TreeView::focusRefused() const
{
    if (!(focusPolicy() & Qt::ClickFocus) || hasFocus())
        return false;
    const QWidget *named = ui::keys::named();
    return named && named != this && !isAncestorOf(named);
}

void TreeView::mousePressEvent(QMouseEvent *event)
{
    m_pressRefused = event->button() == Qt::LeftButton && focusRefused();
    if (m_pressRefused) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
    // The event may have selected another item (a refused change selects the
    // current one again); the press then selected the clicked row after it.
    // The selected item is the one highlighted and current.
    QTreeWidgetItem *w = m_items.value(m_selected);
    if (w && (!w->isSelected() || currentItem() != w)) {
        const QScopedValueRollback quiet(m_quiet, true);
        setCurrentItem(w); // selects it too
    }
}

void TreeView::mouseMoveEvent(QMouseEvent *event)
{
    // A refused press drags no selection.
    if (m_pressRefused && (event->buttons() & Qt::LeftButton)) {
        event->accept();
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void TreeView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressRefused) {
        m_pressRefused = false;
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void TreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_pressRefused = event->button() == Qt::LeftButton && focusRefused();
    if (m_pressRefused) {
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void TreeView::changeSelection(long handle)
{
    const long old = m_selected;
    m_selected = handle;
    // The event runs inside the caller (SelectItem, DeleteItem, a click); a
    // runtime error in it ends the event, as the runtime's would, not the caller.
    runtime::guarded([&] { selectionchanged(old, handle); });
}
