#pragma once
// Code translations: the texts behind stored codes, read from the code tables
// of a year (base name + year suffix) through sqlsa on the given transaction.
// Codes travel to the database as bound values; table names and suffixes that
// are not plain identifier parts run no statement.

#include <QString>

class Transaction;

// ST_CHDESCR of the row whose trimmed, upper-cased ST_CODE equals the code
// trimmed and upper-cased; the first row found, trimmed; "" when none, when
// the code is null or when the statement fails. Never null.
QString uf_stcodetochinese(const QString &as_table, const QString &as_code, const QString &as_year,
                           Transaction *atr_trans);

// XK_CHDESCR of the discipline (code + "00", first seven characters, compared
// exactly with the three levels joined), cut before the first "(" and then
// before the first "（", trimmed; "" when none. Never null.
QString uf_xkcodetochinese(const QString &as_code, const QString &as_year, Transaction *atr_trans);

// Rewrites a column of a data table in place, every code of the code table
// (compared trimmed and upper-cased) replaced by its description trimmed and
// upper-cased. A null or exactly "T_XK_MAJORCODE" code table takes the
// discipline form (only the codes found in the data column). No COMMIT: the
// updates stay pending in the caller's transaction. Nothing is reported.
void uf_transcode(const QString &as_datatable, const QString &as_column, const QString &as_codetable,
                  const QString &as_year, Transaction *atr_trans);

namespace codehelp {
// The discipline description shortened as uf_xkcodetochinese shortens it:
// trimmed, cut before the first "(", then before the first "（", trimmed.
QString shortDiscipline(const QString &description);
}
