/*
 * Turns a DataWindow object described in JSON into a Definition: its name, presentation,
 * processing, SELECT, arguments, update table, columns and drawn objects. Every column's and
 * object's properties are flattened into lower-case dotted keys, columns get default values for
 * the properties they leave out, and a column's label becomes a text object placed just before the
 * column's own object. load reads the objects from the compiled-in resources by lower-cased name
 * and keeps each well-formed one parsed, under a mutex, for the rest of the run.
 */
#include "platform/datawindow/definition.h"

#include "platform/core/logging.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

static void initDataWindowResources()
{
    // The layers are static libraries: the resource must be pulled in by name.
    Q_INIT_RESOURCE(datawindow);
}

namespace dw {

namespace {

QString scalarText(const QJsonValue &v)
{
    // Booleans become "1" or "0"; a whole double prints without decimals (3.0 gives "3", 2.5 gives
    // "2.5"); arrays, objects and null give a null string.
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        return d == qint64(d) ? QString::number(qint64(d)) : QString::number(d);
    }
    case QJsonValue::String:
        return v.toString();
    default:
        return QString();
    }
}

// Nested objects become dotted keys in lower case.
void flatten(const QJsonObject &o, const QString &prefix, QMap<QString, QString> &out, const QStringList &skip = {})
{
    // The skip list applies only at the top level, so a nested key named like a skipped one is
    // still kept; arrays are dropped, e.g. {"Edit":{"Limit":10}} yields "edit.limit" = "10".
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString key = it.key().toLower();
        if (prefix.isEmpty() && skip.contains(key))
            continue;
        const QString full = prefix.isEmpty() ? key : prefix + u'.' + key;
        if (it->isObject())
            flatten(it->toObject(), full, out);
        else if (!it->isArray())
            out.insert(full, scalarText(*it));
    }
}

QJsonValue get(const QJsonObject &o, const char *key)
{
    // Keys are matched without regard to case and the first match wins; an absent key gives an
    // undefined value, which reads as empty or false.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.key().compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
            return *it;
    return {};
}

// The properties every column answers even when its definition is silent.
void columnDefaults(QMap<QString, QString> &p, Presentation pres)
{
    auto def = [&](const char *k, const QString &v) {
        // Only missing keys are filled, so whatever the definition gives always wins.
        if (!p.contains(QLatin1String(k)))
            p.insert(QLatin1String(k), v);
    };
    def("tabsequence", QStringLiteral("0"));
    def("protect", QStringLiteral("0"));
    def("visible", QStringLiteral("1"));
    def("color", QStringLiteral("0"));
    def("background.color", QStringLiteral("16777215"));
    def("format", QStringLiteral("[general]"));
    def("validation", QString(QLatin1String("")));
    def("validationmsg", QString(QLatin1String("")));
    // The style is worked out before editmask.mask gets its default below, so only a mask the
    // definition itself gives makes the column an editmask; a mask wins over dddw.name, which wins
    // over checkbox.on.
    def("edit.style", p.contains(QStringLiteral("editmask.mask")) ? QStringLiteral("editmask")
                      : p.contains(QStringLiteral("dddw.name"))   ? QStringLiteral("dddw")
                      : p.contains(QStringLiteral("checkbox.on")) ? QStringLiteral("checkbox")
                                                                  : QStringLiteral("edit"));
    def("edit.limit", QStringLiteral("0"));
    def("edit.nilisnull", QStringLiteral("no"));
    def("edit.autoselect", QStringLiteral("yes"));
    def("edit.displayonly", QStringLiteral("no"));
    def("edit.focusrectangle", QStringLiteral("no"));
    def("edit.format", QString(QLatin1String("")));
    def("editmask.mask", QString(QLatin1String("")));
    def("editmask.useformat", QStringLiteral("no"));
    def("x", QStringLiteral("0"));
    def("y", QStringLiteral("0"));
    def("width", QStringLiteral("0"));
    def("height", QStringLiteral("0"));
    def("band", pres == Presentation::FreeForm ? QStringLiteral("detail") : QStringLiteral("detail"));
}

} // namespace

int Definition::columnIndex(const QString &name) const
{
    // The search is linear and ignores case; the answer is 1-based, with 0 when no column has the
    // name.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

Definition Definition::fromJson(const QByteArray &json, QString *error)
{
    // Every failure returns an empty Definition and, when asked, the reason.
    auto failed = [&](const QString &why) {
        if (error)
            *error = why;
        return Definition();
    };
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (doc.isNull() || !doc.isObject())
        return failed(pe.error != QJsonParseError::NoError ? pe.errorString() : QStringLiteral("not an object"));
    const QJsonObject root = doc.object();

    Definition d;
    d.name = get(root, "name").toString();
    if (d.name.isEmpty())
        return failed(QStringLiteral("no name"));
    const QString pres = get(root, "presentation").toString().toLower();
    // Any presentation other than grid or tabular, including none, is taken as free form.
    d.presentation = pres == u"grid"      ? Presentation::Grid
                     : pres == u"tabular" ? Presentation::Tabular
                                          : Presentation::FreeForm;
    d.processing = scalarText(get(root, "processing"));
    // With no processing given, a grid gets "1" and every other presentation "0".
    if (d.processing.isEmpty())
        d.processing = d.presentation == Presentation::Grid ? QStringLiteral("1") : QStringLiteral("0");
    d.select = get(root, "select").toString();
    for (const QJsonValue &a : get(root, "arguments").toArray()) {
        const QJsonObject o = a.toObject();
        ArgumentDef arg;
        arg.name = get(o, "name").toString();
        arg.type = parseColumnType(get(o, "type").toString());
        // An argument is refused only for a missing name; a missing type is left to
        // parseColumnType.
        if (arg.name.isEmpty())
            return failed(QStringLiteral("argument without name"));
        d.arguments.append(arg);
    }
    const QJsonObject update = get(root, "update").toObject();
    d.updateTable = get(update, "table").toString();

    const QJsonArray cols = get(root, "columns").toArray();
    if (cols.isEmpty())
        return failed(QStringLiteral("no columns"));
    QStringList seen;
    for (const QJsonValue &cv : cols) {
        const QJsonObject o = cv.toObject();
        ColumnDef c;
        c.name = get(o, "name").toString();
        // Names are compared in lower case, so "Amount" and "amount" are one column and the
        // definition fails.
        if (c.name.isEmpty() || seen.contains(c.name.toLower()))
            return failed(QStringLiteral("column without name or named twice: '%1'").arg(c.name));
        seen.append(c.name.toLower());
        c.dbName = get(o, "dbname").toString();
        c.type = parseColumnType(get(o, "type").toString(), &c.width);
        c.key = get(o, "key").toBool(false);
        const QJsonValue upd = get(o, "update");
        // A column is updatable unless "update" is given as false.
        c.updatable = upd.isUndefined() ? true : upd.toBool(true);
        flatten(o, QString(), c.properties,
                {QStringLiteral("name"), QStringLiteral("dbname"), QStringLiteral("type"), QStringLiteral("key"),
                 QStringLiteral("update"), QStringLiteral("label")});
        columnDefaults(c.properties, d.presentation);

        const QJsonValue label = get(o, "label");
        if (label.isObject()) {
            ObjectDef t;
            const QJsonObject lo = label.toObject();
            t.name = get(lo, "name").toString();
            // A label with no name is named after its column: "amount" gives "amount_t".
            if (t.name.isEmpty())
                t.name = c.name + QStringLiteral("_t");
            t.type = QStringLiteral("text");
            flatten(lo, QString(), t.properties, {QStringLiteral("name")});
            // A label without a band goes in the detail band of a free-form object and in the
            // header of the others.
            if (!t.properties.contains(QStringLiteral("band")))
                t.properties.insert(QStringLiteral("band"), d.presentation == Presentation::FreeForm
                                                                ? QStringLiteral("detail")
                                                                : QStringLiteral("header"));
            // This keeps a given colour and inserts "0" only when none is given.
            t.properties.insert(QStringLiteral("color"),
                                t.properties.value(QStringLiteral("color"), QStringLiteral("0")));
            d.objects.append(t);
        }
        // Each column is also one of the drawn objects, under the column's own name and after its
        // label.
        ObjectDef co;
        co.name = c.name;
        co.type = QStringLiteral("column");
        d.objects.append(co);
        d.columns.append(c);
    }
    for (const QJsonValue &ov : get(root, "objects").toArray()) {
        const QJsonObject o = ov.toObject();
        ObjectDef t;
        t.name = get(o, "name").toString();
        t.type = get(o, "type").toString().toLower();
        // Objects share the name list with the columns, so an object may not reuse a column's
        // name, in any case.
        if (t.name.isEmpty() || t.type.isEmpty() || seen.contains(t.name.toLower()))
            return failed(QStringLiteral("object without name or type, or named twice: '%1'").arg(t.name));
        seen.append(t.name.toLower());
        flatten(o, QString(), t.properties, {QStringLiteral("name"), QStringLiteral("type")});
        d.objects.append(t);
    }
    return d;
}

Definition Definition::load(const QString &name)
{
    // The static initializer runs once, and is thread-safe, before any resource is opened.
    static const bool once = (initDataWindowResources(), true);
    Q_UNUSED(once);
    // The objects are resources that never change while the program runs:
    // each is parsed once (an import copies fourteen tables through their
    // objects, project after project). Only good ones are kept: a layer
    // registers its objects when it is first used, so a missing one may come.
    static QMutex guard;
    static QHash<QString, Definition> parsed;
    // Names are trimmed and lower-cased for both cache and file, so " Emp_List " reads
    // ":/datawindow/emp_list.json".
    const QString key = name.trimmed().toLower();
    {
        QMutexLocker lock(&guard);
        const auto it = parsed.constFind(key);
        if (it != parsed.constEnd())
            return *it;
    }
    QFile f(QStringLiteral(":/datawindow/%1.json").arg(key));
    // A missing file gives an empty Definition and is not cached, so a later call looks again.
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcDataWindow) << "no DataWindow object" << name;
        return Definition();
    }
    QString error;
    Definition d = fromJson(f.readAll(), &error);
    if (!d.isValid()) {
        qCWarning(lcDataWindow) << "DataWindow object" << name << "is malformed:" << error;
        // A malformed object is returned, invalid, without being cached.
        return d;
    }
    // The lock is not held while parsing, so two threads may parse one object at once; the later
    // insert replaces the earlier copy.
    QMutexLocker lock(&guard);
    parsed.insert(key, d);
    return d;
}

} // namespace dw
