/*
 * Reaches the base-information page's list by window and control name, and settles it as a fresh
 * read would leave it.
 */
#include "zorvan/exchange/baseinfolist.h"

#include "platform/datawindow/control/dwcontrol.h"
#include "platform/datawindow/datastore.h"
#include "zorvan/shell/lookup.h"

namespace exchange {

dw::DataWindow *baseInfoList()
{
    return shell::findControl<dw::DataWindow>(QStringLiteral("w_baseinfo"), QStringLiteral("dw_work"));
}

int settleBaseInfoList(dw::DataWindow *base, bool wholeRead)
{
    const dw::DataStore *store = base->dataStore();
    wholeRead = wholeRead || store->deletedCount() > 0 || store->filteredCount() > 0;
    // The loop stops at the first row whose status is not NotModified; that row alone forces a
    // whole read.
    for (int row = 1; !wholeRead && row <= store->rowCount(); ++row)
        wholeRead = store->getRowStatus(row) != dw::RowStatus::NotModified;
    if (wholeRead || store->rowCount() == 0)
        return base->retrieve();
    if (base->getRow() != 1)
        base->setRow(1);
    return base->rowCount();
}

} // namespace exchange
