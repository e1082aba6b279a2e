#pragma once
// The page turner: a small window inside the main window, above the section
// pages, with the buttons "下一页" and "上一页", which walk the open project's
// pages in the fixed order of the award kind, stepping through the entries of
// the list pages one by one (each validated) before leaving them.

#include "platform/ui/window.h"
#include "pubqeld/buttons/picbtn.h"

#include <QStringList>

class w_loadon : public Window
{
    Q_OBJECT
public:
    // owner: the main window; the turner lies inside it, in the layer above
    // the pages, which keeps it above whichever page is shown.
    explicit w_loadon(QWidget *owner);

    uo_bluepicbtn *const uo_nextpage;
    uo_bluepicbtn *const uo_priorpage;

    // Visible := true as other windows set it (edit mode, the save).
    void ue_show();
    // Visible := visible (the exchange toggles).
    void setTurnerVisible(bool visible);

    // The turns.
    void ue_nextpage();
    void ue_priorpage();

    // The page chain of an award kind, first to last; empty for other kinds.
    static QStringList pageChain(const QString &awardType);
    // The name column of a list page ("ry_name"), or empty for other pages.
    static QString listNameColumn(const QString &page);

    // Its place (shell/places.h) in pixels.
    static QPoint offset();

protected:
    void onOpen() override;

private:
    void turn(bool forward);
};
