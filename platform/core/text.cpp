/*
 * Trims only U+0020 at either end. A text that trims to nothing becomes an empty, non-null string.
 */
#include "platform/core/text.h"

namespace text {

QString trimBlanks(const QString &s, bool leading, bool trailing)
{
    if (s.isNull())
        return s;
    qsizetype b = 0, e = s.size();
    if (leading)
        while (b < e && s.at(b) == u' ')
            ++b;
    if (trailing)
        while (e > b && s.at(e - 1) == u' ')
            --e;
    return b == e ? QString(QLatin1String("")) : s.mid(b, e - b);
}

}
