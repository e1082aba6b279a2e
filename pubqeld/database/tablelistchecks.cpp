/*
 * Validates the three identifying columns of a table-list editor. uf_curcolvaild rejects a blank
 * text and, in mode 1, a value another row already holds; on either failure it selects the typed
 * text, shows the message and answers 1. uf_currowvaild gives the current column the full check,
 * then checks that the other two columns are filled, and leaves focus on the first one that fails.
 */
#include "pubqeld/database/tablelistchecks.h"

#include "platform/core/runtime.h"
#include "platform/core/text.h"
#include "platform/datawindow/control.h"
#include "platform/datawindow/datastore.h"
#include "pubqeld/services/messageroute.h"

namespace {

struct Messages
{
    const char16_t *notFilled;
    const char16_t *present;
};

// Matches the column name in any case; for any other column it answers false, and the caller lets
// the text pass.
bool messagesFor(const QString &column, Messages &m)
{
    const QString c = column.toUpper();
    if (c == u"BL_TNO")
        m = {u"表号必须填写，不能为空或空格!", u"数据库中已有相同表号!"};
    else if (c == u"BL_TNAME")
        m = {u"表名必须填写，不能为空或空格!", u"数据库中已有相同表名!"};
    else if (c == u"BL_CTNAME")
        m = {u"中文表名必须填写，不能为空或空格!", u"数据库中已有相同中文表名!"};
    else
        return false;
    return true;
}

} // namespace

int uf_curcolvaild(dw::DataWindowControl *dw, const QString &column, const QString &text, int mode)
{
    requireObject(dw, "uf_curcolvaild");
    Messages m;
    if (column.isNull() || !messagesFor(column, m))
        return 0;
    if (text.isNull() || text::trimBlanks(text).isEmpty()) {
        dw->selectText(1, int(text.size()));
        uf_messagebox(QString::fromUtf16(m.notFilled));
        return 1;
    }
    if (mode != 1)
        return 0;
    // Only the lower-case spelling brings the uniqueness check.
    if (column != u"bl_tno" && column != u"bl_tname" && column != u"bl_ctname")
        return 0;
    dw::DataStore *ds = requireObject(dw->dataStore(), "dataStore");
    const int col = ds->columnIndex(column);
    if (col < 1)
        return 0;
    // Compared in code, trimmed and upper-cased on both sides: a typed quote
    // cannot change what is searched.
    const QString value = text::trimBlanks(text::trimBlanks(text).toUpper());
    int found = 0;
    // Rows are scanned from 1 and the scan stops at the first match, so found is the lowest
    // matching row, or 0 when no row matches.
    for (int r = 1; r <= ds->rowCount() && found == 0; ++r) {
        const QString v = ds->getItemString(r, col);
        if (!v.isNull() && text::trimBlanks(v.toUpper()) == value)
            found = r;
    }
    // A match on the row being edited is no duplicate. For example, if the value sits only in row
    // 3 and row 3 is current, the check passes; if row 2 holds it while row 3 is current, the
    // check fails.
    if (found > 0 && found != ds->getRow()) {
        dw->selectText(1, int(text.size()));
        uf_messagebox(QString::fromUtf16(m.present));
        return 1;
    }
    return 0;
}

int uf_currowvaild(dw::DataWindowControl *dw)
{
    requireObject(dw, "uf_currowvaild");
    const QString column = dw->getColumnName();
    const QString text = dw->getText();
    // A failure here keeps focus on the column being edited, and the other columns are not
    // checked.
    if (uf_curcolvaild(dw, column, text, 1) == 1) {
        dw->setFocusToControl();
        return 1;
    }
    // These calls use mode 0, so only emptiness is checked: the upper-case names never reach the
    // uniqueness scan.
    for (const QString &name : {QStringLiteral("BL_TNO"), QStringLiteral("BL_TNAME"), QStringLiteral("BL_CTNAME")}) {
        if (name == column)
            continue;
        dw->setColumn(name);
        if (uf_curcolvaild(dw, name, dw->getText(), 0) == 1) {
            dw->setColumn(name);
            dw->setFocusToControl();
            return 1;
        }
    }
    return 0;
}
