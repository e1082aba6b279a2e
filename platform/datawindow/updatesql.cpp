/*
 * Builds the SQL text and bound parameters for retrieving and updating data-window rows.
 * bindRetrieve scans a SELECT once, copying quoted runs untouched and turning each argument
 * reference into '?'. UpdateSqlBuilder keeps one update table and its columns. isValid guards the
 * names that reach statement text, and deleteRow, insertRow and updateRow build statements whose
 * parameter order follows the order of the '?' marks. keyChanged tells whether a modified row
 * needs a delete and an insert instead of an update.
 */
#include "platform/datawindow/updatesql.h"

#include <QRegularExpression>

namespace dw {

SqlStatement bindRetrieve(const QString &select, const QStringList &argumentNames, const QVariantList &values, bool *ok,
                          QString *error)
{
    SqlStatement st;
    bool good = true;
    QString why;
    QChar quote;
    const qsizetype n = select.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = select.at(i);
        // Inside a quoted run every character is copied as is. The same quote character closes the
        // run, so a doubled quote in a literal simply closes and reopens it.
        if (!quote.isNull()) {
            st.text += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            st.text += c;
            continue;
        }
        // The check on the character before skips a "::name" cast, where the second ':' follows
        // another ':'. A ':' followed by a digit is also left alone.
        if (c == u':' && i + 1 < n && (select.at(i + 1).isLetter() || select.at(i + 1) == u'_')
            && (i == 0 || select.at(i - 1) != u':')) {
            qsizetype j = i + 1;
            while (j < n && (select.at(j).isLetterOrNumber() || select.at(j) == u'_'))
                ++j;
            const QString name = select.mid(i + 1, j - i - 1);
            qsizetype index = -1;
            // There is no break, so with duplicate names the last matching argument is used.
            for (qsizetype k = 0; k < argumentNames.size(); ++k)
                if (argumentNames.at(k).compare(name, Qt::CaseInsensitive) == 0)
                    index = k;
            // A failed reference still becomes '?' so the text stays whole. No parameter is added
            // for it, and only the last failure's reason is kept. Example: "SELECT * FROM t WHERE
            // XM_ID = :id AND c = ':x'" with names {"ID"} gives "... XM_ID = ? AND c = ':x'" and
            // one parameter.
            if (index < 0) {
                good = false;
                why = QStringLiteral("no retrieval argument named '%1'").arg(name);
            } else if (index >= values.size()) {
                good = false;
                why = QStringLiteral("no value for retrieval argument '%1'").arg(name);
            } else {
                st.params.append(values.at(index));
            }
            st.text += u'?';
            // The loop's ++i then resumes at the character just after the name.
            i = j - 1;
            continue;
        }
        st.text += c;
    }
    if (ok)
        *ok = good;
    if (error)
        *error = why;
    return st;
}

bool isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(name).hasMatch();
}

UpdateSqlBuilder::UpdateSqlBuilder(QString table, QList<UpdateColumn> columns)
    : m_table(std::move(table)),
      m_columns(std::move(columns))
{}

bool UpdateSqlBuilder::isValid(QString *error) const
{
    auto bad = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!isIdentifier(m_table))
        return bad(QStringLiteral("update table '%1' is no plain name").arg(m_table));
    bool anyKey = false;
    for (const UpdateColumn &c : m_columns) {
        // A column that is neither key nor updatable never reaches statement text, so its name is
        // not checked.
        if ((c.key || c.updatable) && !isIdentifier(c.dbColumn))
            return bad(QStringLiteral("column '%1' is no plain name").arg(c.dbColumn));
        anyKey = anyKey || c.key;
    }
    if (!anyKey)
        return bad(QStringLiteral("no key column"));
    return true;
}

// Keys bind their original values so that the row is found as it was retrieved. The parameters are
// appended after any already present, which matches the order of the '?' marks when the WHERE
// clause ends the text.
QString UpdateSqlBuilder::whereKeys(const UpdateRow &row, QVariantList &params) const
{
    QStringList parts;
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (!m_columns[i].key)
            continue;
        parts.append(m_columns[i].dbColumn + QStringLiteral(" = ?"));
        // QList::value gives a null QVariant when original is shorter than the column list.
        params.append(row.original.value(i));
    }
    return parts.join(QStringLiteral(" AND "));
}

SqlStatement UpdateSqlBuilder::deleteRow(const UpdateRow &row) const
{
    SqlStatement st;
    st.text = QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, whereKeys(row, st.params));
    return st;
}

SqlStatement UpdateSqlBuilder::insertRow(const UpdateRow &row) const
{
    SqlStatement st;
    QStringList cols, marks;
    // Only updatable columns are written, so a key column marked not updatable is left out of the
    // INSERT.
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (!m_columns[i].updatable)
            continue;
        cols.append(m_columns[i].dbColumn);
        marks.append(QStringLiteral("?"));
        st.params.append(row.current.value(i));
    }
    st.text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(m_table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    return st;
}

SqlStatement UpdateSqlBuilder::updateRow(const UpdateRow &row) const
{
    SqlStatement st;
    QStringList sets;
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (!m_columns[i].updatable || !row.modified.value(i))
            continue;
        sets.append(m_columns[i].dbColumn + QStringLiteral(" = ?"));
        st.params.append(row.current.value(i));
    }
    // The empty statement has empty text and no parameters, which a caller can test for.
    if (sets.isEmpty())
        return {};
    // The SET parameters are already in st.params, so whereKeys adds the key parameters after them
    // in the order of the marks.
    st.text = QStringLiteral("UPDATE %1 SET %2 WHERE ").arg(m_table, sets.join(QStringLiteral(", ")));
    st.text += whereKeys(row, st.params);
    return st;
}

bool UpdateSqlBuilder::keyChanged(const UpdateRow &row) const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        // Only a key column whose item status is modified can count as changed.
        if (!m_columns[i].key || !row.modified.value(i))
            continue;
        const QVariant &a = row.current.value(i);
        const QVariant &b = row.original.value(i);
        // Two NULLs are equal, and a NULL and a non-NULL always differ. Two non-NULL values are
        // compared with QVariant's equality.
        if (isNull(a) != isNull(b) || (!isNull(a) && a != b))
            return true;
    }
    return false;
}

} // namespace dw
