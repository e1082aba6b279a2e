#pragma once
// Checks of an editor of the table list TB_BL_TABLELIST: a value must be filled
// and, on request, must not repeat in another row. A failed check is reported
// as a data-entry message (4001) and answered 1. Values are compared in code
// (trimmed, upper-cased), never through an expression built from typed text.

#include <QString>

namespace dw {
class DataWindowControl;
}

int uf_curcolvaild(dw::DataWindowControl *dw, const QString &column, const QString &text, int mode);
int uf_currowvaild(dw::DataWindowControl *dw);
