#pragma once
// Gives one colour (the runtime's colour value) to every line (pen colour),
// text, computed field and column of a DataStore or DataWindow control; other
// objects keep their colours.

#include <QtGlobal>

namespace dw {
class DataStore;
class DataWindowControl;
}

void uf_chdscolor(dw::DataStore *store, qint64 colour);
void uf_chdwcolor(dw::DataWindowControl *dw, qint64 colour);
