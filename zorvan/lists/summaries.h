#pragma once
// Where the list pages write their summaries: the base-information page's
// DataWindow (w_baseinfo.dw_work), its text objects and its current row.

#include <QString>

namespace dw {
class DataWindow;
}

namespace lists {

// Sets the display text of a text object of the base information's object;
// a null text shows as empty. An object the DataWindow object does not have
// is the runtime's error, as the runtime's own access would be.
void setBaseInfoText(const char *object, const QString &text);

} // namespace lists
