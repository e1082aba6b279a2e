#pragma once
// Display formats and edit masks: a value to the text shown, and a typed text
// back to a value.
//
// Date and time pictures: yyyy yy mm m dd d hh h mm (minutes after h) ss;
// every other character is copied. Number pictures: "0", "0.00", "#,##0.00",
// "0%" (one section; a second section after ';' is used for negatives).
// "[general]" or an empty format shows the plain value.

#include "platform/datawindow/types.h"

#include <QString>
#include <QVariant>

namespace dw::format {

// The value as text under the picture; NULL gives an empty text.
QString toText(const QVariant &value, ColumnType type, const QString &picture = {});

// The plain text of a value (no picture): numbers without trailing zeros,
// dates as yyyy-mm-dd, date-times as yyyy-mm-dd hh:mm:ss.
QString plainText(const QVariant &value, ColumnType type);

// A typed text to a value of the column type. With a picture (an edit mask such
// as "yyyy.mm") the text is read through it; a date read from a mask without a
// day gets day 1. An empty text (nothing but blanks, character 32) gives NULL
// when nilIsNull, else the text for a string column and NULL for other types.
// ok is false when the text cannot be read.
QVariant fromText(const QString &text, ColumnType type, const QString &picture = {}, bool nilIsNull = false,
                  bool *ok = nullptr);

} // namespace dw::format
