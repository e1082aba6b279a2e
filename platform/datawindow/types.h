#pragma once
// Shared vocabulary of the data-window engine: buffers, row and item status,
// column types, values and colours.
//
// Rows and columns are numbered from 1, as the runtime numbers them. A value is
// a QVariant; NULL is a QVariant that is not valid (QVariant()) or isNull().

#include <QColor>
#include <QString>
#include <QVariant>

namespace dw {

enum class Buffer { Primary, Delete, Filter };

// The runtime's row status. A new row that was never changed is not written;
// NewModified becomes an INSERT, DataModified an UPDATE (or DELETE + INSERT
// when a key column changed).
enum class RowStatus { NotModified, DataModified, New, NewModified };

enum class ColumnType { String, Long, Number, Decimal, Date, DateTime, Time, Blob };

// "char(40)", "long", "number", "decimal(2)", "date", ... (case-insensitive).
// Unknown words give String. width receives the n of char(n)/decimal(n), else 0.
ColumnType parseColumnType(const QString &word, int *width = nullptr);
QString columnTypeName(ColumnType type, int width = 0);

inline bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// A Yes/No property as the engine and the control both read it: "yes", "y",
// "true" and "1" (any case, blanks around) are yes; anything else is no.
bool isYes(const QString &property);

// Converts v to the column type (text from the database, a typed value from a
// caller). ok is false when a non-null value cannot be converted; the result is
// then NULL.
QVariant coerce(const QVariant &v, ColumnType type, bool *ok = nullptr);

// The runtime's colour value: red + 256 * green + 65536 * blue.
inline qint64 rgb(int r, int g, int b)
{
    return r + 256LL * g + 65536LL * b;
}
QColor toColor(qint64 value);
// A colour property's value ("16771016", or "16771016~t..." with a trailing
// expression): the leading number, or fallback when there is none.
qint64 colorValue(const QString &property, qint64 fallback = 0);

} // namespace dw
