/*
 * Maps a section key to its page class and to the number column of its list, reads the number a
 * list label starts with, and names the project tables. The key table and the table list are
 * function-local statics built once on first use and shared by every caller. Unknown keys give a
 * null string.
 */
#include "zorvan/navigation/sections.h"

#include "zorvan/kinds/awardkinds.h"

#include <QHash>

namespace navigation {

QString pageOfKey(const QString &key)
{
    static const QHash<QString, QString> pages = {
        {QStringLiteral("baseinfo"), QStringLiteral("w_baseinfo")},
        {QStringLiteral("brief"), QStringLiteral("w_brief")},
        {QStringLiteral("estbkg"), QStringLiteral("w_estbkg")},
        {QStringLiteral("studycont"), QStringLiteral("w_studycont")},
        {QStringLiteral("innovation"), QStringLiteral("w_innovation")},
        {QStringLiteral("studycomp"), QStringLiteral("w_studycomp")},
        {QStringLiteral("application"), QStringLiteral("w_application")},
        {QStringLiteral("economy"), QStringLiteral("w_economy")},
        {QStringLiteral("award"), QStringLiteral("w_award")},
        {QStringLiteral("finishman"), QStringLiteral("w_finishman")},
        {QStringLiteral("finishunit"), QStringLiteral("w_finishunit")},
        {QStringLiteral("recomadv"), QStringLiteral("w_recomadv")},
        {QStringLiteral("specadv"), QStringLiteral("w_specadv")},
        {QStringLiteral("provpatent"), QStringLiteral("w_provpatent")},
        {QStringLiteral("provfile"), QStringLiteral("w_provfile")},
        {QStringLiteral("specbook"), QStringLiteral("w_specbook")},
    };
    // Keys are lowered first, so "BaseInfo" gives "w_baseinfo"; a key not in the table gives a
    // null QString.
    return pages.value(key.toLower());
}

QString numberColumnOfKey(const QString &key)
{
    const kinds::ListFacts *list = kinds::listOfKey(key);
    // Null when kinds::listOfKey knows no list for the key.
    return list ? QString::fromLatin1(list->numberColumn) : QString();
}

int leadingNumber(const QString &label)
{
    int i = 0;
    // Only spaces are skipped, not tabs; "  12. Name" gives 12, while "Name" and "0 x" both give
    // 0.
    while (i < label.size() && label.at(i) == QLatin1Char(' '))
        ++i;
    qint64 n = 0;
    const int first = i;
    while (i < label.size() && label.at(i) >= QLatin1Char('0') && label.at(i) <= QLatin1Char('9')) {
        n = n * 10 + (label.at(i).unicode() - '0');
        // Checked after each digit, so n never exceeds ten times the limit plus nine and the later
        // cast to int stays in range; "1000000001" gives 0.
        if (n > 1000000000)
            return 0; // no list has so many entries: not a number of ours
        ++i;
    }
    return i == first ? 0 : static_cast<int>(n);
}

const QStringList &projectTables()
{
    // Built once and returned by reference.
    static const QStringList tables = {
        QStringLiteral("T_BJ_STUDYCOMP"), QStringLiteral("T_DW_FINISHUNIT"), QStringLiteral("T_RY_FINISHMAN"),
        QStringLiteral("T_SJ_GETAWARD"),  QStringLiteral("T_XX_INVEST"),     QStringLiteral("T_XX_PARTICULAR"),
        QStringLiteral("T_XY_MILEAGE"),   QStringLiteral("T_YJ_RECOMADV"),   QStringLiteral("T_YY_APPLICATION"),
        QStringLiteral("T_ZL_PATENT"),    QStringLiteral("T_NR_STUDYCONT"),  QStringLiteral("T_FJ_APPUNIT"),
        QStringLiteral("T_FJ_PROVEFILE"), QStringLiteral("T_YJ_SPECADV"),    QStringLiteral("T_FJ_CATALOG"),
        QStringLiteral("T_XM_SPECBOOK"),  QStringLiteral("T_XM_BASEINFO"),
    };
    return tables;
}

} // namespace navigation
