/*
 * Walks the tab-separated object list that a DataStore describes and sets one colour on each
 * object according to its type. Both public entry points only check their pointers and then share
 * this walk.
 */
#include "pubqeld/services/recolour.h"

#include "platform/core/runtime.h"
#include "platform/datawindow/control.h"
#include "platform/datawindow/datastore.h"

namespace {

void recolour(dw::DataStore *ds, qint64 colour)
{
    const QString value = QString::number(colour);
    QString list = ds->describe(QStringLiteral("DataWindow.objects"));
    // For "a\tb", p is 2 and list.left(1) is "a"; p is 0 once no tab is left.
    qsizetype p = list.indexOf(u'\t') + 1; // 1-based, 0 when no tab
    // The last name has no tab, so it is handled with p 0 and then breaks out. An empty list with
    // no tab never enters, and a trailing tab ends at the empty rest.
    while (p > 0 || !list.isEmpty()) {
        const QString name = p > 0 ? list.left(p - 1) : list;
        const QString type = ds->describe(name + QStringLiteral(".type")).toLower();
        if (type == u"line")
            ds->modify(name + QStringLiteral(".pen.color=") + value);
        else if (type == u"text" || type == u"compute" || type == u"column")
            ds->modify(name + QStringLiteral(".color=") + value);
        if (p == 0)
            break;
        list = list.mid(p);
        p = list.indexOf(u'\t') + 1;
    }
}

} // namespace

void uf_chdscolor(dw::DataStore *store, qint64 colour)
{
    recolour(requireObject(store, "uf_chdscolor"), colour);
}

void uf_chdwcolor(dw::DataWindowControl *dw, qint64 colour)
{
    requireObject(dw, "uf_chdwcolor");
    recolour(requireObject(dw->dataStore(), "uf_chdwcolor"), colour);
}
