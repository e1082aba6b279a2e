#include "pubqeld/codehelp/uo_sellocate.h"
#include "platform/core/text.h"

#include "platform/core/runtime.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/datawindow/datastore.h"
#include "pubqeld/services/textfunctions.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {

using text::trimBlanks;

} // namespace

uo_sellocate::uo_sellocate(QWidget *parent) : QLineEdit(parent)
{
    // The runtime's modified: the text was changed and then confirmed by
    // Enter or by leaving the box.
    connect(this, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (!m_edited)
            return;
        m_edited = false;
        runtime::guarded([this] { modified(); });
    });
}

uo_sellocate::~uo_sellocate() = default;

long uo_sellocate::modified()
{
    il_startrow = 1;
    return 0;
}

long uo_sellocate::findFrom(long start, long last, const QString &needle) const
{
    const dw::DataStore *ds = idw_target->dataStore();
    QList<int> columns;
    for (const QString &name : is_columns) {
        const int c = ds->columnIndex(trimBlanks(name));
        if (c <= 0)
            return -1; // a column the list does not have: the search fails
        columns.append(c);
    }
    if (columns.isEmpty())
        return -1;
    // An empty text is found nowhere, as Pos finds no empty text.
    if (needle.isEmpty())
        return 0;
    for (long row = std::max(1L, start); row <= last; ++row) {
        for (int c : columns) {
            const QVariant v = ds->getItem(int(row), c);
            if (v.isNull())
                continue;
            if (uf_removespace(v.toString()).contains(needle, Qt::CaseSensitive))
                return row;
        }
    }
    return 0;
}

void uo_sellocate::of_locatenext()
{
    dw::DataWindow *target = requireObject(idw_target.data(), "uo_sellocate.idw_target");
    const long n = target->rowCount();
    const QString t = uf_removespace(trimBlanks(text()));
    // The typed text is compared with the values directly: it never becomes
    // part of an expression.
    il_startrow = findFrom(il_startrow, n, t);
    if (il_startrow > 0) {
        target->scrollToRow(int(il_startrow));
        ++il_startrow;
    }
    if (il_startrow == 0 || il_startrow > n)
        il_startrow = 1;
}
