#include "pubqeld/database/yearbinding.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/core/text.h"
#include "platform/datawindow/control.h"
#include "platform/datawindow/datastore.h"
#include "platform/db/transaction.h"

#include <QRegularExpression>

namespace {

// What the last binding of a store started from and gave.
constexpr const char *kUnboundSelect = "tessaly_unboundSelect";
constexpr const char *kBoundSelect = "tessaly_boundSelect";

// A rebind that cannot be made is a fault of the program: it goes into the
// error log and a box, and the object keeps its SELECT and update table.
bool rebindFailed(const QString &function, const QString &object, const QString &why)
{
    ErrorObject e;
    e.Object = object;
    e.ObjectEvent = function;
    e.Number = 4002;
    e.Text = QStringLiteral("数据窗口对象 '%1' 不能绑定到年度表: %2").arg(object, why);
    runtime::signalError(std::move(e));
    return false;
}

bool bind(const QString &function, dw::DataStore *ds, const QStringList &tables, const QString &year,
          Transaction *trans)
{
    requireObject(ds, function.toUtf8().constData());
    const QString y = text::trimBlanks(year);
    if (!tables.isEmpty()) {
        if (!ds->hasDataObject())
            return rebindFailed(function, QString(), QStringLiteral("没有数据窗口对象"));
        // The year and the names reach statement text: only plain names pass.
        static const QRegularExpression yearRe(QStringLiteral("^([0-9]{4})?$"));
        static const QRegularExpression nameRe(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!yearRe.match(y).hasMatch())
            return rebindFailed(function, ds->dataObject(), QStringLiteral("年度 '%1' 不是四位数字").arg(y));
        for (const QString &t : tables)
            if (!nameRe.match(text::trimBlanks(t)).hasMatch())
                return rebindFailed(function, ds->dataObject(), QStringLiteral("表名 '%1' 无效").arg(t));
        // A second binding (another year, or the same again) starts from the
        // SELECT the first one found, not from its own result; a SELECT set
        // since then is taken as it is.
        QObject *store = ds;
        const QString current = ds->select();
        const QString original =
            current == store->property(kBoundSelect).toString() ? store->property(kUnboundSelect).toString() : current;
        const QString select = yearbinding::rewriteSelect(original, tables, y);
        const QString updateTable = text::trimBlanks(tables.last()).toUpper() + y;
        if (!ds->setSelect(select) || !ds->setUpdateTable(updateTable))
            return rebindFailed(function, ds->dataObject(), QStringLiteral("不能设置 SELECT"));
        store->setProperty(kUnboundSelect, original);
        store->setProperty(kBoundSelect, ds->select());
    }
    ds->setTransObject(trans);
    return true;
}

} // namespace

namespace yearbinding {

QString rewriteSelect(const QString &select, const QStringList &tables, const QString &year)
{
    QStringList names;
    for (const QString &t : tables) {
        const QString name = text::trimBlanks(t).toUpper();
        if (!name.isEmpty())
            names << name;
    }
    const QString sel = select.toUpper();
    const auto identifierChar = [](QChar c) { return c == u'_' || (c.unicode() < 128 && c.isLetterOrNumber()); };
    // Whole identifiers only: T_XK_MAJORCODEX is another name, and
    // T_XM_BASEINFO2005 is already bound. Quoted texts are data, not names.
    QString out;
    out.reserve(sel.size() + names.size() * year.size());
    qsizetype i = 0;
    while (i < sel.size()) {
        const QChar c = sel.at(i);
        if (c == u'\'') {
            qsizetype j = i + 1;
            while (j < sel.size()) {
                if (sel.at(j) == u'\'') {
                    if (j + 1 < sel.size() && sel.at(j + 1) == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            j = std::min(j + 1, sel.size());
            out += QStringView(sel).mid(i, j - i);
            i = j;
            continue;
        }
        if (!identifierChar(c)) {
            out += c;
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < sel.size() && identifierChar(sel.at(j)))
            ++j;
        const QString word = sel.mid(i, j - i);
        out += word;
        if (names.contains(word))
            out += year;
        i = j;
    }
    return out;
}

} // namespace yearbinding

bool uf_binddwtoyear(dw::DataWindowControl *dw, const QStringList &tables, const QString &year, Transaction *trans)
{
    requireObject(dw, "uf_binddwtoyear");
    return bind(QStringLiteral("uf_binddwtoyear"), dw->dataStore(), tables, year, trans);
}

bool uf_binddstoyear(dw::DataStore *ds, const QStringList &tables, const QString &year, Transaction *trans)
{
    return bind(QStringLiteral("uf_binddstoyear"), ds, tables, year, trans);
}

bool uf_binddwctoyear(dw::DataStore *child, const QStringList &tables, const QString &year, Transaction *trans)
{
    return bind(QStringLiteral("uf_binddwctoyear"), child, tables, year, trans);
}

qint64 uf_getxmnum(const QString &year, Transaction *trans)
{
    // The year goes into the statement text: anything but four digits (or
    // nothing) names no year table, so nothing is counted.
    static const QRegularExpression yearRe(QStringLiteral("^([0-9]{4})?$"));
    if (!yearRe.match(year).hasMatch())
        return 0;
    DynamicStagingArea *sa = requireObject(sqlsa, "sqlsa");
    qint64 count = 0;
    const QString sql = QStringLiteral("select count(xm_id)  from t_xm_baseinfo") + year;
    if (sa->prepare(sql, trans) == 0 && sa->open() == 0) {
        QVariantList row;
        if (sa->fetch(row) == 0 && !row.isEmpty())
            count = row.at(0).toLongLong();
    }
    sa->close();
    return count;
}

bool uf_anypno()
{
    dw::DataStore ds;
    ds.setDataObject(QStringLiteral("D_COUNTPNO"));
    if (!gtr_work || !gtr_work->isConnected()
        || !uf_binddstoyear(&ds, {QStringLiteral("T_XM_BASEINFO")}, gs_year, gtr_work))
        return false;
    QVariantList row;
    return gtr_work->selectInto(QStringLiteral("SELECT 1 FROM (%1) LIMIT 1").arg(ds.select()), {}, row) == 0;
}

int uf_getpnonum()
{
    dw::DataStore ds;
    ds.setDataObject(QStringLiteral("D_COUNTPNO"));
    ds.setTransObject(gtr_work);
    if (!uf_binddstoyear(&ds, {QStringLiteral("T_XM_BASEINFO")}, gs_year, gtr_work))
        return -1;
    return ds.retrieve();
}
