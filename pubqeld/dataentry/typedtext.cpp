/*
 * Finds why a typed value cannot be kept: a control character in the text of any column, or, for a
 * number column, a whole part with more digits than the column's width minus its decimals allows.
 */
#include "pubqeld/dataentry/typedtext.h"

#include "pubqeld/dataentry/stru_column.h"

#include <cmath>

namespace dataentry {

namespace {

bool isNumberColumn(const stru_column &r)
{
    const QString t = r.oratype.trimmed();
    for (const char *number : {"NUMBER", "NUMERIC", "FLOAT"})
        if (t.compare(QLatin1String(number), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

QString typedTextFault(const stru_column &r, const QString &text, const QVariant &value)
{
    const QString name = r.dpcname.trimmed().isEmpty() ? r.colname : r.dpcname;
    if (hasControlCharacter(text))
        return QStringLiteral("'%1'中含有不能保存的控制字符，请删除后重新输入!").arg(name);
    if (!isNumberColumn(r) || value.isNull() || !value.canConvert<double>())
        return QString();
    bool wide = false, places = false;
    const int width = r.width.trimmed().toInt(&wide);
    const int dec = r.dec.trimmed().toInt(&places);
    // Example: width 8 and dec 2 give whole 6, so 999999.99 fits and 1000000 fails. A negative or
    // unreadable dec counts as 0.
    const int whole = width - (places ? std::max(dec, 0) : 0);
    // An unreadable or non-positive width, or more than 300 whole digits, skips the range check;
    // pow(10, whole) then stays finite.
    if (!wide || width <= 0 || whole <= 0 || whole > 300)
        return QString();
    const double v = std::fabs(value.toDouble());
    if (!std::isfinite(v) || v >= std::pow(10.0, whole))
        return QStringLiteral("'%1'的数值超出范围，整数部分最多%2位!").arg(name).arg(whole);
    return QString();
}

} // namespace dataentry
