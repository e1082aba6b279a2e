#pragma once
// Year binding: re-points a DataWindow object at the tables of a year by
// suffixing each listed base name where it stands as a whole identifier in the
// object's SELECT (upper-cased; quoted texts left alone) and setting its update
// table, then gives it the transaction. Binding again starts from the SELECT
// the first binding started from, so it gives the same statement. The SELECT is set directly, never
// through a Modify expression, so no quote in it can leave the read on the base
// table. A rebind that cannot be made (no DataWindow object, a name or year that
// is no plain identifier part) changes nothing, is signalled as an error and
// answers false.

#include <QString>
#include <QStringList>

class Transaction;
namespace dw {
class DataStore;
class DataWindowControl;
}

bool uf_binddwtoyear(dw::DataWindowControl *dw, const QStringList &tables, const QString &year, Transaction *trans);
bool uf_binddstoyear(dw::DataStore *ds, const QStringList &tables, const QString &year, Transaction *trans);
bool uf_binddwctoyear(dw::DataStore *child, const QStringList &tables, const QString &year, Transaction *trans);

// The number of projects in t_xm_baseinfo<year>; 0 when it cannot be read.
qint64 uf_getxmnum(const QString &year, Transaction *trans);
// The rows D_COUNTPNO retrieves from the project table of gs_year on gtr_work
// (-1 when the retrieve fails).
int uf_getpnonum();
// Whether that table holds a project at all (uf_getpnonum() > 0) without
// reading them all: false also when it cannot be read.
bool uf_anypno();

namespace yearbinding {
// The SELECT as the binding rewrites it (upper-cased, each name suffixed where
// it is a whole identifier outside quoted texts). Pure; the binding functions
// use it.
QString rewriteSelect(const QString &select, const QStringList &tables, const QString &year);
}
