#include "pubqeld/codehelp/codetranslate.h"
#include "platform/core/text.h"

#include "platform/db/transaction.h"
#include "pubqeld/database/schema.h"

#include <QVariantList>

namespace {

using text::trimBlanks;

// The first column of the first row the statement gives; "" when it gives
// none or fails. The cursor is closed in every case.
QString fetchFirst(const QString &sql, const QVariantList &params, Transaction *trans)
{
    QString text = QLatin1String("");
    if (!trans || !sqlsa)
        return text;
    if (sqlsa->prepare(sql, trans) == 0 && sqlsa->open(params) == 0) {
        QVariantList row;
        if (sqlsa->fetch(row) == 0 && !row.isEmpty() && !row.at(0).isNull())
            text = row.at(0).toString();
    }
    sqlsa->close();
    return text;
}

} // namespace

namespace codehelp {

QString shortDiscipline(const QString &description)
{
    QString s = trimBlanks(description);
    const qsizetype ascii = s.indexOf(QLatin1Char('('));
    if (ascii >= 0)
        s = s.left(ascii);
    const qsizetype wide = s.indexOf(QChar(0xFF08)); // （
    if (wide >= 0)
        s = s.left(wide);
    return trimBlanks(s);
}

} // namespace codehelp

QString uf_stcodetochinese(const QString &as_table, const QString &as_code, const QString &as_year,
                           Transaction *atr_trans)
{
    if (as_code.isNull())
        return QStringLiteral("");
    const QString table = as_table + as_year;
    if (!schema::isPlainName(table))
        return QStringLiteral("");
    const QString code = trimBlanks(as_code).toUpper();
    const QString sql = QStringLiteral("SELECT st_chdescr FROM %1 WHERE upper(trim(st_code)) = ?").arg(table);
    return trimBlanks(fetchFirst(sql, {code}, atr_trans));
}

QString uf_xkcodetochinese(const QString &as_code, const QString &as_year, Transaction *atr_trans)
{
    if (as_code.isNull())
        return QStringLiteral("");
    const QString table = QStringLiteral("T_XK_MAJORCODE") + as_year;
    if (!schema::isPlainName(table))
        return QStringLiteral("");
    const QString code = (as_code + QStringLiteral("00")).left(7);
    // The joined code can only match where the first part is a beginning of
    // the code: that test, against the code's few beginnings, turns most rows
    // away before their three parts are joined (the dictionary has no index on
    // the joined code, and this runs for every discipline field at every row
    // change).
    QVariantList params;
    QStringList marks;
    for (qsizetype n = 0; n <= code.size(); ++n) {
        params << code.left(n);
        marks << QStringLiteral("?");
    }
    params << code;
    const QString sql = QStringLiteral("SELECT xk_chdescr FROM %1 WHERE xk_majorcode1 IN (%2) AND xk_majorcode1 || "
                                       "xk_majorcode2 || xk_majorcode3 = ?")
                            .arg(table, marks.join(QLatin1Char(',')));
    return codehelp::shortDiscipline(fetchFirst(sql, params, atr_trans));
}

void uf_transcode(const QString &as_datatable, const QString &as_column, const QString &as_codetable,
                  const QString &as_year, Transaction *atr_trans)
{
    if (!atr_trans || !sqlsa)
        return;
    const QString dataTable = trimBlanks(as_datatable);
    // Names reach the statement text, so they must be plain names; the data
    // table may be qualified by its owner.
    if (!schema::isPlainName(as_column))
        return;
    const QStringList parts = dataTable.split(QLatin1Char('.'));
    if (parts.size() > 2)
        return;
    for (const QString &p : parts)
        if (!schema::isPlainName(p))
            return;

    QString sql;
    if (as_codetable.isNull() || as_codetable == QLatin1String("T_XK_MAJORCODE")) {
        const QString codeTable = QStringLiteral("T_XK_MAJORCODE") + as_year;
        if (!schema::isPlainName(codeTable))
            return;
        sql = QStringLiteral("SELECT XK_MAJORCODE1 || XK_MAJORCODE2 || XK_MAJORCODE3, XK_CHDESCR "
                             "FROM %1 WHERE XK_MAJORCODE1 || XK_MAJORCODE2 || XK_MAJORCODE3 IN "
                             "(SELECT DISTINCT %2 FROM %3)")
                  .arg(codeTable, as_column, dataTable);
    } else {
        const QString codeTable = trimBlanks(as_codetable) + trimBlanks(as_year);
        if (!schema::isPlainName(codeTable))
            return;
        sql = QStringLiteral("SELECT ST_CODE, ST_CHDESCR FROM %1").arg(codeTable);
    }

    // The pairs are read first and the cursor closed before the updates: the
    // discipline form reads the very table it rewrites.
    QList<std::pair<QString, QString>> pairs;
    if (sqlsa->prepare(sql, atr_trans) == 0 && sqlsa->open() == 0) {
        QVariantList row;
        while (sqlsa->fetch(row) == 0) {
            const QString code = trimBlanks(row.value(0).toString()).toUpper();
            const QString descr = trimBlanks(row.value(1).toString()).toUpper();
            pairs.append({code, descr});
        }
    }
    sqlsa->close();

    const QString update = QStringLiteral("UPDATE %1 SET %2 = ? WHERE upper(trim(%2)) = ?").arg(dataTable, as_column);
    for (const auto &[code, descr] : pairs)
        atr_trans->execute(update, {descr, code});
}
