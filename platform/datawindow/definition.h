#pragma once
// DataWindow object definitions: one JSON file per object, compiled in as a Qt
// resource under the prefix ":/datawindow/" with the object's name in lower
// case (":/datawindow/d_countpno.json"). Any layer may add definitions with a
// .qrc of its own under that prefix (and Q_INIT_RESOURCE it once, since the
// layers are static libraries).
//
// Format (keys are case-insensitive; every key but "columns" is optional):
//
// {
//   "name": "d_example",
//   "presentation": "freeform" | "grid" | "tabular",  // default freeform
//   "processing": "0",            // default: "1" for grid, "0" otherwise
//   "select": "SELECT T.A, T.B FROM T WHERE T.A = :as_id",
//   "arguments": [ { "name": "as_id", "type": "string" } ],
//   "update": { "table": "T", "where": "key" },   // where: key columns only
//   "columns": [ {
//       "name": "a", "dbname": "T.A", "type": "char(40)",
//       "key": true, "update": true,
//       "x": 10, "y": 4, "width": 300, "height": 72, "band": "detail",
//       "tabsequence": 10, "initial": "", "format": "[general]",
//       "validation": "len(gettext()) > 0", "validationmsg": "...",
//       "color": 0, "background": { "color": 16777215 },
//       "protect": 0, "visible": 1,
//       "edit": { "style": "edit", "limit": 40, "nilisnull": false,
//                 "autoselect": true, "displayonly": false },
//       "editmask": { "mask": "yyyy.mm", "useformat": false },
//       "values": "是\tY/否\tN/",                       // ddlb, radio buttons
//       "dddw": { "name": "d_child", "displaycolumn": "st_chdescr",
//                 "datacolumn": "st_code" },
//       "checkbox": { "on": "1", "off": "0", "text": "" },
//       "label": { "text": "名称", "x": 10, "y": 4, "width": 200, "height": 72,
//                  "band": "header" }              // a text object "a_t"
//   } ],
//   "objects": [ { "name": "l_1", "type": "line", "band": "header", ... },
//                { "name": "c_sum", "type": "compute", "expression": "a + b" } ]
// }
//
// Nested objects flatten into dotted property names ("edit.limit",
// "background.color"). Geometry is in layout units (platform/core/units.h).
// The select list gives the columns in order; column i of the definition
// receives column i of the result set.

#include "platform/datawindow/types.h"

#include <QList>
#include <QMap>
#include <QString>

namespace dw {

struct ArgumentDef
{
    QString name;
    ColumnType type = ColumnType::String;
};

struct ColumnDef
{
    QString name;   // as declared (its case is kept for Describe)
    QString dbName; // "table.column" as declared; never rewritten
    ColumnType type = ColumnType::String;
    int width = 0; // n of char(n) / decimal(n)
    bool key = false;
    bool updatable = true;
    // Every other property, flattened, keys in lower case: "tabsequence",
    // "edit.style", "edit.limit", "x", "background.color", ...
    QMap<QString, QString> properties;
};

// A non-column object: "text", "compute", "line", "rectangle", "ellipse",
// "bitmap", "groupbox", "report", ...
struct ObjectDef
{
    QString name;
    QString type;
    QMap<QString, QString> properties; // keys in lower case
};

enum class Presentation { FreeForm, Grid, Tabular };

struct Definition
{
    QString name;
    Presentation presentation = Presentation::FreeForm;
    QString processing; // "0" or "1"
    QString select;
    QList<ArgumentDef> arguments;
    QString updateTable;
    QList<ColumnDef> columns;
    // All objects in the order of "DataWindow.objects" (labels, columns and
    // other objects as the file lists them); columns appear by name.
    QList<ObjectDef> objects;

    bool isValid() const { return !name.isEmpty(); }
    int columnIndex(const QString &name) const; // 1-based, 0 when absent

    // Parses a definition; on failure returns an invalid one and sets error.
    static Definition fromJson(const QByteArray &json, QString *error = nullptr);
    // Loads ":/datawindow/<name in lower case>.json"; invalid when missing or
    // malformed (the reason is logged under tessaly.datawindow).
    static Definition load(const QString &name);
};

} // namespace dw
