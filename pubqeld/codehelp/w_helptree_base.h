#pragma once
// The code-help popup window: one window for the whole program, holding one
// code tree per code-entry edit that has had the focus, and showing the tree
// of the edit that last got it while the code-help switch gb_codehelp is on.
// It is created on first use (of_open) and never closed by the program; the
// global window variable is windows::var<w_helptree_base>(). It belongs to
// the page of the field it stands beside: it goes when that page goes or is
// covered, or when the keys go into another page.

#include "platform/ui/window.h"

#include <QPointer>

class uo_helpsle_base;
class uo_helptree;

class w_helptree_base : public Window
{
    Q_OBJECT
public:
    explicit w_helptree_base(QWidget *parent = nullptr);
    ~w_helptree_base() override;

    // The tree shown now, or null.
    QPointer<uo_helptree> iuo_curtree;

    // The one popup window: opens it, hidden, when no instance is open.
    static w_helptree_base *of_open();
    // The open instance, or null.
    static w_helptree_base *of_instance();
    // What the data-entry DataWindow does on a change of column and the page
    // turner on a page turn: when the popup is open and shows a tree, hide
    // the tree, forget it and hide the popup.
    static void of_hidecurrent();
    // What the code-help toggle does after setting gb_codehelp: the current
    // tree and the popup follow the switch.
    static void of_showcodehelp(bool show);

    // Escape: the popup goes and the keys go back to the field it stood
    // beside, which keeps it hidden until the field is left (or 代码 is
    // pressed again).
    void of_dismiss();
    // Whether Escape sent the popup away from this field.
    bool dismissedFor(const uo_helpsle_base *edit) const;
    // The field is left: a later focus shows the popup again.
    void fieldLeft(const uo_helpsle_base *edit);

    // Where a tree lies in the window (its whole client area).
    QRect treeArea() const;
    // Places the popup against the widget, inside the widget's window (the
    // main window), on top of the other windows inside it: below the field,
    // or above it when there is no room below; never over it. As tall as
    // `tree` needs, at most m_clientSize.
    void placeBeside(QWidget *widget, uo_helptree *tree = nullptr);
    // Where a popup of this size goes for a field on the available area (both
    // in the same coordinates). Pure.
    static QRect placement(const QRect &field, const QRect &available, const QSize &size);
    // The height that shows every row of the tree open now (with its frame
    // and, when a label is wider than the tree, its horizontal scroll bar).
    static int neededHeight(const uo_helptree *tree);

protected:
    void onOpen() override;
    // The popup's size when there is room for it.
    QSize m_clientSize{320, 420};
    void resizeEvent(QResizeEvent *e) override;
    // The window is never closed: closing it only hides it.
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // The page of the field it stands beside, watched for its going.
    void followPage(QWidget *page);
    void keysMoved(QWidget *now);
    void refit();
    QPointer<QWidget> m_page;
    QPointer<uo_helpsle_base> m_dismissed;
};
