#include "zorvan/navigation/uo_xm_allxm.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/datawindow/datastore.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "pubqeld/database/yearbinding.h"
#include "zorvan/navigation/uo_xm_dirtree.h"
#include "zorvan/navigation/waitscope.h"
#include "zorvan/shell/calls.h"
#include "zorvan/shell/lookup.h"

static void initNavigationResources()
{
    Q_INIT_RESOURCE(navigation);
}

namespace {
// The main window's navigation refresh; it ends by selecting the current
// project's item, which is all that is left of it while the main window
// offers none.
void setNavButtons()
{
    // Through the shell: the main window sits above navigation.
    if (auto *main = shell::offered<shell::MainWindowCalls>(shell::findMainWindow()))
        main->wf_setnavbuttons();
    else
        shell::mainControl<uo_xm_allxm>(QStringLiteral("tv_allxm"))->of_selectcurxm();
}
} // namespace

uo_xm_allxm::uo_xm_allxm(QWidget *parent) : TreeView(parent)
{
    setObjectName(QStringLiteral("tv_allxm"));
}

void uo_xm_allxm::constructor()
{
    runtime::guarded([this] { of_filllist(true); });
}

void uo_xm_allxm::of_show(bool show)
{
    if (show)
        of_filllist(false);
    else
        setVisible(false);
}

void uo_xm_allxm::of_filllist(bool rebuild)
{
    if (!rebuild) {
        setVisible(true);
        raise();
        return;
    }
    setRedraw(false);
    struct Redraw
    {
        uo_xm_allxm *t;
        ~Redraw() { t->setRedraw(true); }
    } redraw{this};

    while (findItem(Navigation::RootTreeItem, 0) != -1)
        deleteItem(0);

    initNavigationResources();
    dw::DataStore ds;
    ds.setDataObject(QStringLiteral("d_index_allxm"));
    ds.setTransObject(gtr_work);
    uf_binddstoyear(&ds, {QStringLiteral("T_XM_BASEINFO")}, gs_year, gtr_work);
    const int rows = ds.retrieve();
    QList<TreeViewItem> items;
    items.reserve(qMax(0, rows));
    const int idColumn = ds.columnIndex(QStringLiteral("XM_ID"));
    const int nameColumn = ds.columnIndex(QStringLiteral("XM_NAME"));
    TreeViewItem item;
    for (int row = 1; row <= rows; ++row) {
        item.data = ds.getItemString(row, idColumn);
        const QString name = ds.getItemString(row, nameColumn);
        item.label = name.isNull() ? QString() : name.trimmed();
        items << item;
    }
    // One insertion for all, in the rows' order (each item added last).
    insertItemsLast(0, items);
    setVisible(true);
    raise();
    if (shell::find(QStringLiteral("w_baseinfo")))
        of_selectcurxm();
}

void uo_xm_allxm::of_selectcurxm()
{
    dw::DataWindow *base = shell::baseInfo();
    if (base->rowCount() == 0)
        return;
    const QString id = base->getItemString(base->getRow(), QStringLiteral("xm_id"));
    if (id.isNull())
        return;
    if (const long h = findItemByData(id); h != -1) {
        // Offered, not named: a field that a refused check named during the
        // same action (the refresh after a failed save or switch) keeps them.
        ui::keys::offer(this);
        selectItem(h);
    }
}

void uo_xm_allxm::selectionchanged(long, long newhandle)
{
    TreeViewItem item;
    if (getItem(newhandle, item) != 1)
        return; // the selected item was deleted: nothing chosen
    const QString id = item.data.toString().trimmed();
    uo_xm_dirtree *tree = shell::mainControl<uo_xm_dirtree>(QStringLiteral("tv_dir"));

    // The project already current: nothing to check, save or open (the
    // reselection after a refused switch lands here, so each message shows once).
    if (id == tree->is_xmid.trimmed()) {
        setNavButtons();
        return;
    }
    if (tree->of_checkxm()) {
        navigation::WaitScope wait;
        // A save that refuses keeps the current project, as a failed check does.
        if (tree->of_savexm())
            tree->of_openxm(id);
    }
    setNavButtons();
}
