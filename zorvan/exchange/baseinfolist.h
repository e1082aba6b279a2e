#pragma once
// The exchange windows reach the base-information page's list (every project
// of the year) and the main window by class name, so they work whether or not
// those windows are open.

#include <QString>

namespace dw {
class DataWindow;
}

namespace exchange {

// dw_work of the open w_baseinfo, or null.
dw::DataWindow *baseInfoList();

} // namespace exchange
