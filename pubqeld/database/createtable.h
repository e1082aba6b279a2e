#pragma once
// Tables from column descriptions: CREATE TABLE from a table's rows in the
// column dictionary (TB_LL_COLLIST), and DROP TABLE, each with an optional
// suffix behind the table name. Neither commits: the caller owns the
// transaction. A failed statement shows "数据库创建错误" / "数据字典有错误，请查错!".

#include <QList>
#include <QString>

class Transaction;

// One dictionary row as uf_createtable reads it; null texts are null.
struct ColumnDescription
{
    QString cname;
    QString oratype;
    QString adptype;
    QString width;
    QString dec;
    QString ispkey;
    QString nullvaild;
};

// The statement text for a table's dictionary rows, in the Oracle dialect or
// the program's own (SQLite, where the dictionary says SQL Anywhere).
QString uf_createtabletext(const QString &tablename, const QString &suffix, bool oracle,
                           const QList<ColumnDescription> &columns);

// Refuses to re-create the base TB_BL_TABLELIST and TB_LL_COLLIST (a suffixed
// copy is built like any other table).
void uf_createtable(const QString &tablename, const QString &suffix, Transaction *trans);
// Refuses to drop TB_BL_TABLELIST and TB_LL_COLLIST with any suffix.
void uf_droptable(const QString &tablename, const QString &suffix, Transaction *trans);
