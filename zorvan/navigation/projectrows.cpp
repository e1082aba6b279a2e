#include "zorvan/navigation/projectrows.h"

#include "platform/datawindow/control/dwcontrol.h"
#include "platform/datawindow/datastore.h"

namespace {

// How the database orders two values of a text column: NULL first, then by
// their bytes (the columns keep SQLite's binary collation).
int storedOrder(const QString &a, const QString &b)
{
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull());
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return x < y ? -1 : y < x ? 1 : 0;
}

// Puts a project's row where a full read of the base page would put it (its
// SELECT orders the projects by number, then id), the other rows being in
// that order already.
void placeProjectRow(dw::DataWindow *base, int row)
{
    const QString pno = QStringLiteral("xm_pno"), id = QStringLiteral("xm_id");
    const QString ownPno = base->getItemString(row, pno), ownId = base->getItemString(row, id);
    const auto after = [&](int other) {
        const int c = storedOrder(base->getItemString(other, pno), ownPno);
        return c > 0 || (c == 0 && storedOrder(base->getItemString(other, id), ownId) > 0);
    };
    // The first of the other rows (numbered as if the row were taken out)
    // that comes after it.
    int lo = 1, hi = base->rowCount();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (after(mid < row ? mid : mid + 1))
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo != row) {
        dw::DataStore *store = base->dataStore();
        store->rowsMove(row, row, dw::Buffer::Primary, store, lo, dw::Buffer::Primary);
    }
}

} // namespace

namespace navigation {

bool refreshProjectRow(dw::DataWindow *base, int row)
{
    if (base->dataStore()->reselectRow(row) != 1)
        return false;
    placeProjectRow(base, row);
    return true;
}

} // namespace navigation
