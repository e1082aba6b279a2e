#include "pubqeld/codehelp/w_helptree_base.h"

#include "pubqeld/codehelp/uo_helpsle_base.h"
#include "pubqeld/codehelp/uo_helptree.h"

#include <QCloseEvent>
#include <QResizeEvent>

w_helptree_base::w_helptree_base(QWidget *parent) : Window(parent)
{
    // Shown only beside a field, inside that field's window (placeBeside).
    setWindowTitle(QStringLiteral("代码"));
    resize(m_clientSize);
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
    w->iuo_curtree->setVisible(show);
    // Turned on while a field has the cursor: against that field, as its
    // focus would have placed it.
    if (show && w->iuo_curtree->iuo_edit)
        w->placeBeside(w->iuo_curtree->iuo_edit);
    w->setVisible(show);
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

void w_helptree_base::placeBeside(QWidget *widget)
{
    if (!widget)
        return;
    // Inside the field's window, over the pages and the turner: the keys
    // move between the field and the tree with the focus alone.
    QWidget *top = widget->window();
    if (top != this)
        placeInside(top, kLayer);
    const QRect field(widget->mapTo(top, QPoint(0, 0)), widget->size());
    const QRect at = placement(field, top->rect(), m_clientSize);
    setGeometry(at);
    bringToTop();
}

void w_helptree_base::closeEvent(QCloseEvent *e)
{
    e->ignore();
    hide();
}
