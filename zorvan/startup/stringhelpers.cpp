#include "zorvan/startup/stringhelpers.h"

#include "platform/core/globals.h"
#include "platform/datawindow/datastore.h"

// Resources of a static library are linked only when something refers to
// them; this keeps ds_selyear in the program.
static void initStartupResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(startup);
        return true;
    }();
    Q_UNUSED(done);
}

QString uf_nulltostr(const QString &as_source)
{
    if (as_source.isNull())
        return QLatin1String("");
    qsizetype first = 0;
    qsizetype last = as_source.size();
    while (first < last && as_source.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && as_source.at(last - 1) == QLatin1Char(' '))
        --last;
    const QString r = as_source.mid(first, last - first);
    return r.isNull() ? QString(QLatin1String("")) : r;
}

void uf_normalstring(QString &as_source)
{
    if (as_source.isNull()) {
        as_source = QLatin1String("");
        return;
    }
    as_source.replace(QLatin1Char('\''), QLatin1Char(' '));
    as_source.replace(QLatin1Char('"'), QLatin1Char(' '));
}

QString uf_getyear()
{
    initStartupResources();
    dw::DataStore ds;
    ds.setDataObject(QStringLiteral("ds_selyear"));
    ds.setTransObject(gtr_work);
    // No message: a list that cannot be read is no year.
    QObject::connect(&ds, &dw::DataStore::dbError, &ds, [](dw::DbErrorEvent &e) { e.result = 1; });
    if (!gtr_work || ds.retrieve() < 1)
        return QLatin1String("");
    return ds.getItemString(1, QStringLiteral("year"));
}
