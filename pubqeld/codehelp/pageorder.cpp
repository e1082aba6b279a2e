/*
 * Finds the column a navigation key moves the focus to, from the column records' tab or arrow
 * orders. Each search starts one step from the current column's order, wraps between 1 and the
 * highest order, and tries at most as many orders as there are columns. A page with no editable
 * target gives 0.
 */
#include "pubqeld/codehelp/pageorder.h"

#include "platform/core/text.h"

namespace codehelp {

namespace {
constexpr int kKeepsEnter = 100;
}

int orderNumber(const QString &text)
{
    bool ok = false;
    const int v = text::trimBlanks(text).toInt(&ok);
    // The runtime reads orders as 16-bit integers.
    return ok && v >= -32768 && v <= 32767 ? v : 0;
}

int nextInTabOrder(const QList<OrderedColumn> &columns, int current, bool backward, bool hundredKeepsEnter)
{
    const int count = int(columns.size());
    int highest = 0;
    for (const OrderedColumn &c : columns)
        if (c.tab > 0 && !(hundredKeepsEnter && c.tab == kKeepsEnter))
            highest = std::max(highest, c.tab);
    const bool hasCurrent = current >= 1 && current <= count;
    const int step = backward ? -1 : 1;
    // Example: tabs 1, 2, 3, forward from the column with tab 3: wanted is 4, above the highest,
    // so it wraps to 1.
    int wanted = (hasCurrent ? columns.at(current - 1).tab : 0) + step;
    for (int pass = 1; pass <= count; ++pass, wanted += step) {
        if (!backward && wanted > highest)
            wanted = 1;
        if (backward && (wanted < 1 || wanted > highest))
            wanted = highest;
        for (int j = 1; j <= count; ++j) {
            if (j == current || columns.at(j - 1).tab != wanted)
                continue;
            if (!columns.at(j - 1).readOnly)
                return j;
            // A read-only match ends the scan for this order, so other columns sharing that order
            // are never tried.
            break;
        }
    }
    return 0;
}

int nextInArrowOrder(const QList<OrderedColumn> &columns, int current, bool up)
{
    const int count = int(columns.size());
    int highest = 0;
    for (const OrderedColumn &c : columns)
        highest = std::max(highest, c.arrow);
    const bool hasCurrent = current >= 1 && current <= count;
    const int step = up ? -1 : 1;
    int wanted = (hasCurrent ? columns.at(current - 1).arrow : 0) + step;
    for (int pass = 1; pass <= count; ++pass) {
        if (up && wanted < 1)
            wanted = highest;
        else if (!up && wanted > highest)
            wanted = 1;
        bool carried = false;
        for (int j = 1; j <= count; ++j) {
            if (j == current || columns.at(j - 1).arrow != wanted)
                continue;
            carried = true;
            if (!columns.at(j - 1).readOnly)
                return j;
            wanted += step;
            break;
        }
        // Every pass moves wanted one step, whether or not a column carried it.
        if (!carried)
            wanted += step;
    }
    return 0;
}

} // namespace codehelp
