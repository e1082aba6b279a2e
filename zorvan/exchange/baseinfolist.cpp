#include "zorvan/exchange/baseinfolist.h"

#include "platform/datawindow/control/dwcontrol.h"
#include "platform/ui/window.h"

namespace exchange {

dw::DataWindow *baseInfoList()
{
    Window *page = windows::find(QStringLiteral("w_baseinfo"));
    return page ? page->findChild<dw::DataWindow *>(QStringLiteral("dw_work")) : nullptr;
}

} // namespace exchange
