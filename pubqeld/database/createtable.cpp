/*
 * Builds and runs CREATE TABLE and DROP TABLE statements for tables described in the column
 * dictionary TB_LL_COLLIST. uf_createtable reads the table's dictionary rows in LL_ID order
 * through a cursor on the caller's transaction and turns each row into a ColumnDescription. It
 * passes them to uf_createtabletext, choosing the dialect from the transaction's DBMS. Table and
 * column names are checked as plain names before they go into any statement. The two base
 * dictionary tables are kept from being re-created or dropped.
 */
#include "pubqeld/database/createtable.h"

#include "platform/core/runtime.h"
#include "platform/db/transaction.h"
#include "platform/ui/messages.h"
#include "pubqeld/database/schema.h"

namespace {

// The statements use the trimmed name, so the guards look at it too: a blank
// before the name must not let the base dictionary be dropped.
bool isDictionaryTable(const QString &name)
{
    const QString upper = name.trimmed().toUpper();
    return upper == QLatin1String("TB_BL_TABLELIST") || upper == QLatin1String("TB_LL_COLLIST");
}

void reportFailure()
{
    ui::messageBox(QStringLiteral("数据库创建错误"), QStringLiteral("数据字典有错误，请查错!"), ui::Icon::Information,
                   ui::Buttons::OK);
}

bool isYes(const QString &flag)
{
    return flag.toUpper() == QLatin1String("Y");
}

} // namespace

QString uf_createtabletext(const QString &tablename, const QString &suffix, bool oracle,
                           const QList<ColumnDescription> &columns)
{
    QString list, keys;
    int count = 0, keyCount = 0;
    for (const ColumnDescription &c : columns) {
        // The first column gets no leading comma, so an empty column list leaves list empty.
        if (++count > 1)
            list += QLatin1Char(',');
        list += c.cname + QLatin1Char(' ');
        const QString word = oracle ? c.oratype : c.adptype;
        const QString type = word.toLower();
        const QString width = c.width.trimmed();
        // Types are matched without regard to case, but the dictionary's own spelling is written
        // out: adptype "VarChar" with width " 20" gives "VarChar(20)". A type that matches no
        // branch writes nothing after the name, so only the null clause follows it.
        if (type == QLatin1String("char") || type == QLatin1String("varchar")) {
            list += word + QLatin1Char('(') + width + QLatin1Char(')');
        } else if (type == QLatin1String("date")) {
            list += word + QLatin1Char(' ');
        } else if (oracle && type == QLatin1String("long raw")) {
            list += word + QLatin1Char(' ');
        } else if (!oracle && type == QLatin1String("long binary")) {
            // SQLite hands binary values back whole only from a BLOB column.
            list += QStringLiteral("BLOB ");
        } else if (!oracle && type == QLatin1String("datetime")) {
            list += word + QLatin1Char(' ');
        } else if ((oracle && type == QLatin1String("number")) || (!oracle && type == QLatin1String("numeric"))) {
            // A null scale becomes 0: type number, width 10 and dec null give "number(10,0)".
            const QString dec = c.dec.isNull() ? QStringLiteral("0") : c.dec.trimmed();
            list += word + QLatin1Char('(') + width + QLatin1Char(',') + dec + QLatin1Char(')');
        }
        // SQLite takes NULL in a key column unless it is declared NOT NULL.
        const bool key = isYes(c.ispkey);
        // A key column is always written not null, whatever its nullvaild flag says; both flags
        // count as set only for "Y" in either case.
        list += isYes(c.nullvaild) || key ? QStringLiteral(" not null") : QStringLiteral(" null");
        if (key) {
            if (++keyCount > 1)
                keys += QLatin1Char(',');
            keys += c.cname;
        }
    }
    // Example: name "tb_a ", suffix "01", ID char width 4 as key and NAME varchar width 20 give
    // "create table tb_a01(ID char(4) not null,NAME varchar(20) null,primary key(ID))".
    return QStringLiteral("create table ") + tablename.trimmed() + suffix.trimmed() + QLatin1Char('(') + list
           + QStringLiteral(",primary key(") + keys + QStringLiteral("))");
}

void uf_createtable(const QString &tablename, const QString &suffix, Transaction *trans)
{
    // Only the unsuffixed base tables are refused, and without a message; a suffixed copy goes on
    // to be built.
    if (isDictionaryTable(tablename) && suffix.trimmed().isEmpty())
        return;
    requireObject(trans, "transaction");
    // The name and suffix become part of the statement: they must be plain names.
    if (!schema::isPlainName(tablename.trimmed() + suffix.trimmed())) {
        reportFailure();
        return;
    }
    QList<ColumnDescription> columns;
    DynamicStagingArea cursor;
    cursor.prepare(QStringLiteral("SELECT LL_CNAME, LL_ORATYPE, LL_ADPTYPE, LL_WIDTH, LL_DEC, LL_ISPKEY, LL_NULLVAILD"
                                  " FROM TB_LL_COLLIST WHERE UPPER(BL_TNAME) = UPPER(?) ORDER BY LL_ID"),
                   trans);
    cursor.open({tablename.trimmed()});
    QVariantList row;
    bool plain = true;
    // Reading stops at the first fetch that does not return 0, or as soon as the transaction
    // reports an error.
    while (trans->SQLCode == 0 && cursor.fetch(row) == 0) {
        ColumnDescription c;
        c.cname = row.value(0).toString();
        c.oratype = row.value(1).toString();
        c.adptype = row.value(2).toString();
        c.width = row.value(3).toString();
        c.dec = row.value(4).toString();
        c.ispkey = row.value(5).toString();
        c.nullvaild = row.value(6).toString();
        // A single column name that is not plain stops the statement from running; only the
        // failure box is shown.
        plain = plain && schema::isPlainName(c.cname);
        columns.append(c);
    }
    cursor.close();
    // Any DBMS name that contains ORA, in any case, selects the Oracle dialect.
    const bool oracle = trans->DBMS.toUpper().contains(QLatin1String("ORA"));
    if (!plain || trans->executeImmediate(uf_createtabletext(tablename, suffix, oracle, columns)) != 0)
        reportFailure();
}

void uf_droptable(const QString &tablename, const QString &suffix, Transaction *trans)
{
    // A null name does nothing. The dictionary check ignores the suffix here, so suffixed copies
    // of the two dictionary tables are never dropped either.
    if (tablename.isNull() || isDictionaryTable(tablename))
        return;
    requireObject(trans, "transaction");
    const QString name = tablename.trimmed() + suffix.trimmed();
    if (!schema::isPlainName(name) || trans->executeImmediate(QStringLiteral("drop table ") + name) != 0)
        reportFailure();
}
