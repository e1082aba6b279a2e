#pragma once
// The code-help popup window: one window for the whole program, holding one
// code tree per code-entry edit that has had the focus, and showing the tree
// of the edit that last got it while the code-help switch gb_codehelp is on.
// It is created on first use (of_open) and never closed by the program; the
// global window variable is windows::var<w_helptree_base>().

#include "platform/ui/window.h"

#include <QElapsedTimer>
#include <QPointer>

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

    // Where a tree lies in the window (its whole client area).
    QRect treeArea() const;
    // Places the popup against the widget on its screen: below it, or above
    // it when there is no room below; never over it.
    void placeBeside(QWidget *widget);
    // Where a popup of outer size `frame` goes for a field (both in screen
    // pixels) on the available screen area; `margins` is what the window
    // frame adds to the client area. Pure.
    static QRect placement(const QRect &field, const QRect &available, const QSize &frame, const QSize &margins);

protected:
    // The frame the window manager puts around the popup: known once it has
    // been on the screen, else the last one seen (or a title bar's guess).
    QSize frameMargins() const;
    // When the frame turns out other than the one placed with, the popup is
    // placed again against the same field.
    void placeAgainIfFrameChanged();
    QPointer<QWidget> m_field;
    QSize m_placedMargins;
    void onOpen() override;
    // The popup's client size when there is room for it.
    QSize m_clientSize{320, 420};
    QElapsedTimer m_shown;
    void resizeEvent(QResizeEvent *e) override;
    // The window is never closed: closing it only hides it.
    void closeEvent(QCloseEvent *e) override;
    // Shown beside a field, the popup does not keep the activation: only a
    // click into it (to pick with the mouse or the keyboard) keeps it.
    bool event(QEvent *e) override;
};
