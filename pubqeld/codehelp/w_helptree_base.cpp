#include "pubqeld/codehelp/w_helptree_base.h"

#include "platform/ui/keys.h"
#include "pubqeld/codehelp/uo_helpsle_base.h"
#include "pubqeld/codehelp/uo_helptree.h"

#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTreeWidgetItemIterator>

w_helptree_base::w_helptree_base(QWidget *parent) : Window(parent)
{
    // Shown only beside a field, inside that field's window (placeBeside).
    setWindowTitle(QStringLiteral("代码"));
    resize(m_clientSize);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { keysMoved(now); });
}

w_helptree_base::~w_helptree_base() = default;

void w_helptree_base::onOpen()
{
    iuo_curtree = nullptr;
}

w_helptree_base *w_helptree_base::of_instance()
{
    return windows::var<w_helptree_base>().data();
}

w_helptree_base *w_helptree_base::of_open()
{
    QPointer<w_helptree_base> &v = windows::var<w_helptree_base>();
    if (v)
        return v.data();
    auto *w = new w_helptree_base;
    v = w;
    windows::remember(w);
    // Opened hidden: the edit that needs it decides whether it shows.
    w->setAttribute(Qt::WA_WState_ExplicitShowHide);
    w->setAttribute(Qt::WA_WState_Hidden);
    w->openWindow();
    return w;
}

void w_helptree_base::of_hidecurrent()
{
    w_helptree_base *w = of_instance();
    if (!w || !w->iuo_curtree)
        return;
    w->iuo_curtree->setVisible(false);
    w->iuo_curtree = nullptr;
    w->setVisible(false);
}

void w_helptree_base::of_showcodehelp(bool show)
{
    w_helptree_base *w = of_instance();
    if (!w || !w->iuo_curtree)
        return;
    w->m_dismissed = nullptr;
    w->iuo_curtree->setVisible(show);
    // Turned on while a field has the cursor: against that field, as its
    // focus would have placed it.
    if (show && w->iuo_curtree->iuo_edit)
        w->placeBeside(w->iuo_curtree->iuo_edit, w->iuo_curtree);
    w->setVisible(show);
}

void w_helptree_base::of_dismiss()
{
    uo_helptree *tree = iuo_curtree;
    QPointer<uo_helpsle_base> edit = tree ? tree->iuo_edit : nullptr;
    m_dismissed = edit.data();
    // The tree stays the current one, hidden, as with the switch off: 代码
    // pressed again shows it.
    if (tree)
        tree->setVisible(false);
    setVisible(false);
    if (edit && edit->isVisible() && !edit->hasFocus())
        ui::giveKeys(edit);
}

bool w_helptree_base::dismissedFor(const uo_helpsle_base *edit) const
{
    return edit && m_dismissed.data() == edit;
}

void w_helptree_base::fieldLeft(const uo_helpsle_base *edit)
{
    if (dismissedFor(edit))
        m_dismissed = nullptr;
}

void w_helptree_base::followPage(QWidget *page)
{
    if (page == m_page)
        return;
    if (m_page)
        m_page->removeEventFilter(this);
    m_page = page;
    if (page && page != this)
        page->installEventFilter(this);
}

bool w_helptree_base::eventFilter(QObject *watched, QEvent *e)
{
    // The page of its field hidden (another section shown over it, a page
    // turned) or gone: the popup goes with it, instead of standing over the
    // next page's fields.
    if (watched == m_page && (e->type() == QEvent::Hide || e->type() == QEvent::Destroy) && iuo_curtree)
        of_hidecurrent();
    return Window::eventFilter(watched, e);
}

void w_helptree_base::keysMoved(QWidget *now)
{
    // The keys gone into another window inside the same owner (another page,
    // the guide): the field is no longer in use.
    if (!now || isHidden() || !m_page || !iuo_curtree || isAncestorOf(now) || m_page->isAncestorOf(now))
        return;
    QWidget *win = windows::windowOf(now);
    if (win && win != m_page && !win->isWindow() && win->parentWidget() == parentWidget())
        of_hidecurrent();
}

int w_helptree_base::neededHeight(const uo_helptree *tree)
{
    if (!tree)
        return 0;
    int rows = 0;
    int wide = 0;
    const QFontMetrics fm = tree->fontMetrics();
    for (QTreeWidgetItemIterator it(const_cast<uo_helptree *>(tree), QTreeWidgetItemIterator::NotHidden); *it; ++it) {
        int depth = 0;
        bool shown = true;
        for (QTreeWidgetItem *p = (*it)->parent(); p && shown; p = p->parent(), ++depth)
            shown = p->isExpanded();
        if (!shown)
            continue;
        ++rows;
        const int indent = tree->indentation() * (depth + (tree->rootIsDecorated() ? 1 : 0));
        wide = std::max(wide, indent + fm.horizontalAdvance((*it)->text(0)) + 8);
    }
    int row = rows > 0 ? tree->visualItemRect(tree->topLevelItem(0)).height() : 0;
    if (row <= 0)
        row = fm.height() + 4;
    const int frame = 2 * tree->frameWidth();
    int height = std::max(rows, 1) * row + frame;
    if (wide > tree->width() - frame)
        height += tree->horizontalScrollBar()->sizeHint().height();
    return height;
}

void w_helptree_base::refit()
{
    if (isHidden() || !iuo_curtree || !iuo_curtree->iuo_edit)
        return;
    placeBeside(iuo_curtree->iuo_edit, iuo_curtree);
}

QRect w_helptree_base::treeArea() const
{
    return rect();
}

void w_helptree_base::resizeEvent(QResizeEvent *e)
{
    Window::resizeEvent(e);
    for (uo_helptree *tree : findChildren<uo_helptree *>(Qt::FindDirectChildrenOnly))
        tree->setGeometry(treeArea());
}

QRect w_helptree_base::placement(const QRect &field, const QRect &available, const QSize &size)
{
    // Below the field when the whole popup fits there, else above it when it
    // fits there, else on the roomier side, shortened to the room it has:
    // never over the field being typed into.
    const int roomBelow = available.bottom() + 1 - (field.bottom() + 1);
    const int roomAbove = field.top() - available.top();
    int height = size.height();
    bool below = true;
    if (height > roomBelow) {
        if (height <= roomAbove)
            below = false;
        else {
            below = roomBelow >= roomAbove;
            height = std::max(below ? roomBelow : roomAbove, 1);
        }
    }
    const int y = below ? field.bottom() + 1 : field.top() - height;
    int x = field.left();
    if (x + size.width() > available.right() + 1)
        x = available.right() + 1 - size.width();
    x = std::max(x, available.left());
    return QRect(x, y, size.width(), height);
}

void w_helptree_base::placeBeside(QWidget *widget, uo_helptree *tree)
{
    if (!widget)
        return;
    // Inside the field's window, over the pages and the turner: the keys
    // move between the field and the tree with the focus alone.
    QWidget *top = widget->window();
    if (top != this)
        placeInside(top, windows::PopupLayer);
    followPage(windows::windowOf(widget));
    // No taller than its rows need: a short list leaves the fields under it
    // to be clicked. A tree that opens an item grows it again.
    QSize size = m_clientSize;
    if (tree) {
        size.setHeight(std::min(size.height(), neededHeight(tree)));
        connect(tree, &QTreeWidget::itemExpanded, this, &w_helptree_base::refit, Qt::UniqueConnection);
        connect(tree, &QTreeWidget::itemCollapsed, this, &w_helptree_base::refit, Qt::UniqueConnection);
    }
    const QRect field(widget->mapTo(top, QPoint(0, 0)), widget->size());
    const QRect at = placement(field, top->rect(), size);
    setGeometry(at);
    bringToTop();
}

void w_helptree_base::closeEvent(QCloseEvent *e)
{
    e->ignore();
    hide();
}
