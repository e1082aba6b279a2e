#pragma once
// The one key order of a data-entry page. The DataWindow and the code-entry
// edits laid over its coded columns both move the focus with these functions,
// so Tab, Enter and the arrow keys go the same way wherever the focus is:
// Tab and Enter through the dictionary's tab orders, the arrow keys through
// its arrow orders, helpers included, wrapping at both ends.

#include <QList>
#include <QString>

namespace codehelp {

// What the order needs of one column record.
struct OrderedColumn
{
    int tab = 0;   // tab order; 0 or less: out of the order
    int arrow = 0; // arrow order
    bool readOnly = false;
};

// A dictionary order as a whole number; a text that is no 16-bit whole
// number counts as 0.
int orderNumber(const QString &text);

// The column (1-based) that Tab/Enter (backward: Shift+Tab) leads to from
// column `current`, or 0 when no other editable column carries an order. An
// order carried by a read-only column is passed over as a whole, a missing
// order is stepped over; at most as many orders are tried as there are
// columns. With hundredKeepsEnter (the free-form pages), tab order 100 marks
// a column that keeps the Enter key and never counts as the highest order.
int nextInTabOrder(const QList<OrderedColumn> &columns, int current, bool backward, bool hundredKeepsEnter = true);

// The column that Down/Page Down (up: Up/Page Up) leads to in a free-form
// page, or 0; read-only columns and missing orders are stepped over.
int nextInArrowOrder(const QList<OrderedColumn> &columns, int current, bool up);

} // namespace codehelp
