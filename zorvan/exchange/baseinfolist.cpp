#include "zorvan/exchange/baseinfolist.h"

#include "platform/datawindow/control/dwcontrol.h"
#include "zorvan/shell/lookup.h"

namespace exchange {

dw::DataWindow *baseInfoList()
{
    return shell::findControl<dw::DataWindow>(QStringLiteral("w_baseinfo"), QStringLiteral("dw_work"));
}

} // namespace exchange
