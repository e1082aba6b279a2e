#pragma once
// The column record of the data-entry DataWindows: one row of the column
// dictionary (TB_LL_COLLIST) held in memory for one DataWindow column, and the
// record array the DataWindows keep, indexed by column number from 1.

#include <QList>
#include <QPointer>
#include <QString>

class uo_helpsle_base;

struct stru_column
{
    // Texts as the dictionary holds them. A new record's texts are empty, not
    // null; a fetched null stays null until of_normalizecolumn gives it its
    // default.
    QString cname = QStringLiteral("");
    QString ccname = QStringLiteral("");
    QString dpcname = QStringLiteral(""); // display name: messages, prompt strip
    QString colname = QStringLiteral(""); // the DataWindow column's own name (upper case)
    QString oratype = QStringLiteral("");
    QString adptype = QStringLiteral("");
    QString width = QStringLiteral("");
    QString dec = QStringLiteral("");
    QString ispkey = QStringLiteral("");
    QString fktable = QStringLiteral(""); // code table; non-empty marks a coded column
    QString initvalue = QStringLiteral("");
    QString arroworder = QStringLiteral(""); // whole number: arrow and page keys
    QString taborder = QStringLiteral("");   // whole number: Enter key, row checks
    QString nullvaild = QStringLiteral("");  // "Y": must be filled
    QString inquevaild = QStringLiteral(""); // "Y": must not repeat in another row
    QString rettxt = QStringLiteral("");
    QString prompt = QStringLiteral("");     // help text of the prompt strip
    QString onlyread = QStringLiteral("");   // "Y": read-only
    QString valuerange = QStringLiteral(""); // validation expression
    QString ime = QStringLiteral("");
    QString isname = QStringLiteral("");  // "Y": a person's name
    QString nospace = QStringLiteral(""); // "Y": blanks are removed
    // The column's code-entry helper (uo_datawindow_base only); null for every
    // other column. The helper belongs to the host page.
    QPointer<uo_helpsle_base> helpsle;
};

namespace dataentry {

// An unbounded array of column records counted from 1. Reading an element
// that does not exist raises the runtime's array-bounds error (a
// RuntimeError), never undefined behaviour; store() creates elements up to
// the index it writes.
class ColumnArray
{
public:
    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    // Element i (1-based); RuntimeError ArrayBoundsExceeded when i is not
    // between 1 and size().
    stru_column &operator[](int i);
    const stru_column &operator[](int i) const;
    // Element i, created (with the records before it) when it does not exist.
    stru_column &store(int i);

private:
    QList<stru_column> m_items;
};

} // namespace dataentry
