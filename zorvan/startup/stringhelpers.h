#pragma once
// Small helpers of the program library.

#include <QString>

// Null becomes the empty text; otherwise the ASCII blanks at both ends are
// removed (tabs, line breaks and the full-width blank stay).
QString uf_nulltostr(const QString &as_source);
// In place: null becomes the empty text; every apostrophe and every double
// quotation mark becomes one blank. The length is unchanged.
void uf_normalstring(QString &as_source);
// The most recent year of the year list of the linked work database
// (DataWindow object "ds_selyear" through gtr_work); empty when there is none
// or it cannot be read. Nothing in the program calls it.
QString uf_getyear();
