/*
 * Builds one text-property table per DataWindow object from a Definition and answers Describe and
 * Modify against it. The constructor puts the DataWindow object itself at index 0 and every
 * definition object after it, fills derived and default properties, and indexes them by lower-case
 * name, while m_columns keeps the definition's column order for "#n". Lookups all go through
 * resolveObject and find, so describe, modify, property and setProperty accept the same spellings
 * of an object; setProperty is the one write path and holds the rules for which names may be set.
 */
#include "platform/datawindow/properties.h"

#include <QRegularExpression>

namespace dw {

PropertyStore::PropertyStore(const Definition &def)
{
    Object dwo;
    dwo.name = QStringLiteral("DataWindow");
    dwo.type = QStringLiteral("datawindow");
    dwo.properties.insert(QStringLiteral("table.select"), def.select);
    dwo.properties.insert(QStringLiteral("table.updatetable"), def.updateTable);
    dwo.properties.insert(QStringLiteral("processing"), def.processing);
    dwo.properties.insert(QStringLiteral("name"), def.name);
    dwo.properties.insert(QStringLiteral("readonly"), QStringLiteral("no"));
    dwo.properties.insert(QStringLiteral("color"), QStringLiteral("16777215"));
    dwo.properties.insert(QStringLiteral("presentation"),
                          def.presentation == Presentation::Grid      ? QStringLiteral("grid")
                          : def.presentation == Presentation::Tabular ? QStringLiteral("tabular")
                                                                      : QStringLiteral("freeform"));
    // objectNames starts after index 0, so the DataWindow object is never listed among the
    // objects.
    m_index.insert(QStringLiteral("datawindow"), 0);
    m_objects.append(dwo);

    int columnId = 0;
    for (const ObjectDef &od : def.objects) {
        Object o;
        o.name = od.name;
        o.type = od.type;
        // A column object takes its properties from the matching ColumnDef, not from its
        // ObjectDef; columnIndex counts from 1.
        if (od.type == u"column") {
            const int ci = def.columnIndex(od.name);
            const ColumnDef &c = def.columns.at(ci - 1);
            for (auto it = c.properties.begin(); it != c.properties.end(); ++it)
                o.properties.insert(it.key(), it.value());
            o.properties.insert(QStringLiteral("dbname"), c.dbName);
            o.properties.insert(QStringLiteral("coltype"), columnTypeName(c.type, c.width));
            // The id counts column objects in their order among the objects, starting at 1.
            o.properties.insert(QStringLiteral("id"), QString::number(++columnId));
            o.properties.insert(QStringLiteral("key"), c.key ? QStringLiteral("yes") : QStringLiteral("no"));
            o.properties.insert(QStringLiteral("update"), c.updatable ? QStringLiteral("yes") : QStringLiteral("no"));
        } else {
            for (auto it = od.properties.begin(); it != od.properties.end(); ++it)
                o.properties.insert(it.key(), it.value());
            // def0 fills a default only where the definition left the key out, so a declared color
            // or band is kept.
            auto def0 = [&](const char *k, const QString &v) {
                if (!o.properties.contains(QLatin1String(k)))
                    o.properties.insert(QLatin1String(k), v);
            };
            if (od.type == u"line") {
                def0("pen.color", QStringLiteral("0"));
            } else {
                def0("color", QStringLiteral("0"));
            }
            if (od.type == u"text")
                def0("text", QString(QLatin1String("")));
            def0("band", QStringLiteral("detail"));
            def0("visible", QStringLiteral("1"));
        }
        // A later object of the same lower-case name takes over this index entry.
        m_index.insert(o.name.toLower(), int(m_objects.size()));
        m_objects.append(o);
    }
    for (const ColumnDef &c : def.columns)
        m_columns.append(c.name.toLower());
}

const PropertyStore::Object *PropertyStore::find(const QString &object) const
{
    const auto it = m_index.constFind(resolveObject(object));
    return it == m_index.constEnd() ? nullptr : &m_objects.at(it.value());
}

PropertyStore::Object *PropertyStore::find(const QString &object)
{
    const auto it = m_index.constFind(resolveObject(object));
    return it == m_index.constEnd() ? nullptr : &m_objects[it.value()];
}

QString PropertyStore::resolveObject(const QString &name) const
{
    const QString n = name.trimmed().toLower();
    // " #2" becomes the second column's lower-case name; "#0", a number past the column count or a
    // non-number after # gives an empty name.
    if (n.startsWith(u'#')) {
        bool ok = false;
        const int i = n.mid(1).toInt(&ok);
        if (ok && i >= 1 && i <= m_columns.size())
            return m_columns.at(i - 1);
        return QString();
    }
    return n;
}

QStringList PropertyStore::objectNames() const
{
    QStringList out;
    for (qsizetype i = 1; i < m_objects.size(); ++i)
        out.append(m_objects.at(i).name);
    return out;
}

QString PropertyStore::property(const QString &object, const QString &property) const
{
    const Object *o = find(object);
    if (!o)
        return QString();
    // A missing object or key gives a null QString.
    return o->properties.value(property.trimmed().toLower());
}

bool PropertyStore::setProperty(const QString &object, const QString &property, const QString &value)
{
    Object *o = find(object);
    if (!o)
        return false;
    const QString p = property.trimmed().toLower();
    // Dotted identifiers only: "edit.limit" passes, while "a..b", "1x" or "a b" are refused.
    static const QRegularExpression valid(QStringLiteral("^[a-z_][a-z0-9_]*(\\.[a-z_][a-z0-9_]*)*$"));
    if (!valid.match(p).hasMatch())
        return false;
    // Computed answers are not properties one can set.
    if ((o->type == u"datawindow" && (p == u"objects" || p == u"column.count")) || p == u"type" || p == u"name")
        return false;
    // A null value is stored as empty text so the key exists; describe then answers "?" for it.
    o->properties.insert(p, value.isNull() ? QString(QLatin1String("")) : value);
    return true;
}

QString PropertyStore::describe(const QString &path) const
{
    const QString p = path.trimmed();
    const qsizetype dot = p.indexOf(u'.');
    // The object name ends at the first dot and the rest, dots included, is the key:
    // "a.edit.limit" reads key "edit.limit" of a.
    if (dot <= 0)
        return QStringLiteral("!");
    const Object *o = find(p.left(dot));
    if (!o)
        return QStringLiteral("!");
    const QString prop = p.mid(dot + 1).trimmed().toLower();
    if (o->type == u"datawindow") {
        if (prop == u"objects")
            return objectNames().join(u'\t');
        if (prop == u"column.count")
            return QString::number(m_columns.size());
    }
    if (prop == u"name")
        return o->name;
    if (prop == u"type")
        return o->type;
    const auto it = o->properties.constFind(prop);
    if (it == o->properties.constEnd())
        return QStringLiteral("!");
    return it->isEmpty() ? QStringLiteral("?") : *it;
}

QString PropertyStore::modify(const QString &assignment, QString *object, QString *property)
{
    // Only the first = splits, so the value may hold more: "a.text='x=y'" stores x=y.
    const qsizetype eq = assignment.indexOf(u'=');
    if (eq <= 0)
        return QStringLiteral("Expecting '=' in \"%1\"").arg(assignment);
    const QString lhs = assignment.left(eq).trimmed();
    const qsizetype dot = lhs.indexOf(u'.');
    if (dot <= 0)
        return QStringLiteral("Unknown property \"%1\"").arg(lhs);
    const QString objName = lhs.left(dot);
    if (!find(objName))
        return QStringLiteral("Unknown object \"%1\"").arg(objName);
    QString value = assignment.mid(eq + 1).trimmed();
    // One matching pair of outer quotes is removed; mixed or unmatched quotes stay in the value.
    if (value.size() >= 2 && (value.front() == u'\'' || value.front() == u'"') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    const QString prop = lhs.mid(dot + 1);
    if (!setProperty(objName, prop, value))
        return QStringLiteral("Invalid property \"%1\"").arg(lhs);
    // Reports the declared case, so "#1" comes back as that column's own name.
    if (object)
        *object = find(objName)->name;
    if (property)
        *property = prop.trimmed().toLower();
    return QString(QLatin1String(""));
}

} // namespace dw
