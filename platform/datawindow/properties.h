#pragma once
// The property store behind Describe and Modify: one set of text properties per
// object of a DataWindow object ("datawindow", each column, each text, line,
// computed field ...). Names of objects and properties are case-insensitive.
//
// Describe answers "!" for an object or property that does not exist and "?"
// for one that exists without a value. Modify takes one assignment,
// "object.property=value"; a value between quotes (' or ") is everything between
// the first and the last quote, taken raw: never unescaped, never re-parsed.

#include "platform/datawindow/definition.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace dw {

class PropertyStore
{
public:
    PropertyStore() = default;
    explicit PropertyStore(const Definition &def);

    // Object names in definition order, with their declared case.
    QStringList objectNames() const;

    // Typed access without parsing (the engine and the control use these).
    // property() returns a null QString when absent.
    QString property(const QString &object, const QString &property) const;
    bool setProperty(const QString &object, const QString &property, const QString &value);

    // Describe of one attribute path: "datawindow.table.select", "a.edit.limit",
    // "#2.name", "a.type", "datawindow.objects" (tab-separated names), ...
    // columnNames resolves "#n"; it is the definition's column order.
    QString describe(const QString &path) const;
    // Modify of one assignment; returns "" on success, else an error text. On
    // success object and property receive the normalised names that changed.
    QString modify(const QString &assignment, QString *object = nullptr, QString *property = nullptr);

private:
    struct Object
    {
        QString name; // declared case
        QString type;
        QHash<QString, QString> properties; // lower-case keys
    };
    QList<Object> m_objects;
    QHash<QString, int> m_index; // lower-case name -> m_objects index
    QStringList m_columns;       // lower-case column names in order

    const Object *find(const QString &object) const;
    Object *find(const QString &object);
    QString resolveObject(const QString &name) const;
};

} // namespace dw
