#pragma once
// The base page holds every project of the year. A routine that writes a few
// projects' rows brings the page to what a full read would give by reading
// those rows again, not every project.

namespace dw {
class DataWindow;
}

namespace navigation {

// Reads the project's row of the base page again by its key (a new row, not
// read before, by its key as set) and puts it where the page's ORDER BY puts
// it. False when the row cannot be read again (no longer stored, or the read
// failed): the row is then as it was, and the page must be read whole.
bool refreshProjectRow(dw::DataWindow *base, int row);

} // namespace navigation
