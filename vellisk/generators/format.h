#pragma once
// Texts the generators make of stored values: trimming, the amount mask
// "##,###.00", dates in the printed formats and numbers in their shortest form.
// A null value stays null through each of them.

#include <QDate>
#include <QString>

#include <optional>

namespace generators {

// Leading and trailing blanks (character 32) removed; null stays null.
QString trim(const QString &s);
// Null becomes the empty text.
QString orEmpty(const QString &s);

// An amount in exact decimal steps of a millionth, as the year tables' FLOAT
// values are meant (a binary double is read through its shortest decimal text).
// The digits are held as text, so every finite double and every sum of them
// is exact (no 64-bit overflow for amounts above 9.2e12).
struct Decimal
{
    bool negative = false;
    QByteArray millionths; // the magnitude in millionths: decimal digits, "" for zero

    static Decimal fromDouble(double v); // non-finite values give zero
    bool isZero() const { return millionths.isEmpty(); }
    Decimal &operator+=(const Decimal &other);
};

// The mask "##,###.00": groups of three, two decimals rounded half away from
// zero, no leading zero before the point (zero gives ".00"), a minus sign in
// front of a negative amount ("-1,234.50").
QString mask(Decimal d);
QString mask(std::optional<double> v); // null for a null value

// "yyyy.mm.dd" and "yyyy.mm"; a null date gives a null text.
QString dayText(const QDate &d);
QString monthText(const QDate &d);
// A number in its shortest decimal form (3, not 3.0); null for null.
QString numberText(std::optional<double> v);
// The whole part of a number, toward zero (2.7 gives 2); null for null.
QString wholeText(std::optional<double> v);

} // namespace generators
