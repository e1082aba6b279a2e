/*
 * Reads the REAL columns of a SELECT exactly by running each statement text plain the first time
 * it is seen. Columns the driver reports as Double are recorded with a wrapping text that passes
 * them through exact_real(). That result is kept in a process-wide table keyed by the text and
 * guarded by a mutex. execReading fills the table and runs the right text, knownReading only looks
 * the text up, and readValue turns the returned text back into a double.
 */
#include "platform/db/realvalues.h"

#include "platform/db/transaction.h"

#include <QHash>
#include <QMutex>
#include <QSqlField>
#include <QSqlRecord>

namespace db {

namespace {

// What is kept per statement text: the indexes, from 0, of the columns the driver typed as double.
struct Shape
{
    QList<int> reals;
    QString reading; // the text that reads the REAL columns exactly; empty: the statement's own
};

QMutex shapesLock;
QHash<QString, Shape> &shapes()
{
    // A function-local static, so the table exists before first use; every access goes through
    // shapesLock.
    static QHash<QString, Shape> known;
    return known;
}

// Embedded quotes are doubled, so a column named a"b becomes "a""b" and cannot end the identifier
// early.
QString quotedName(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Parameters are bound by position from 0, each passed through db::bindable; false leaves the
// error on q.
bool run(QSqlQuery &q, const QString &sql, const QVariantList &params)
{
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, bindable(params.at(i)));
    return q.exec();
}

} // namespace

// For names {id, price} and realColumns {1} this builds WITH exact_rows(c0, c1) AS (body) SELECT
// c0 AS "id", exact_real(c1) AS "price" FROM exact_rows. The positional names c0, c1 are used so
// the outer SELECT does not depend on the original names.
QString exactRealSelect(const QString &sql, const QStringList &names, const QList<int> &realColumns)
{
    // A statement's own end (a semicolon, a trailing comment) must not close
    // the wrapper: the body is cut at its last semicolon and set on its own lines.
    QString body = sql.trimmed();
    while (body.endsWith(QLatin1Char(';')))
        body = body.chopped(1).trimmed();
    QStringList inner, outer;
    for (int i = 0; i < names.size(); ++i) {
        const QString c = QStringLiteral("c%1").arg(i);
        inner << c;
        outer << (realColumns.contains(i)
                      ? QString::fromLatin1(kExactRealFunction) + QLatin1Char('(') + c + QLatin1Char(')')
                      : c)
                     + QStringLiteral(" AS ") + quotedName(names.at(i));
    }
    return QStringLiteral("WITH exact_rows(%1) AS (\n%2\n)\nSELECT %3 FROM exact_rows")
        .arg(inner.join(QStringLiteral(", ")), body, outer.join(QStringLiteral(", ")));
}

// The shape is copied out under the lock, and the lock is released before any SQL runs.
bool execReading(QSqlQuery &q, const QString &sql, const QVariantList &params, QList<int> *realColumns)
{
    Shape shape;
    bool known;
    {
        QMutexLocker lock(&shapesLock);
        const auto it = shapes().constFind(sql);
        known = it != shapes().constEnd();
        if (known)
            shape = *it;
    }
    if (!known) {
        if (!run(q, sql, params))
            return false;
        const QSqlRecord rec = q.record();
        QStringList names;
        for (int i = 0; i < rec.count(); ++i) {
            names << rec.fieldName(i);
            // Only the type the driver reports for the result decides which columns are treated as
            // REAL.
            if (rec.field(i).metaType().id() == QMetaType::Double)
                shape.reals << i;
        }
        // Made once: kept statements and later runs read through it.
        if (!shape.reals.isEmpty())
            shape.reading = exactRealSelect(sql, names, shape.reals);
        {
            // Statements are few and fixed; texts that carry values (a
            // search) would make the list grow without end.
            QMutexLocker lock(&shapesLock);
            // At 4096 texts the whole table is emptied rather than one entry removed.
            if (shapes().size() >= 4096)
                shapes().clear();
            shapes().insert(sql, shape);
        }
        if (realColumns)
            *realColumns = shape.reals;
        // With no REAL column, the plain run is the answer and q is left active on its rows.
        if (shape.reals.isEmpty())
            return true;
        // The plain run's rows are dropped, and the wrapped text then runs again with the same
        // parameters.
        q.finish();
    }
    if (realColumns)
        *realColumns = shape.reals;
    return run(q, shape.reading.isEmpty() ? sql : shape.reading, params);
}

// Answers only for texts execReading has already recorded. The reading text is the wrapped one, or
// sql itself when it has no REAL column.
std::optional<std::pair<QString, QList<int>>> knownReading(const QString &sql)
{
    Shape shape;
    {
        QMutexLocker lock(&shapesLock);
        const auto it = shapes().constFind(sql);
        if (it == shapes().constEnd())
            return std::nullopt;
        shape = *it;
    }
    return std::make_pair(shape.reading.isEmpty() ? sql : shape.reading, shape.reals);
}

// Columns outside realColumns are returned untouched. A null REAL becomes a null double, and text
// such as "9007199254740992" parses back to that double. Text that does not parse is returned as
// it came.
QVariant readValue(const QSqlQuery &q, int i, const QList<int> &realColumns)
{
    const QVariant v = q.value(i);
    if (!realColumns.contains(i))
        return v;
    if (v.isNull())
        return QVariant(QMetaType::fromType<double>());
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        if (ok)
            return d;
    }
    return v;
}

} // namespace db
