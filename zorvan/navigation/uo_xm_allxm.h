#pragma once
// The project list (w_xm_main.uo_container.tv_allxm): one root item per
// project of the year, its label the trimmed name, its data the id as stored,
// in the order of d_index_allxm (XM_PNO, XM_ID, as the base-information page
// sorts). Choosing an item switches projects: check, save, open; the main
// window's navigation refresh ends every switch.

#include "platform/ui/treeview.h"
#include "zorvan/shell/calls.h"

class uo_xm_allxm : public TreeView, public shell::ProjectListCalls
{
    Q_OBJECT
public:
    explicit uo_xm_allxm(QWidget *parent = nullptr);

    // True: shows the list (no rebuild); false: hides it.
    void of_show(bool show);
    // Selects the current project's item (exact id) and takes the focus.
    virtual void of_selectcurxm();
    // True: rebuilds from the database, shows, selects the current project;
    // false: only shows the list.
    void of_filllist(bool rebuild) override;

    // The constructor event: the first fill (raised by the pane).
    virtual void constructor();

protected:
    // The project switch.
    void selectionchanged(long oldhandle, long newhandle) override;
};
