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

// After an import has read its projects' rows again, the list as a full read
// gives it: read whole when asked or when it holds what a read drops (a row
// not stored as shown: the empty year's placeholder, an edit not saved), and
// the first row current, where a read leaves it. The number of rows.
int settleBaseInfoList(dw::DataWindow *base, bool wholeRead);

} // namespace exchange
