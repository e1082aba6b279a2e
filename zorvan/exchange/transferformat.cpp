/*
 * Holds what both package sides share: the fourteen table pairs in export and import order, the
 * per-kind tag and prefix lookups, each prefix's document table, the check on arriving project
 * ids, and paths under the installation folder. The lists are function-local statics built on
 * first call and returned by reference, so callers must not expect copies.
 */
#include "zorvan/exchange/transferformat.h"

#include "platform/core/paths.h"
#include "zorvan/kinds/awardkinds.h"

#include "pubqeld/database/installfolder.h"
#include "pubqeld/services/projectdoc.h"

static void initExchangeResources()
{
    Q_INIT_RESOURCE(exchange);
}

namespace exchange {

void initResources()
{
    // The comma expression runs the registration once, when the static is first initialized; every
    // later call only reads the flag.
    static const bool loaded = (initExchangeResources(), true);
    Q_UNUSED(loaded);
}

const QList<MovTable> &exportTables()
{
    // importTables picks entries from this list by position, so reordering it also reorders the
    // import.
    static const QList<MovTable> t{
        {QStringLiteral("T_DW_FINISHUNIT"), QStringLiteral("D_MOV_FINISHUNIT")},
        {QStringLiteral("T_RY_FINISHMAN"), QStringLiteral("D_MOV_FINISHMAN")},
        {QStringLiteral("T_SJ_GETAWARD"), QStringLiteral("D_MOV_GETAWARD")},
        {QStringLiteral("T_XM_BASEINFO"), QStringLiteral("D_MOV_BASEINFO")},
        {QStringLiteral("T_XX_INVEST"), QStringLiteral("D_MOV_INVEST")},
        {QStringLiteral("T_XX_PARTICULAR"), QStringLiteral("D_MOV_PARTICULAR")},
        {QStringLiteral("T_XY_MILEAGE"), QStringLiteral("D_MOV_MILEAGE")},
        {QStringLiteral("T_YY_APPLICATION"), QStringLiteral("D_MOV_APPLICATION")},
        {QStringLiteral("T_ZL_PATENT"), QStringLiteral("D_MOV_PATENT")},
        {QStringLiteral("T_YJ_RECOMADV"), QStringLiteral("D_MOV_RECOMADV")},
        {QStringLiteral("T_YJ_SPECADV"), QStringLiteral("D_MOV_SPECADV")},
        {QStringLiteral("T_FJ_APPUNIT"), QStringLiteral("D_MOV_FJAPPUNIT")},
        {QStringLiteral("T_FJ_PROVEFILE"), QStringLiteral("D_MOV_FJPROVFILE")},
        {QStringLiteral("T_FJ_CATALOG"), QStringLiteral("D_MOV_FJCATALOG")},
    };
    return t;
}

const QList<MovTable> &importTables()
{
    // Built from export positions: import places 8 to 11 are e[9] T_YJ_RECOMADV, e[10]
    // T_YJ_SPECADV, e[7] T_YY_APPLICATION and e[8] T_ZL_PATENT.
    static const QList<MovTable> t = [] {
        const QList<MovTable> &e = exportTables();
        // 1 to 7, then 10, 11, 8, 9, then 12 to 14.
        return QList<MovTable>{e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[9], e[10], e[7], e[8], e[11], e[12], e[13]};
    }();
    return t;
}

QString transferTag(const QString &kind)
{
    // An unknown kind gives a null QString, which callers can tell apart from an empty tag.
    const kinds::AwardKind *k = kinds::awardKind(kind);
    return k ? k->transferTag : QString();
}

QString documentPrefix(const QString &kind)
{
    const kinds::AwardKind *k = kinds::awardKind(kind);
    return k ? k->docPrefix : QString();
}

const QStringList &documentPrefixes()
{
    static const QStringList p{QStringLiteral("NR"), QStringLiteral("ZG"), QStringLiteral("GJ"), QStringLiteral("CX")};
    return p;
}

QString documentTable(const QString &prefix)
{
    // Every prefix other than "NR", including an empty or unknown one, maps to T_XM_SPECBOOK.
    return prefix == QLatin1String("NR") ? QStringLiteral("T_NR_STUDYCONT") : QStringLiteral("T_XM_SPECBOOK");
}

bool isPackageProjectId(const QString &id)
{
    // Empty ids and ids with leading or trailing whitespace are refused before the shared validity
    // check runs.
    if (id.isEmpty() || id != id.trimmed() || !uf_isvalidprojectid(id))
        return false;
    // Each character is checked: any quote, NUL, control or format character, or line or paragraph
    // separator refuses the whole id.
    for (const QChar c : id) {
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c.unicode() == 0 || c.category() == QChar::Other_Control
            || c.category() == QChar::Other_Format || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

QString installPath(const QString &tail)
{
    return paths::join(uf_getsubpath(QStringLiteral("QELD")), tail);
}

QString transferDatabasePath()
{
    return installPath(QStringLiteral("\\DAT\\VNMOV.DB"));
}

} // namespace exchange
