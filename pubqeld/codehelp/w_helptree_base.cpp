#include "pubqeld/codehelp/w_helptree_base.h"

#include "pubqeld/codehelp/uo_helptree.h"

w_helptree_base::w_helptree_base(QWidget *parent)
    : Window(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("代码"));
    resize(320, 420);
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
    w->setVisible(show);
}
