/*
 * Maps 1-based indexes onto a zero-based list; reads are bounds-checked, and store() grows the
 * list with default records.
 */
#include "pubqeld/dataentry/stru_column.h"

#include "platform/core/runtime.h"

namespace dataentry {

stru_column &ColumnArray::operator[](int i)
{
    requireIndex(i, size(), "istr_column");
    return m_items[i - 1];
}

const stru_column &ColumnArray::operator[](int i) const
{
    requireIndex(i, size(), "istr_column");
    return m_items.at(i - 1);
}

stru_column &ColumnArray::store(int i)
{
    if (i < 1)
        requireIndex(i, size(), "istr_column");
    // store(3) on an empty array appends three records and returns the third.
    while (size() < i)
        m_items.append(stru_column{});
    return m_items[i - 1];
}

} // namespace dataentry
