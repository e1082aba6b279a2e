/*
 * Keeps a DataWindow-style table in memory: a definition loaded by name, a property store for its
 * columns and controls, and rows held in primary, filtered and deleted buffers of a RowSet. The
 * RowSet can be shared by several DataStore objects through shareData. Every row change goes
 * through forEachUser, so each sharing store adjusts its own current row and emits its own
 * signals. Expressions for find, filter, sort, validate and describe read one row at a time
 * through RowContext. ColumnInfo is a read-only view that turns a column's string properties into
 * typed answers.
 */
#include "platform/datawindow/datastore.h"

#include "platform/core/collation.h"
#include "platform/core/runtime.h"
#include "platform/datawindow/format.h"
#include "platform/datawindow/rowset.h"

#include <QMutex>
#include <QRegularExpression>
#include <algorithm>
#include <numeric>

namespace dw {

// --- ColumnInfo ------------------------------------------------------------------

QString ColumnInfo::prop(const char *name) const
{
    // Every ColumnInfo getter reads through here, asking the owning store for the attribute on the
    // object named like the column.
    return m_store->property(m_def->name, QLatin1String(name));
}

namespace {
int toInt(const QString &v)
{
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    if (ok)
        return n;
    return int(v.trimmed().toDouble());
}
} // namespace

QString ColumnInfo::name() const
{
    return m_def->name;
}
QString ColumnInfo::dbName() const
{
    return prop("dbname");
}
ColumnType ColumnInfo::type() const
{
    return m_def->type;
}
int ColumnInfo::width() const
{
    return m_def->width;
}
bool ColumnInfo::isKey() const
{
    return isYes(prop("key"));
}
bool ColumnInfo::isUpdatable() const
{
    return isYes(prop("update"));
}
QString ColumnInfo::editStyle() const
{
    return prop("edit.style").toLower();
}
int ColumnInfo::tabSequence() const
{
    return toInt(prop("tabsequence"));
}
QString ColumnInfo::format() const
{
    return prop("format");
}
QString ColumnInfo::editFormat() const
{
    return prop("edit.format");
}
QString ColumnInfo::editMask() const
{
    return prop("editmask.mask");
}
int ColumnInfo::limit() const
{
    // The limit attribute lives under a different prefix for each edit style: ddlb and dddw have
    // their own, and every other style uses edit.limit.
    const QString style = editStyle();
    if (style == u"ddlb")
        return toInt(prop("ddlb.limit"));
    if (style == u"dddw")
        return toInt(prop("dddw.limit"));
    return toInt(prop("edit.limit"));
}
bool ColumnInfo::nilIsNull() const
{
    // Picks the prefix by edit style, the same way limit() does.
    const QString style = editStyle();
    if (style == u"ddlb")
        return isYes(prop("ddlb.nilisnull"));
    if (style == u"dddw")
        return isYes(prop("dddw.nilisnull"));
    return isYes(prop("edit.nilisnull"));
}
bool ColumnInfo::autoSelect() const
{
    return isYes(prop("edit.autoselect"));
}
bool ColumnInfo::displayOnly() const
{
    return isYes(prop("edit.displayonly"));
}
bool ColumnInfo::protect() const
{
    return isYes(prop("protect"));
}
QString ColumnInfo::validation() const
{
    return prop("validation");
}
QString ColumnInfo::validationMsg() const
{
    return prop("validationmsg");
}
QString ColumnInfo::validationMessage(const QString &text) const
{
    const QString msg = validationMsg();
    // With no validationmsg set, falls back to a fixed message that includes the rejected text.
    return msg.isEmpty() ? QStringLiteral("输入的值 '%1' 不符合要求").arg(text) : msg;
}
QList<QPair<QString, QString>> ColumnInfo::values() const
{
    QList<QPair<QString, QString>> out;
    // Code-table entries are separated by '/', and each entry is "display<TAB>data". For example,
    // "Red\tR/Blue\tB" gives (Red,R),(Blue,B). An entry with no tab uses the same text for both
    // parts, and empty entries are skipped.
    for (const QString &item : prop("values").split(u'/', Qt::SkipEmptyParts)) {
        const qsizetype tab = item.indexOf(u'\t');
        if (tab < 0)
            out.append({item, item});
        else
            out.append({item.left(tab), item.mid(tab + 1)});
    }
    return out;
}
QString ColumnInfo::checkBoxOn() const
{
    return prop("checkbox.on");
}
QString ColumnInfo::checkBoxOff() const
{
    return prop("checkbox.off");
}
QString ColumnInfo::checkBoxText() const
{
    return prop("checkbox.text");
}
QString ColumnInfo::dddwName() const
{
    return prop("dddw.name");
}
QString ColumnInfo::dddwDisplayColumn() const
{
    return prop("dddw.displaycolumn");
}
QString ColumnInfo::dddwDataColumn() const
{
    return prop("dddw.datacolumn");
}
qint64 ColumnInfo::color() const
{
    return colorValue(prop("color"), 0);
}
qint64 ColumnInfo::backgroundColor() const
{
    // Falls back to 16777215 when no background colour is set; text colour falls back to 0.
    return colorValue(prop("background.color"), 16777215);
}
QString ColumnInfo::labelName() const
{
    // The label is the control named after the column plus "_t", matched without regard to case.
    // The object's own spelling is returned, so later property calls use the exact stored name.
    // The result is empty when no such control exists.
    const QString n = m_def->name + QStringLiteral("_t");
    for (const QString &o : m_store->objectNames())
        if (o.compare(n, Qt::CaseInsensitive) == 0)
            return o;
    return QString(QLatin1String(""));
}
QString ColumnInfo::labelText() const
{
    const QString n = labelName();
    return n.isEmpty() ? QString(QLatin1String("")) : m_store->property(n, QStringLiteral("text"));
}

// --- Expression context over one row ---------------------------------------------------

namespace {

// Gives the expression engine one row to read. find, filter and sort reuse one context and call
// setRow for each row instead of building a new one. row() is the number of the row under test,
// while currentRow() is the store's current row.
class RowContext : public ExpressionContext
{
public:
    RowContext(const DataStore &ds, const Row *row, int rowNumber, QVariant editText = {})
        : m_ds(ds),
          m_row(row),
          m_rowNumber(rowNumber),
          m_edit(std::move(editText))
    {}
    int columnIndex(const QString &name) const override { return m_ds.columnIndex(name); }
    int columnCount() const override { return m_ds.columnCount(); }
    ColumnType columnType(int column) const override { return m_ds.columnType(column); }
    // Columns are 1-based. With no row, or a column past the end, the result is a null QVariant
    // instead of an error.
    QVariant value(int column) const override { return m_row ? m_row->values.value(column - 1) : QVariant(); }
    QVariant editText() const override { return m_edit; }
    int currentRow() const override { return m_ds.getRow(); }
    int rowCount() const override { return m_ds.rowCount(); }
    int row() const override { return m_rowNumber; }
    void setRow(const Row *row, int number)
    {
        m_row = row;
        m_rowNumber = number;
    }

private:
    const DataStore &m_ds;
    const Row *m_row;
    int m_rowNumber;
    QVariant m_edit;
};

// Three-way comparison used by sort. NULL is lowest, so it comes first ascending and last
// descending. Two strings compare by pinyin order, with plain QString::compare breaking ties so
// that distinct strings never compare equal. Dates and datetimes compare by value. Anything else
// compares numerically if both convert, so "10" against 9 counts as 10 > 9. Only when neither case
// applies does it fall back to string order.
int compareValues(const QVariant &a, const QVariant &b)
{
    const bool an = isNull(a), bn = isNull(b);
    if (an || bn)
        return an == bn ? 0 : an ? -1 : 1; // NULL sorts first
    const int id = a.metaType().id();
    if (id == QMetaType::QString && b.metaType().id() == QMetaType::QString) {
        const int c = pinyin::compare(a.toString(), b.toString());
        return c != 0 ? c : QString::compare(a.toString(), b.toString());
    }
    if (id == QMetaType::QDate && b.metaType().id() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : a.toDate() > b.toDate() ? 1 : 0;
    if (id == QMetaType::QDateTime && b.metaType().id() == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime() ? -1 : a.toDateTime() > b.toDateTime() ? 1 : 0;
    bool ok1 = false, ok2 = false;
    const double x = a.toDouble(&ok1), y = b.toDouble(&ok2);
    if (ok1 && ok2)
        return x < y ? -1 : x > y ? 1 : 0;
    return QString::compare(a.toString(), b.toString());
}

// Splits "a A, b D" at commas outside quotes and parentheses.
QStringList splitTopLevel(const QString &s)
{
    QStringList out;
    QString cur;
    int depth = 0;
    QChar quote;
    for (const QChar c : s) {
        // Inside a quoted run, every character is copied, commas included, until the same quote
        // character closes it.
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        // A comma splits only at depth 0, so "f(a,b) A" stays one item. The comma itself is
        // dropped.
        if (c == u',' && depth == 0) {
            out.append(cur);
            cur.clear();
            continue;
        }
        cur += c;
    }
    // A trailing blank item is dropped, but blank middle items are kept and skipped later by
    // parseSort.
    if (!cur.trimmed().isEmpty())
        out.append(cur);
    return out;
}

struct SortKey
{
    Expression expr;
    bool descending = false;
};

// Each item may end in a space and A or D, in any case; with no suffix the key is ascending. For
// example, "name D, #2" gives name descending, then column 2 ascending. One unparsable item makes
// the whole criteria fail, and keys is then left partly filled.
bool parseSort(const QString &criteria, QList<SortKey> &keys)
{
    keys.clear();
    for (QString item : splitTopLevel(criteria)) {
        item = item.trimmed();
        if (item.isEmpty())
            continue;
        SortKey k;
        static const QRegularExpression dir(QStringLiteral("\\s+([AaDd])$"));
        const auto m = dir.match(item);
        if (m.hasMatch()) {
            k.descending = m.captured(1).compare(u"d", Qt::CaseInsensitive) == 0;
            item = item.left(m.capturedStart()).trimmed();
        }
        k.expr = Expression::parse(item);
        if (!k.expr.isValid())
            return false;
        keys.append(k);
    }
    return true;
}

// Values start as null QVariants and every modified flag starts false, one per column.
Row makeRow(int columns)
{
    Row r;
    r.values.resize(columns);
    r.modified.fill(false, columns);
    return r;
}

} // namespace

// --- DataStore -----------------------------------------------------------------------------

DataStore::DataStore(QObject *parent) : QObject(parent), m_rows(std::make_shared<RowSet>())
{
    // Each store starts with its own RowSet and lists itself as a user, so forEachUser also
    // reaches the store itself.
    m_rows->users.append(this);
}

DataStore::~DataStore()
{
    // Sharing is ended first, so secondaries detach and the primary unlinks this store before it
    // disappears.
    shareDataOff();
    m_rows->users.removeAll(this);
}

namespace {

// Maps each lowercased column name to its 1-based index. If two columns share a name, the later
// one wins.
QHash<QString, int> columnIndexOf(const Definition &def)
{
    QHash<QString, int> index;
    for (int i = 0; i < def.columns.size(); ++i)
        index.insert(def.columns[i].name.toLower(), i + 1);
    return index;
}

} // namespace

int DataStore::setDataObject(const QString &name)
{
    // The definition is loaded on every call, even when the property store and index come from the
    // cache.
    const Definition def = Definition::load(name);
    // An invalid name still clears the store through setDefinition, leaving no data object, and
    // returns -1.
    if (!def.isValid()) {
        setDefinition(Definition());
        return -1;
    }
    // A loaded object never changes while the program runs, so what is made
    // from it (a property per attribute of every column and control) is made
    // once and shared, each store copying it only when it modifies it. An
    // import sets fourteen objects on two stores each, project after project.
    struct Made
    {
        PropertyStore props;
        QHash<QString, int> columnIndex;
    };
    static QMutex guard;
    static QHash<QString, Made> made;
    // Cache key is the trimmed, lowercased name, so "Dw_A " and "dw_a" share one entry.
    const QString key = name.trimmed().toLower();
    std::optional<Made> m;
    {
        // Looking up and inserting each take the lock, but building happens without it. Two
        // threads may then build the same entry, and the later insert replaces the earlier one.
        QMutexLocker lock(&guard);
        const auto it = made.constFind(key);
        if (it != made.constEnd())
            m = *it;
    }
    if (!m) {
        m = Made{PropertyStore(def), columnIndexOf(def)};
        QMutexLocker lock(&guard);
        made.insert(key, *m);
    }
    return adopt(def, m->props, m->columnIndex);
}

int DataStore::setDefinition(const Definition &def)
{
    // Builds a fresh property store and index from the definition without caching. An invalid
    // definition gets an empty property store.
    return adopt(def, def.isValid() ? PropertyStore(def) : PropertyStore(), columnIndexOf(def));
}

int DataStore::adopt(const Definition &def, const PropertyStore &props, const QHash<QString, int> &columnIndex)
{
    // Sharing is ended before the buffers are cleared. Otherwise clearing would empty rows that
    // other stores still use, and those rows would no longer match the new columns.
    shareDataOff();
    m_def = def;
    ++m_definitionRevision;
    m_props = props;
    m_columnIndex = columnIndex;
    // Child stores for drop-down columns belong to the old definition and are deleted. getChild
    // builds them again on demand.
    qDeleteAll(m_children);
    m_children.clear();
    m_filter.clear();
    m_sort.clear();
    m_rows->primary.clear();
    m_rows->filtered.clear();
    m_rows->deleted.clear();
    // The current row is set straight to 0 with no currentRowChanged; listeners learn of it
    // through rowsReset.
    m_currentRow = 0;
    emit rowsReset();
    return def.isValid() ? 1 : -1;
}

QString DataStore::dataObject() const
{
    return m_def.name;
}
const Definition &DataStore::definition() const
{
    return m_def;
}
bool DataStore::hasDataObject() const
{
    return m_def.isValid();
}
int DataStore::columnCount() const
{
    return int(m_def.columns.size());
}

int DataStore::columnIndex(const QString &name) const
{
    const QString n = name.trimmed();
    // "#n" addresses a column by position and gives 0 when n is out of range or not a number. Any
    // other name is matched without regard to case, and an unknown name also gives 0.
    if (n.startsWith(u'#')) {
        bool ok = false;
        const int i = n.mid(1).toInt(&ok);
        return ok && i >= 1 && i <= columnCount() ? i : 0;
    }
    return m_columnIndex.value(n.toLower(), 0);
}

QString DataStore::columnName(int column) const
{
    return column >= 1 && column <= columnCount() ? m_def.columns[column - 1].name : QString();
}

ColumnType DataStore::columnType(int column) const
{
    // An out-of-range column reports String instead of throwing, unlike column().
    return column >= 1 && column <= columnCount() ? m_def.columns[column - 1].type : ColumnType::String;
}

ColumnInfo DataStore::column(int column) const
{
    // The returned ColumnInfo points into this store's property store and definition, so it is
    // valid only while the store keeps the same data object.
    if (column < 1 || column > columnCount())
        throw RuntimeError(RuntimeErrorCode::InvalidDataWindowRowColumn,
                           QStringLiteral("Invalid DataWindow row/column specified"), m_def.name);
    return ColumnInfo(&m_props, &m_def.columns[column - 1]);
}

// --- Describe / Modify -------------------------------------------------------------------------

QString DataStore::describe(const QString &paths) const
{
    static const QRegularExpression evalRe(
        QStringLiteral("^\\s*evaluate\\s*\\(\\s*(['\"])(.*)\\1\\s*,\\s*(\\d+)\\s*\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The evaluate('expr', row) form is handled before the data-object check, so it works even
    // with no object. A failed evaluation gives "!". Booleans are formatted as strings, and any
    // type other than string, date or bool is formatted as a number.
    if (const auto m = evalRe.match(paths); m.hasMatch()) {
        bool ok = false;
        const QVariant v = evaluate(m.captured(2), m.captured(3).toInt(), &ok);
        if (!ok)
            return QStringLiteral("!");
        return format::plainText(v, v.metaType().id() == QMetaType::QString ? ColumnType::String
                                    : v.metaType().id() == QMetaType::QDate ? ColumnType::Date
                                    : v.metaType().id() == QMetaType::Bool  ? ColumnType::String
                                                                            : ColumnType::Number);
    }
    if (!hasDataObject())
        return QStringLiteral("!");
    // Compiled once: a describe runs at every layout and paint of a control.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList answers;
    // Other requests are whitespace-separated paths. Each one is described by the property store,
    // and the answers are joined by newlines in the same order. For example, "a.x b.y" gives two
    // lines.
    for (const QString &p : paths.split(blanks, Qt::SkipEmptyParts))
        answers.append(m_props.describe(p));
    return answers.join(u'\n');
}

QString DataStore::modify(const QString &assignment)
{
    if (!hasDataObject())
        return QStringLiteral("No DataWindow object");
    QString object, property;
    // An empty result means the assignment succeeded; only then does m_props fill object and
    // property for the signal.
    const QString result = m_props.modify(assignment, &object, &property);
    if (result.isEmpty())
        emit propertyChanged(object, property);
    return result;
}

QString DataStore::property(const QString &object, const QString &property) const
{
    return m_props.property(object, property);
}

bool DataStore::setProperty(const QString &object, const QString &property, const QString &value)
{
    if (!hasDataObject() || !m_props.setProperty(object, property, value))
        return false;
    // The signal carries the property name trimmed and lowercased, whatever case the caller used.
    emit propertyChanged(object, property.trimmed().toLower());
    return true;
}

QString DataStore::select() const
{
    return m_props.property(QStringLiteral("datawindow"), QStringLiteral("table.select"));
}

bool DataStore::setSelect(const QString &select)
{
    return setProperty(QStringLiteral("DataWindow"), QStringLiteral("table.select"), select);
}

QString DataStore::updateTable() const
{
    return m_props.property(QStringLiteral("datawindow"), QStringLiteral("table.updatetable"));
}

bool DataStore::setUpdateTable(const QString &table)
{
    return setProperty(QStringLiteral("DataWindow"), QStringLiteral("table.updatetable"), table);
}

void DataStore::setAcceptTextHook(std::function<int()> hook)
{
    m_acceptText = std::move(hook);
}

// --- Rows ----------------------------------------------------------------------------------------

int DataStore::rowCount() const
{
    return int(m_rows->primary.size());
}
int DataStore::deletedCount() const
{
    return int(m_rows->deleted.size());
}
int DataStore::filteredCount() const
{
    return int(m_rows->filtered.size());
}

int DataStore::modifiedCount() const
{
    int n = 0;
    // Counts modified rows in the primary and filtered buffers only. Deleted rows are not counted.
    for (const QList<Row> *b : {&m_rows->primary, &m_rows->filtered})
        for (const Row &r : *b)
            if (r.status == RowStatus::DataModified || r.status == RowStatus::NewModified)
                ++n;
    return n;
}

void DataStore::forEachUser(const std::function<void(DataStore *)> &f)
{
    // Works on a copy of the users list, because f may change it (for example through sharing
    // calls). Stores already destroyed show up as null QPointers and are skipped.
    const auto users = m_rows->users;
    for (const QPointer<DataStore> &u : users)
        if (u)
            f(u);
}

// Clamps the current row to 1..rowCount, or to 0 when there are no rows, and emits only on a
// change. For example, with 5 rows a current row of 7 becomes 5, and with 3 rows a current row of
// 0 becomes 1.
void DataStore::fixCurrentRow()
{
    const int n = rowCount();
    int r = m_currentRow;
    if (r > n)
        r = n;
    if (r < 1 && n > 0)
        r = 1;
    if (n == 0)
        r = 0;
    if (r != m_currentRow) {
        m_currentRow = r;
        emit currentRowChanged(r);
    }
}

void DataStore::settleCurrentRow(int wanted, bool gone)
{
    // Callers set m_currentRow to 0 when the current row itself was removed. A new current row is
    // then picked from wanted, clamped to the remaining rows.
    if (gone && m_currentRow == 0) {
        const int n = rowCount();
        m_currentRow = n == 0 ? 0 : qBound(1, wanted, n);
        // Told even when the number is the same: another row holds it now.
        emit currentRowChanged(m_currentRow);
        return;
    }
    fixCurrentRow();
}

int DataStore::insertRow(int row)
{
    if (!hasDataObject())
        return -1;
    const int n = rowCount();
    if (row < 0 || row > n + 1)
        return -1;
    // Row 0 and row n+1 both append; any other row inserts before that row. For example, with 3
    // rows, insertRow(0) and insertRow(4) both give row 4.
    const int at = (row == 0 || row == n + 1) ? n + 1 : row;
    Row r = makeRow(columnCount());
    for (int c = 1; c <= columnCount(); ++c) {
        // The initial attribute sets a column's starting value. "today" means the current date or
        // datetime, and only for date and datetime columns; any other text is converted to the
        // column type.
        const QString init = m_props.property(m_def.columns[c - 1].name, QStringLiteral("initial"));
        if (init.isEmpty())
            continue;
        const ColumnType t = m_def.columns[c - 1].type;
        QVariant v;
        if (init.compare(u"today", Qt::CaseInsensitive) == 0 && (t == ColumnType::Date || t == ColumnType::DateTime))
            v = t == ColumnType::Date ? QVariant(QDate::currentDate()) : QVariant(QDateTime::currentDateTime());
        else
            v = coerce(init, t);
        r.values[c - 1] = v;
    }
    r.status = RowStatus::New;
    m_rows->primary.insert(at - 1, r);
    forEachUser([&](DataStore *u) {
        // Each sharing store whose current row is at or after the insert point moves down one, so
        // it stays on the same record.
        if (u->m_currentRow >= at)
            u->m_currentRow++;
        emit u->rowsInserted(at, 1);
        u->fixCurrentRow();
    });
    return at;
}

int DataStore::deleteRow(int row)
{
    // Row 0 means the current row. With no current row this is still 0 and fails.
    if (row == 0)
        row = m_currentRow;
    if (row < 1 || row > rowCount())
        return -1;
    Row r = m_rows->primary.takeAt(row - 1);
    // Rows never saved (New or NewModified) are simply dropped. Any other row goes to the deleted
    // buffer so it can still be found there.
    if (r.status != RowStatus::New && r.status != RowStatus::NewModified)
        m_rows->deleted.append(r);
    forEachUser([&](DataStore *u) {
        const bool gone = u->m_currentRow == row;
        // For example, deleting row 3 moves a current row of 5 to 4. A current row of 3 is gone,
        // and settleCurrentRow then picks row 3 again, clamped to the new count.
        const int wanted = u->m_currentRow > row ? u->m_currentRow - 1 : u->m_currentRow;
        u->m_currentRow = gone ? 0 : wanted;
        emit u->rowsDeleted(row, 1);
        u->settleCurrentRow(wanted, gone);
    });
    return 1;
}

int DataStore::reset()
{
    // Clears the shared RowSet, so every store sharing it becomes empty, not just this one.
    m_rows->primary.clear();
    m_rows->filtered.clear();
    m_rows->deleted.clear();
    forEachUser([](DataStore *u) {
        const bool gone = u->m_currentRow > 0;
        u->m_currentRow = 0;
        emit u->rowsReset();
        u->settleCurrentRow(0, gone);
    });
    return 1;
}

int DataStore::moveOrCopy(int first, int last, Buffer from, DataStore *target, int beforeRow, Buffer to, bool move)
{
    // Only the column count of the target is checked here, not the column types.
    if (!target || !target->hasDataObject() || target->columnCount() != columnCount())
        return -1;
    QList<Row> &src = m_rows->buffer(from);
    if (first < 1 || last < first || last > src.size() || beforeRow < 1)
        return -1;
    const bool sameSet = target->m_rows == m_rows;
    QList<Row> taken;
    for (int i = first; i <= last; ++i) {
        Row r = src.at(i - 1);
        // Rows copied, or moved into another RowSet, become NewModified with null originals and
        // every column flagged modified. A move within the same shared RowSet keeps the row's
        // status.
        if (!sameSet || !move) {
            // Rows arriving in another DataStore are new there.
            r.status = RowStatus::NewModified;
            r.original = QList<QVariant>(columnCount());
            r.modified.fill(true, columnCount());
        }
        taken.append(r);
    }
    if (move) {
        // Rows are removed before they are inserted, and at is computed after the removal, so
        // indices into the same buffer refer to what is left.
        src.remove(first - 1, last - first + 1);
        // Only a change to the primary buffer moves current rows or emits signals; the filtered
        // and deleted buffers have no current row.
        if (from == Buffer::Primary) {
            forEachUser([&](DataStore *u) {
                const int current = u->m_currentRow;
                // A current row inside the moved range is gone. One after the range moves up by
                // the number of moved rows, for example 8 becomes 5 when rows 2..4 are moved.
                const bool gone = current >= first && current <= last;
                if (gone)
                    u->m_currentRow = 0;
                else if (current > last)
                    u->m_currentRow -= last - first + 1;
                emit u->rowsDeleted(first, last - first + 1);
                u->settleCurrentRow(current, gone);
            });
        }
    }
    QList<Row> &dst = target->m_rows->buffer(to);
    // A beforeRow past the end appends. For example, with 2 rows in the target buffer, beforeRow
    // 10 inserts at 3.
    const int at = qMin<int>(beforeRow, int(dst.size()) + 1);
    for (int k = 0; k < taken.size(); ++k)
        dst.insert(at - 1 + k, taken.at(k));
    if (to == Buffer::Primary) {
        target->forEachUser([&](DataStore *u) {
            if (u->m_currentRow >= at)
                u->m_currentRow += int(taken.size());
            emit u->rowsInserted(at, int(taken.size()));
            u->fixCurrentRow();
        });
    }
    return 1;
}

int DataStore::rowsCopy(int first, int last, Buffer from, DataStore *target, int beforeRow, Buffer to)
{
    return moveOrCopy(first, last, from, target, beforeRow, to, false);
}

int DataStore::rowsMove(int first, int last, Buffer from, DataStore *target, int beforeRow, Buffer to)
{
    return moveOrCopy(first, last, from, target, beforeRow, to, true);
}

const Row *DataStore::rowAt(int row, Buffer buffer) const
{
    const QList<Row> &b = m_rows->buffer(buffer);
    // Returns nullptr instead of throwing when the row is out of range; the callers decide whether
    // that is an error.
    return row >= 1 && row <= b.size() ? &b.at(row - 1) : nullptr;
}

RowStatus DataStore::getItemStatus(int row, int column, Buffer buffer) const
{
    const Row *r = rowAt(row, buffer);
    if (!r || column < 0 || column > columnCount())
        throw RuntimeError(RuntimeErrorCode::InvalidDataWindowRowColumn,
                           QStringLiteral("Invalid DataWindow row/column specified"), m_def.name);
    // Column 0 asks for the row's status. Any other column reports only DataModified or
    // NotModified from its own flag.
    if (column == 0)
        return r->status;
    return r->modified.at(column - 1) ? RowStatus::DataModified : RowStatus::NotModified;
}

RowStatus DataStore::getRowStatus(int row, Buffer buffer) const
{
    return getItemStatus(row, 0, buffer);
}

int DataStore::getRow() const
{
    return m_currentRow;
}

int DataStore::setRow(int row)
{
    if (row < 1 || row > rowCount())
        return -1;
    if (row != m_currentRow) {
        m_currentRow = row;
        emit currentRowChanged(row);
    }
    return 1;
}

// --- Items -----------------------------------------------------------------------------------------

QVariant DataStore::getItem(int row, int column, Buffer buffer, bool original) const
{
    const Row *r = rowAt(row, buffer);
    if (!r || column < 1 || column > columnCount())
        throw RuntimeError(RuntimeErrorCode::InvalidDataWindowRowColumn,
                           QStringLiteral("Invalid DataWindow row/column specified"), m_def.name);
    // Asking for the original value of a row with no stored original gives a null QVariant.
    if (original)
        return r->original.value(column - 1);
    return r->values.at(column - 1);
}

QVariant DataStore::getItem(int row, const QString &column, Buffer buffer, bool original) const
{
    // An unknown column name maps to 0, so getItem throws the invalid row/column error.
    return getItem(row, columnIndex(column), buffer, original);
}

QString DataStore::getItemString(int row, int column, Buffer buffer, bool original) const
{
    const QVariant v = getItem(row, column, buffer, original);
    // A NULL item gives a null QString, not formatted text.
    if (isNull(v))
        return QString();
    return format::plainText(v, columnType(column));
}

QString DataStore::getItemString(int row, const QString &column, Buffer buffer, bool original) const
{
    return getItemString(row, columnIndex(column), buffer, original);
}

std::optional<double> DataStore::getItemNumber(int row, int column, Buffer buffer, bool original) const
{
    const QVariant v = getItem(row, column, buffer, original);
    if (isNull(v))
        return std::nullopt;
    bool ok = false;
    // String values are trimmed before parsing, so " 12 " gives 12. Text that does not parse gives
    // nullopt, the same as NULL.
    const double d = v.metaType().id() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

std::optional<double> DataStore::getItemNumber(int row, const QString &column, Buffer buffer, bool original) const
{
    return getItemNumber(row, columnIndex(column), buffer, original);
}

QDate DataStore::getItemDate(int row, int column, Buffer buffer, bool original) const
{
    return coerce(getItem(row, column, buffer, original), ColumnType::Date).toDate();
}

QDate DataStore::getItemDate(int row, const QString &column, Buffer buffer, bool original) const
{
    return getItemDate(row, columnIndex(column), buffer, original);
}

int DataStore::setItem(int row, int column, const QVariant &value)
{
    // Only the primary buffer can be changed. Out-of-range positions and values that cannot be
    // converted to the column type return -1 and leave the row as it was.
    if (row < 1 || row > rowCount() || column < 1 || column > columnCount())
        return -1;
    bool ok = true;
    const QVariant v = coerce(value, columnType(column), &ok);
    if (!ok)
        return -1;
    Row &r = m_rows->primary[row - 1];
    r.values[column - 1] = v;
    r.modified[column - 1] = true;
    // Status moves NotModified to DataModified and New to NewModified. A row that is already
    // modified keeps its status.
    if (r.status == RowStatus::NotModified)
        r.status = RowStatus::DataModified;
    else if (r.status == RowStatus::New)
        r.status = RowStatus::NewModified;
    forEachUser([&](DataStore *u) { emit u->itemChanged(row, column); });
    return 1;
}

int DataStore::setItem(int row, const QString &column, const QVariant &value)
{
    return setItem(row, columnIndex(column), value);
}

QString DataStore::displayText(int row, int column) const
{
    const QVariant v = getItem(row, column);
    const ColumnInfo c = this->column(column);
    const QString style = c.editStyle();
    // For ddlb and radiobuttons, the stored value is looked up by its data part in the code table,
    // and the display part is shown. For example, R shows as Red. If nothing matches, the value is
    // formatted as usual.
    if (style == u"ddlb" || style == u"radiobuttons") {
        const QString data = format::plainText(v, c.type());
        for (const auto &p : c.values())
            if (p.second == data)
                return p.first;
    }
    return format::toText(v, c.type(), c.format());
}

QString DataStore::editText(int row, int column) const
{
    const QVariant v = getItem(row, column);
    const ColumnInfo c = this->column(column);
    // The edit mask takes priority over the edit format, but only when the style is editmask and a
    // mask is set. Otherwise plain text is used.
    if (c.editStyle() == u"editmask" && !c.editMask().isEmpty())
        return format::toText(v, c.type(), c.editMask());
    if (!c.editFormat().isEmpty())
        return format::toText(v, c.type(), c.editFormat());
    return format::plainText(v, c.type());
}

QVariant DataStore::textToValue(int column, const QString &text, bool *ok) const
{
    const ColumnInfo c = this->column(column);
    QString picture;
    // Parsing uses the same picture choice as editText, so edited text converts back through the
    // picture it was shown in.
    if (c.editStyle() == u"editmask")
        picture = c.editMask();
    else if (!c.editFormat().isEmpty())
        picture = c.editFormat();
    return format::fromText(text, c.type(), picture, c.nilIsNull(), ok);
}

Validation DataStore::validate(int row, int column, const QString &text) const
{
    const ColumnInfo c = this->column(column);
    const QString rule = c.validation().trimmed();
    if (rule.isEmpty())
        return {};
    const Expression e = Expression::parse(rule);
    // The proposed text is passed as the edit text, so the rule can check it before it is stored.
    // A row outside the range gives a context with no row.
    RowContext ctx(*this, rowAt(row, Buffer::Primary), row, text);
    bool ok = false;
    const bool pass = e.test(ctx, &ok);
    // An evaluation error fails the check just like a false result.
    if (pass && ok)
        return {};
    return {false, c.validationMessage(text)};
}

// --- Find, Filter, Sort --------------------------------------------------------------------------

int DataStore::find(const QString &expression, int start, int end) const
{
    const Expression e = Expression::parse(expression);
    if (!e.isValid())
        return -1;
    // An invalid expression gives -1 even on an empty store, because it is checked first.
    const int n = rowCount();
    if (n == 0)
        return 0;
    start = qBound(1, start, n);
    end = qBound(1, end, n);
    // Both ends are clamped to 1..n. When start > end the search runs backward, so start 5 and end
    // 2 tests rows 5, 4, 3, 2. The result is the first hit, 0 when none, or -1 on an evaluation
    // error.
    const int step = start <= end ? 1 : -1;
    RowContext ctx(*this, nullptr, 0);
    for (int r = start;; r += step) {
        ctx.setRow(&m_rows->primary.at(r - 1), r);
        bool ok = true;
        const bool hit = e.test(ctx, &ok);
        if (!ok)
            return -1;
        if (hit)
            return r;
        if (r == end)
            break;
    }
    return 0;
}

int DataStore::setFilter(const QString &expression)
{
    // An empty expression is accepted and later means "no filter". The filter is only stored here;
    // filter() applies it.
    if (!expression.trimmed().isEmpty() && !Expression::parse(expression).isValid())
        return -1;
    m_filter = expression;
    return 1;
}

int DataStore::filter()
{
    QList<Row> keep, out;
    if (m_filter.trimmed().isEmpty()) {
        // With no filter, all hidden rows return and are appended after the current primary rows,
        // in their old order.
        keep = m_rows->primary + m_rows->filtered;
    } else {
        const Expression e = Expression::parse(m_filter);
        if (!e.isValid())
            return -1;
        RowContext ctx(*this, nullptr, 0);
        int number = 0;
        // Every row in both buffers is tested, and row numbers count across both, so the first
        // filtered row follows the last primary one. An error returns -1 before any buffer
        // changes.
        for (const QList<Row> *b : {&m_rows->primary, &m_rows->filtered}) {
            for (const Row &r : *b) {
                ctx.setRow(&r, ++number);
                bool ok = true;
                const bool pass = e.test(ctx, &ok);
                if (!ok)
                    return -1;
                (pass ? keep : out).append(r);
            }
        }
    }
    m_rows->primary = keep;
    m_rows->filtered = out;
    forEachUser([](DataStore *u) {
        const int current = u->m_currentRow;
        // The old current row survives if that position still exists, although another record may
        // now be there.
        const bool gone = current > u->rowCount();
        if (gone)
            u->m_currentRow = 0;
        emit u->rowsReset();
        u->settleCurrentRow(current, gone);
    });
    return 1;
}

int DataStore::setSort(const QString &criteria)
{
    QList<SortKey> keys;
    // Only checks that the criteria parse; sort() applies it.
    if (!parseSort(criteria, keys))
        return -1;
    m_sort = criteria;
    return 1;
}

QString DataStore::sortCriteria() const
{
    return m_sort;
}

int DataStore::sort()
{
    QList<SortKey> keys;
    if (!parseSort(m_sort, keys))
        return -1;
    // Empty criteria succeed and leave the order unchanged.
    if (keys.isEmpty())
        return 1;
    const int n = rowCount();
    // Evaluate the keys once per row, then sort stably on them.
    QList<QList<QVariant>> values(n);
    RowContext ctx(*this, nullptr, 0);
    for (int i = 0; i < n; ++i) {
        ctx.setRow(&m_rows->primary.at(i), i + 1);
        for (const SortKey &k : keys) {
            bool ok = true;
            values[i].append(k.expr.evaluate(ctx, &ok));
            // Stops at the first evaluation error before any reorder, so the rows stay as they
            // were.
            if (!ok)
                return -1;
        }
    }
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Compares key by key and stops at the first difference; descending keys reverse the
    // comparison. stable_sort keeps the order of rows whose keys are all equal.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int k = 0; k < keys.size(); ++k) {
            const int c = compareValues(values[a][k], values[b][k]);
            if (c != 0)
                return keys[k].descending ? c > 0 : c < 0;
        }
        return false;
    });
    QList<Row> sorted;
    sorted.reserve(n);
    for (int i : order)
        sorted.append(m_rows->primary.at(i));
    m_rows->primary = sorted;
    forEachUser([](DataStore *u) {
        emit u->rowsReset();
        u->fixCurrentRow();
    });
    return 1;
}

QVariant DataStore::evaluate(const QString &expression, int row, bool *ok) const
{
    const Expression e = Expression::parse(expression);
    RowContext ctx(*this, rowAt(row, Buffer::Primary), row);
    return e.evaluate(ctx, ok);
}

// --- ShareData ------------------------------------------------------------------------------------

int DataStore::shareData(DataStore *secondary)
{
    // Both stores need a data object, the same number of columns and the same type for every
    // column; names are not compared.
    if (!secondary || secondary == this || !hasDataObject() || !secondary->hasDataObject()
        || secondary->columnCount() != columnCount())
        return -1;
    for (int c = 1; c <= columnCount(); ++c)
        if (secondary->columnType(c) != columnType(c))
            return -1;
    // If this store is itself a secondary, the new secondary joins this store's primary, so
    // sharing stays one level deep.
    DataStore *primary = m_sharePrimary ? m_sharePrimary.data() : this;
    // The secondary first drops any sharing it had. Its own rows are then replaced by the
    // primary's RowSet, and the secondary is registered as a user so that row changes reach it.
    secondary->shareDataOff();
    secondary->m_rows->users.removeAll(secondary);
    secondary->m_rows = primary->m_rows;
    secondary->m_rows->users.append(secondary);
    secondary->m_sharePrimary = primary;
    primary->m_shareSecondaries.append(secondary);
    // The secondary's current row starts at 0, and fixCurrentRow moves it to 1 when the shared set
    // has rows.
    secondary->m_currentRow = 0;
    emit secondary->rowsReset();
    secondary->fixCurrentRow();
    return 1;
}

int DataStore::shareDataOff()
{
    // A detached store gets a new, empty RowSet. The primary keeps the rows, and a detached
    // secondary always ends up empty.
    auto detach = [](DataStore *s) {
        s->m_rows->users.removeAll(s);
        s->m_rows = std::make_shared<RowSet>();
        s->m_rows->users.append(s);
        s->m_sharePrimary = nullptr;
        const bool gone = s->m_currentRow > 0;
        s->m_currentRow = 0;
        emit s->rowsReset();
        s->settleCurrentRow(0, gone);
    };
    // A secondary detaches only itself; the primary and other secondaries keep sharing.
    if (m_sharePrimary) {
        m_sharePrimary->m_shareSecondaries.removeAll(this);
        detach(this);
        return 1;
    }
    // A store that shares nothing returns -1, which adopt and the destructor ignore.
    if (m_shareSecondaries.isEmpty())
        return -1;
    // The list is copied and cleared before detaching, and secondaries already destroyed are
    // skipped.
    const auto secondaries = m_shareSecondaries;
    m_shareSecondaries.clear();
    for (const QPointer<DataStore> &s : secondaries)
        if (s)
            detach(s);
    return 1;
}

bool DataStore::isSharing() const
{
    return m_sharePrimary || !m_shareSecondaries.isEmpty();
}

DataStore *DataStore::getChild(const QString &column)
{
    const int c = columnIndex(column);
    if (c < 1)
        return nullptr;
    const ColumnInfo info = this->column(c);
    // Only a dddw column with a dddw.name has a child; any other column gives nullptr.
    if (info.editStyle() != u"dddw" || info.dddwName().isEmpty())
        return nullptr;
    const QString key = m_def.columns[c - 1].name.toLower();
    // Children are cached by lowercased column name. The same store is returned until the data
    // object changes, and adopt then deletes it.
    if (DataStore *child = m_children.value(key))
        return child;
    // The child is a QObject child of this store. If its object fails to load it is deleted at
    // once and nothing is cached, so a later call tries again.
    auto *child = new DataStore(this);
    if (child->setDataObject(info.dddwName()) != 1) {
        delete child;
        return nullptr;
    }
    m_children.insert(key, child);
    return child;
}

} // namespace dw
