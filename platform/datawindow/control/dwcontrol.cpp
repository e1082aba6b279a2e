#include "platform/datawindow/control/dwcontrol.h"

#include "platform/core/logging.h"
#include "platform/core/runtime.h"
#include "platform/core/units.h"
#include "platform/core/globals.h"
#include "platform/datawindow/control/dwcelleditor.h"
#include "platform/datawindow/control/dwkeys.h"
#include "platform/datawindow/expression.h"
#include "platform/ui/messages.h"

#include <QApplication>
#include <climits>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWheelEvent>

namespace dw {

// One drawn object of a band: a column, a text, a computed field, a line or a
// rectangle, at its place in pixels from the band's top left corner.
struct DataWindow::Item
{
    QString name;
    QString type;        // column, text, compute, line, rectangle, ...
    int column = 0;      // for columns
    QRect rect;
    QLine line;          // for lines
};

struct DataWindow::Layout
{
    QList<Item> header;
    QList<Item> detail;
    int headerHeight = 0;
    int detailHeight = 1;
    int width = 0;
    bool grid = false;
};

struct DataWindow::Private
{
    DataStore *store = nullptr;
    Layout layout;
    bool layoutValid = false;
    int column = 0;                       // current column, 0 when none
    QPointer<CellEditor> editor;
    int editorRow = 0;
    int editorColumn = 0;
    QList<QPair<QPointer<QWidget>, QString>> overlays;
    bool constructed = false;
    bool constructing = false;
    bool inAccept = false;
    bool rebuilding = false;
    bool hasFocus = false;
    bool movingRow = false;               // moveTo raises the row and item events itself
};

namespace {

// A property that may carry a per-row expression after "~t" ("0~tif(...)").
QString rowProperty(const DataStore *store, const QString &object, const char *property, int row)
{
    const QString raw = store->property(object, QLatin1String(property));
    const int t = raw.indexOf(QLatin1String("~t"));
    if (t < 0 || row <= 0)
        return t < 0 ? raw : raw.left(t).trimmed().remove(QLatin1Char('"'));
    bool ok = false;
    const QVariant v = store->evaluate(raw.mid(t + 2), row, &ok);
    if (!ok)
        return raw.left(t).trimmed().remove(QLatin1Char('"'));
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

int leadingInt(const QString &s, int fallback)
{
    const QString t = s.trimmed();
    int i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        ++i;
    while (i < t.size() && t.at(i).isDigit())
        ++i;
    bool ok = false;
    const int v = t.left(i).toInt(&ok);
    return ok ? v : fallback;
}

bool contains(const QWidget *self, const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (p == self)
            return true;
    return false;
}

} // namespace

DataWindow::DataWindow(QWidget *parent) : QAbstractScrollArea(parent), d(new Private)
{
    d->store = new DataStore(this);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setFocusProxy(this);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->installEventFilter(this);
    horizontalScrollBar()->setSingleStep(16);
    verticalScrollBar()->setSingleStep(16);
    connectStore();
    connect(qApp, &QApplication::focusChanged, this, &DataWindow::onFocusChanged);
    // The constructor event: after the descendant's own construction, unless a
    // first use comes sooner.
    QTimer::singleShot(0, this, [this] { ensureConstructed(); });
}

DataWindow::~DataWindow()
{
    disconnect(qApp, &QApplication::focusChanged, this, &DataWindow::onFocusChanged);
    // The store goes first, while the control is whole: ending a ShareData
    // sends notifications, and none may reach a half-destroyed control.
    d->store->disconnect(this);
    d->store->setAcceptTextHook({});
    delete d->store;
    d->store = nullptr;
}

void DataWindow::connectStore()
{
    DataStore *s = d->store;
    connect(s, &DataStore::retrieveStart, this, [this](RetrieveStartEvent &e) {
        e.result = int(fire([this] { return retrievestart(); }));
    });
    connect(s, &DataStore::retrieveEnd, this, [this](int n) {
        fire([this, n] { return retrieveend(n); });
    });
    connect(s, &DataStore::updateStart, this, [this](UpdateStartEvent &e) {
        e.result = int(fire([this] { return updatestart(); }));
    });
    connect(s, &DataStore::updateEnd, this, [this](int i, int u, int del) {
        fire([=, this] { return updateend(i, u, del); });
    });
    connect(s, &DataStore::dbError, this, [this](DbErrorEvent &e) {
        e.result = int(fire([&, this] { return dberror(e.code, e.text, e.sql, e.buffer, e.row); }));
    });
    auto rowsChanged = [this] {
        updateScrollBars();
        if (d->editor && (d->editorRow != getRow() || d->editorRow > rowCount()))
            rebuildEditor();
        else if (!d->editor && getRow() > 0)
            rebuildEditor();
        placeEditorAndOverlays();
        viewport()->update();
    };
    connect(s, &DataStore::rowsInserted, this, rowsChanged);
    connect(s, &DataStore::rowsDeleted, this, rowsChanged);
    // A reset may come with a new definition (DataObject, ShareData): the
    // layout is read again.
    connect(s, &DataStore::rowsReset, this, [this] { invalidateLayout(); });
    connect(s, &DataStore::itemChanged, this, [this](int row, int column) {
        if (!d->inAccept && d->editor && row == d->editorRow && column == d->editorColumn)
            loadEditorText();
        viewport()->update();
    });
    connect(s, &DataStore::currentRowChanged, this, &DataWindow::onCurrentRowChanged);
    connect(s, &DataStore::propertyChanged, this, [this](const QString &, const QString &) {
        invalidateLayout();
    });
    s->setAcceptTextHook([this] { return acceptText(); });
}

void DataWindow::ensureConstructed()
{
    if (d->constructed || d->constructing)
        return;
    d->constructing = true;
    fire([this] {
        constructor();
        return 0L;
    });
    d->constructing = false;
    d->constructed = true;
}

long DataWindow::fire(const std::function<long()> &f)
{
    long result = 0;
    if (!runtime::guarded([&] { result = f(); }))
        return 0;
    return result;
}

// --- The DataWindow object and the store --------------------------------------------

int DataWindow::setDataObject(const QString &name)
{
    ensureConstructed();
    const int r = d->store->setDataObject(name);
    d->column = 0;
    invalidateLayout();
    return r;
}

QString DataWindow::dataObject() const { return d->store->dataObject(); }

DataStore *DataWindow::dataStore()
{
    ensureConstructed();
    return d->store;
}

const DataStore *DataWindow::dataStore() const { return d->store; }

QString DataWindow::describe(const QString &paths) const { return d->store->describe(paths); }

QString DataWindow::modify(const QString &assignment)
{
    ensureConstructed();
    return d->store->modify(assignment);
}

int DataWindow::setTransObject(Transaction *trans) { return dataStore()->setTransObject(trans); }
int DataWindow::retrieve(const QVariantList &arguments) { return dataStore()->retrieve(arguments); }
int DataWindow::update(bool accept, bool resetFlags) { return dataStore()->update(accept, resetFlags); }
int DataWindow::resetUpdate() { return dataStore()->resetUpdate(); }
int DataWindow::reset() { return dataStore()->reset(); }
int DataWindow::insertRow(int row) { return dataStore()->insertRow(row); }
int DataWindow::deleteRow(int row) { return dataStore()->deleteRow(row); }
int DataWindow::rowCount() const { return d->store->rowCount(); }
int DataWindow::deletedCount() const { return d->store->deletedCount(); }
int DataWindow::modifiedCount() const { return d->store->modifiedCount(); }
QVariant DataWindow::getItem(int row, int column) const { return d->store->getItem(row, column); }
QVariant DataWindow::getItem(int row, const QString &column) const { return d->store->getItem(row, column); }
QString DataWindow::getItemString(int row, int column) const { return d->store->getItemString(row, column); }
QString DataWindow::getItemString(int row, const QString &column) const { return d->store->getItemString(row, column); }
std::optional<double> DataWindow::getItemNumber(int row, int column) const { return d->store->getItemNumber(row, column); }
std::optional<double> DataWindow::getItemNumber(int row, const QString &column) const { return d->store->getItemNumber(row, column); }
QDate DataWindow::getItemDate(int row, int column) const { return d->store->getItemDate(row, column); }
QDate DataWindow::getItemDate(int row, const QString &column) const { return d->store->getItemDate(row, column); }
QDateTime DataWindow::getItemDateTime(int row, int column) const { return d->store->getItemDateTime(row, column); }
QDateTime DataWindow::getItemDateTime(int row, const QString &column) const { return d->store->getItemDateTime(row, column); }
int DataWindow::setItem(int row, int column, const QVariant &value) { return dataStore()->setItem(row, column, value); }
int DataWindow::setItem(int row, const QString &column, const QVariant &value) { return dataStore()->setItem(row, column, value); }
int DataWindow::find(const QString &expression, int start, int end) const { return d->store->find(expression, start, end); }
int DataWindow::setFilter(const QString &expression) { return dataStore()->setFilter(expression); }
int DataWindow::filter() { return dataStore()->filter(); }
int DataWindow::setSort(const QString &criteria) { return dataStore()->setSort(criteria); }
int DataWindow::sort() { return dataStore()->sort(); }
DataStore *DataWindow::getChild(const QString &column) { return dataStore()->getChild(column); }
int DataWindow::shareData(DataStore *secondary) { return dataStore()->shareData(secondary); }
int DataWindow::shareData(DataWindow *secondary)
{
    return secondary ? dataStore()->shareData(secondary->dataStore()) : -1;
}
int DataWindow::shareDataOff() { return dataStore()->shareDataOff(); }

// --- Layout ---------------------------------------------------------------------------------

void DataWindow::invalidateLayout()
{
    d->layoutValid = false;
    updateScrollBars();
    rebuildEditor();
    viewport()->update();
}

const DataWindow::Layout &DataWindow::layout() const
{
    if (d->layoutValid)
        return d->layout;
    Layout l;
    const DataStore *s = d->store;
    l.grid = s->definition().presentation == Presentation::Grid;
    const QStringList names = s->describe(QStringLiteral("datawindow.objects"))
                                  .split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    int headerBottom = 0, detailBottom = 0;
    for (const QString &name : names) {
        Item it;
        it.name = name;
        it.type = s->describe(name + QStringLiteral(".type")).trimmed().toLower();
        if (it.type == QLatin1String("column"))
            it.column = s->columnIndex(name);
        auto unitsX = [&](const char *p) { return units::xToPixels(leadingInt(s->property(name, QLatin1String(p)), 0)); };
        auto unitsY = [&](const char *p) { return units::yToPixels(leadingInt(s->property(name, QLatin1String(p)), 0)); };
        if (it.type == QLatin1String("line")) {
            it.line = QLine(unitsX("x1"), unitsY("y1"), unitsX("x2"), unitsY("y2"));
            it.rect = QRect(it.line.p1(), it.line.p2()).normalized().adjusted(0, 0, 1, 1);
        } else {
            it.rect = QRect(unitsX("x"), unitsY("y"), unitsX("width"), unitsY("height"));
        }
        QString band = s->property(name, QStringLiteral("band")).trimmed().toLower();
        if (band.isEmpty())
            band = QStringLiteral("detail");
        l.width = qMax(l.width, it.rect.right() + 1);
        if (band == QLatin1String("header")) {
            headerBottom = qMax(headerBottom, it.rect.bottom() + 1);
            l.header.append(it);
        } else if (band == QLatin1String("detail")) {
            detailBottom = qMax(detailBottom, it.rect.bottom() + 1);
            l.detail.append(it);
        }
    }
    const auto bandHeight = [&](const char *path, int fallback) {
        const QString v = s->describe(QLatin1String(path));
        const int u = leadingInt(v, -1);
        return u >= 0 && v != QLatin1String("!") && v != QLatin1String("?") ? units::yToPixels(u) : fallback;
    };
    l.headerHeight = bandHeight("datawindow.header.height", headerBottom > 0 ? headerBottom + 2 : 0);
    l.detailHeight = qMax(1, bandHeight("datawindow.detail.height", detailBottom + 2));
    l.width += 2;
    d->layout = l;
    d->layoutValid = true;
    // A column out of the tab order cannot stay current (a Modify may have
    // taken it out): the first column in tab order is, or none (0).
    if (d->column <= 0 || d->column > s->columnCount() || s->column(d->column).tabSequence() <= 0)
        d->column = firstFocusableColumn();
    return d->layout;
}

void DataWindow::updateScrollBars()
{
    const Layout &l = layout();
    const int total = l.headerHeight + rowCount() * l.detailHeight;
    const QSize vp = viewport()->size();
    verticalScrollBar()->setRange(0, qMax(0, total - vp.height()));
    verticalScrollBar()->setPageStep(qMax(1, vp.height() - l.headerHeight));
    verticalScrollBar()->setSingleStep(l.grid ? l.detailHeight : 16);
    horizontalScrollBar()->setRange(0, qMax(0, l.width - vp.width()));
    horizontalScrollBar()->setPageStep(vp.width());
}

int DataWindow::rowTop(int row) const
{
    const Layout &l = layout();
    return l.headerHeight + (row - 1) * l.detailHeight - verticalScrollBar()->value();
}

int DataWindow::rowAt(int y) const
{
    const Layout &l = layout();
    if (y < l.headerHeight)
        return 0;
    const int row = (y - l.headerHeight + verticalScrollBar()->value()) / l.detailHeight + 1;
    return row >= 1 && row <= rowCount() ? row : 0;
}

QRect DataWindow::cellRect(int row, int column) const
{
    if (row <= 0)
        row = qMax(1, getRow());
    for (const Item &it : layout().detail)
        if (it.column == column && column > 0)
            return it.rect.translated(-horizontalScrollBar()->value(), rowTop(row));
    return {};
}

QString DataWindow::objectAt(const QPoint &pos, int *row) const
{
    const Layout &l = layout();
    const int hx = horizontalScrollBar()->value();
    if (row)
        *row = 0;
    if (pos.y() < l.headerHeight) {
        for (int i = int(l.header.size()) - 1; i >= 0; --i)
            if (l.header.at(i).rect.translated(-hx, 0).contains(pos))
                return l.header.at(i).name;
        return {};
    }
    const int r = rowAt(pos.y());
    if (r <= 0)
        return {};
    if (row)
        *row = r;
    const QPoint inBand(pos.x() + hx, pos.y() - rowTop(r) + 0);
    // Columns lie above texts where they overlap.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = int(l.detail.size()) - 1; i >= 0; --i) {
            const Item &it = l.detail.at(i);
            if ((pass == 0) != (it.column > 0))
                continue;
            if (it.rect.contains(inBand)
                && leadingInt(rowProperty(d->store, it.name, "visible", r), 1) != 0)
                return it.name;
        }
    return {};
}

// --- Columns: tab order, focus, editing ------------------------------------------------

bool DataWindow::isFocusable(int column, int row) const
{
    if (column < 1 || column > d->store->columnCount())
        return false;
    const ColumnInfo ci = d->store->column(column);
    if (ci.tabSequence() <= 0)
        return false;
    const QString name = ci.name();
    if (leadingInt(rowProperty(d->store, name, "visible", row), 1) == 0)
        return false;
    return leadingInt(rowProperty(d->store, name, "protect", row), 0) == 0;
}

bool DataWindow::isEditable(int column, int row) const
{
    return isFocusable(column, row) && !d->store->column(column).displayOnly();
}

int DataWindow::firstFocusableColumn() const
{
    int best = 0, bestSeq = 0;
    for (int c = 1; c <= d->store->columnCount(); ++c) {
        const int seq = d->store->column(c).tabSequence();
        if (isFocusable(c, getRow()) && (best == 0 || seq < bestSeq)) {
            best = c;
            bestSeq = seq;
        }
    }
    return best;
}

int DataWindow::nextColumnInTabOrder(int column, bool backward) const
{
    // Columns in tab-sequence order (ties by column number); tab sequence 0
    // and protected or hidden columns take no part.
    QList<QPair<int, int>> order;
    for (int c = 1; c <= d->store->columnCount(); ++c)
        if (isFocusable(c, getRow()))
            order.append({d->store->column(c).tabSequence(), c});
    std::sort(order.begin(), order.end());
    if (order.isEmpty())
        return 0;
    int pos = -1;
    for (int i = 0; i < order.size(); ++i)
        if (order.at(i).second == column)
            pos = i;
    if (pos < 0) {
        // From a column outside the order: the next one by tab sequence.
        const int seq = column > 0 ? d->store->column(column).tabSequence() : 0;
        for (int i = 0; i < order.size(); ++i)
            if (backward ? order.at(order.size() - 1 - i).first < seq : order.at(i).first > seq)
                return backward ? order.at(order.size() - 1 - i).second : order.at(i).second;
        return 0;
    }
    const int next = backward ? pos - 1 : pos + 1;
    return next >= 0 && next < order.size() ? order.at(next).second : 0;
}

int DataWindow::getRow() const { return d->store->getRow(); }

int DataWindow::getColumn() const
{
    layout();
    return d->column;
}

QString DataWindow::getColumnName() const
{
    const int c = getColumn();
    return c > 0 ? d->store->columnName(c) : QString();
}

int DataWindow::setRow(int row)
{
    ensureConstructed();
    if (row < 1 || row > rowCount())
        return -1;
    return moveTo(row, getColumn()) ? 1 : -1;
}

int DataWindow::setColumn(int column)
{
    ensureConstructed();
    if (!isFocusable(column, getRow()))
        return -1;
    return moveTo(getRow(), column) ? 1 : -1;
}

int DataWindow::setColumn(const QString &column)
{
    return setColumn(d->store->columnIndex(column.trimmed()));
}

bool DataWindow::moveTo(int row, int column)
{
    layout();
    const int oldRow = getRow();
    const int oldColumn = d->column;
    if (row == oldRow && column == oldColumn)
        return true;
    if (acceptText() < 0)
        return false;
    d->column = column;
    if (row != oldRow && row >= 1 && row <= rowCount()) {
        d->movingRow = true;
        d->store->setRow(row);          // rowfocuschanged through the store's signal
        d->movingRow = false;
        if (getRow() != row)
            return false;
        rebuildEditor();
        fire([this, row] { return rowfocuschanged(row); });
    } else {
        rebuildEditor();
    }
    ensureRowVisible(getRow());
    const int r = getRow();
    const QString name = getColumnName();
    fire([this, r, name] { return itemfocuschanged(r, name); });
    return true;
}

void DataWindow::onCurrentRowChanged(int row)
{
    if (d->movingRow)
        return;
    // A row change the store made (retrieve, delete, ShareData, SetRow on the
    // store): the control follows it and raises the same events.
    rebuildEditor();
    ensureRowVisible(row);
    if (row > 0) {
        fire([this, row] { return rowfocuschanged(row); });
        const QString name = getColumnName();
        fire([this, row, name] { return itemfocuschanged(row, name); });
    }
}

void DataWindow::rebuildEditor()
{
    if (d->rebuilding)
        return;
    d->rebuilding = true;
    QWidget *focus = QApplication::focusWidget();
    const bool hadFocus = focus && contains(this, focus);
    CellEditor *old = d->editor;
    d->editor = nullptr;
    d->editorRow = 0;
    d->editorColumn = 0;

    const int row = getRow();
    const int column = getColumn();
    if (row >= 1 && row <= rowCount() && isFocusable(column, row)) {
        const ColumnInfo ci = d->store->column(column);
        EditorSpec spec;
        spec.style = ci.editStyle().toLower();
        spec.type = ci.type();
        if (spec.style == QLatin1String("editmask"))
            spec.editMask = ci.editMask();
        spec.limit = ci.limit();
        const QRect r = cellRect(row, column);
        spec.multiLine = spec.style == QLatin1String("edit")
                         && (isYes(d->store->property(ci.name(), QStringLiteral("edit.autovscroll")))
                             || isYes(d->store->property(ci.name(), QStringLiteral("edit.vscrollbar")))
                             || r.height() > 2 * fontMetrics().height() + 4);
        if (spec.style == QLatin1String("dddw")) {
            spec.allowEdit = isYes(d->store->property(ci.name(), QStringLiteral("dddw.allowedit")));
            if (DataStore *child = d->store->getChild(ci.name())) {
                const int dc = child->columnIndex(ci.dddwDisplayColumn());
                const int vc = child->columnIndex(ci.dddwDataColumn());
                for (int i = 1; dc > 0 && vc > 0 && i <= child->rowCount(); ++i)
                    spec.values.append({child->getItemString(i, dc), child->getItemString(i, vc)});
            }
        } else {
            spec.allowEdit = isYes(d->store->property(ci.name(), QStringLiteral("ddlb.allowedit")));
            spec.values = ci.values();
        }
        spec.checkOn = ci.checkBoxOn();
        spec.checkOff = ci.checkBoxOff();
        spec.checkText = ci.checkBoxText();
        spec.radioColumns = leadingInt(d->store->property(ci.name(), QStringLiteral("radiobuttons.columns")), 1);

        CellEditor *e = createCellEditor(spec, viewport());
        d->editor = e;
        d->editorRow = row;
        d->editorColumn = column;
        e->setReadOnly(!isEditable(column, row));
        QWidget *w = e->widget();
        w->setFont(font());
        // The column's colours, on the editor as on the painted cells.
        QPalette pal = w->palette();
        const QString bg = rowProperty(d->store, ci.name(), "background.color", row);
        if (!bg.isEmpty()) {
            pal.setColor(QPalette::Base, toColor(colorValue(bg)));
            pal.setColor(QPalette::Window, toColor(colorValue(bg)));
        }
        const QString fg = rowProperty(d->store, ci.name(), "color", row);
        if (!fg.isEmpty()) {
            pal.setColor(QPalette::Text, toColor(colorValue(fg)));
            pal.setColor(QPalette::WindowText, toColor(colorValue(fg)));
        }
        w->setPalette(pal);
        w->installEventFilter(this);
        for (QWidget *child : w->findChildren<QWidget *>())
            child->installEventFilter(this);
        connect(e, &CellEditor::committed, this, [this] { acceptText(); });
        loadEditorText();
        if (ci.autoSelect())
            e->selectText(1, int(e->text().size()));
        placeEditorAndOverlays();
        w->show();
        if (hadFocus)
            w->setFocus(Qt::OtherFocusReason);
    } else if (hadFocus) {
        setFocus(Qt::OtherFocusReason);
    }
    if (old) {
        old->widget()->removeEventFilter(this);
        old->widget()->hide();
        old->widget()->deleteLater();
    }
    for (auto &o : d->overlays)
        if (o.first)
            o.first->raise();
    viewport()->update();
    d->rebuilding = false;
}

void DataWindow::loadEditorText()
{
    if (!d->editor)
        return;
    const int row = d->editorRow, column = d->editorColumn;
    const QString style = d->store->column(column).editStyle().toLower();
    QString text;
    if (style == QLatin1String("checkbox") || style == QLatin1String("radiobuttons")
        || style == QLatin1String("ddlb") || style == QLatin1String("dddw"))
        text = d->store->getItemString(row, column);
    else
        text = d->store->editText(row, column);
    d->editor->setText(text, false);
}

void DataWindow::placeEditorAndOverlays()
{
    if (d->editor) {
        const QRect r = cellRect(d->editorRow, d->editorColumn);
        d->editor->widget()->setGeometry(editorRect(r, d->editor->widget()));
    }
    for (auto &o : d->overlays) {
        if (!o.first)
            continue;
        const int c = d->store->columnIndex(o.second);
        const QRect r = cellRect(0, c);
        if (r.isValid())
            o.first->setGeometry(r);
        o.first->raise();
    }
}

void DataWindow::setOverlay(QWidget *widget, const QString &column)
{
    if (!widget || d->store->columnIndex(column) <= 0)
        return;
    removeOverlay(widget);
    widget->setParent(viewport());
    d->overlays.append({widget, column});
    placeEditorAndOverlays();
    widget->show();
    widget->raise();
}

void DataWindow::removeOverlay(QWidget *widget)
{
    for (int i = int(d->overlays.size()) - 1; i >= 0; --i)
        if (!d->overlays.at(i).first || d->overlays.at(i).first == widget)
            d->overlays.removeAt(i);
}

QString DataWindow::getText() const
{
    if (d->editor)
        return d->editor->text();
    const int row = getRow(), column = getColumn();
    if (row >= 1 && row <= rowCount() && column > 0)
        return d->store->editText(row, column);
    return QString();
}

int DataWindow::setText(const QString &text)
{
    if (!d->editor)
        return -1;
    d->editor->setText(text, true);
    return 1;
}

int DataWindow::selectText(int start, int length)
{
    return d->editor ? d->editor->selectText(start, length) : -1;
}

int DataWindow::setFocusToControl()
{
    ensureConstructed();
    if (d->editor)
        d->editor->widget()->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
    return 1;
}

void DataWindow::showValidationMessage(const QString &message)
{
    QString title = runtime::app().DWMessageTitle;
    if (title.isNull())
        title = gs_title;
    ui::messageBox(title, message, ui::Icon::Exclamation, ui::Buttons::OK, 1);
}

int DataWindow::acceptText()
{
    if (d->inAccept || !d->editor || !d->editor->isModified())
        return 1;
    const int row = d->editorRow, column = d->editorColumn;
    if (row < 1 || row > rowCount())
        return 1;
    d->inAccept = true;
    const QString text = d->editor->text();
    const QString name = d->store->columnName(column);
    bool ok = false;
    const QVariant value = d->store->textToValue(column, text, &ok);
    QString message;
    bool refused = !ok;
    if (!ok) {
        // A text that is no value of the column's type: the same message as a
        // broken validation rule.
        message = d->store->column(column).validationMsg();
        if (message.isEmpty())
            message = QStringLiteral("输入的值 '%1' 不符合要求").arg(text);
    }
    if (ok) {
        const Validation v = d->store->validate(row, column, text);
        if (!v.ok) {
            refused = true;
            message = v.message;
        }
    }
    int result = 1;
    if (!refused) {
        const long r = fire([&] { return itemchanged(row, name, text); });
        if (r == 0) {
            d->store->setItem(row, column, value);
            if (d->editor)
                d->editor->setModified(false);
        } else if (r == 2) {
            loadEditorText();
        } else {
            refused = true;
        }
    }
    if (refused) {
        if (message.isEmpty())
            message = d->store->column(column).validationMsg();
        if (message.isEmpty())
            message = QStringLiteral("输入的值 '%1' 不符合要求").arg(text);
        const long r = fire([&] { return itemerror(row, name, text); });
        switch (r) {
        case 1:
            result = -1;
            break;
        case 2:
            if (ok) {
                d->store->setItem(row, column, value);
                if (d->editor)
                    d->editor->setModified(false);
            } else {
                result = -1;
            }
            break;
        case 3:
            loadEditorText();
            break;
        default:
            showValidationMessage(message);
            result = -1;
            break;
        }
    }
    d->inAccept = false;
    return result;
}

// --- Scrolling ----------------------------------------------------------------------

void DataWindow::ensureRowVisible(int row)
{
    if (row < 1)
        return;
    const Layout &l = layout();
    QScrollBar *v = verticalScrollBar();
    const int top = l.headerHeight + (row - 1) * l.detailHeight;   // content position
    const int visible = viewport()->height();
    if (top - v->value() < l.headerHeight)
        v->setValue(top - l.headerHeight);
    else if (top + l.detailHeight - v->value() > visible)
        v->setValue(qMin(top - l.headerHeight, top + l.detailHeight - visible));
    placeEditorAndOverlays();
}

int DataWindow::firstRowOnPage() const
{
    const Layout &l = layout();
    return rowCount() > 0 ? verticalScrollBar()->value() / l.detailHeight + 1 : 0;
}

int DataWindow::scrollToRow(int row)
{
    ensureConstructed();
    if (rowCount() == 0)
        return -1;
    row = qBound(1, row, rowCount());
    if (!moveTo(row, getColumn()))
        return -1;
    ensureRowVisible(row);
    return firstRowOnPage();
}

int DataWindow::scrollNextRow()
{
    if (getRow() >= rowCount())
        return firstRowOnPage();
    return scrollToRow(getRow() + 1);
}

int DataWindow::scrollPriorRow()
{
    if (getRow() <= 1)
        return firstRowOnPage();
    return scrollToRow(getRow() - 1);
}

void DataWindow::scrollContentsBy(int, int)
{
    placeEditorAndOverlays();
    viewport()->update();
}

void DataWindow::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
    placeEditorAndOverlays();
}

void DataWindow::showEvent(QShowEvent *e)
{
    ensureConstructed();
    QAbstractScrollArea::showEvent(e);
    updateScrollBars();
    if (!d->editor)
        rebuildEditor();
    placeEditorAndOverlays();
}

// --- Painting ---------------------------------------------------------------------------

QString DataWindow::displayText(int row, int column) const
{
    const ColumnInfo ci = d->store->column(column);
    if (ci.editStyle() == QLatin1String("dddw")) {
        // The display value of the child's row that holds the code.
        const QString v = d->store->getItemString(row, column);
        if (DataStore *child = const_cast<DataStore *>(d->store)->getChild(ci.name())) {
            const int dc = child->columnIndex(ci.dddwDisplayColumn());
            const int vc = child->columnIndex(ci.dddwDataColumn());
            for (int i = 1; dc > 0 && vc > 0 && i <= child->rowCount(); ++i)
                if (child->getItemString(i, vc) == v)
                    return child->getItemString(i, dc);
        }
        return v;
    }
    return d->store->displayText(row, column);
}

void DataWindow::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const Layout &l = layout();
    const DataStore *s = d->store;
    const QString dwColor = s->property(QStringLiteral("datawindow"), QStringLiteral("color"));
    p.fillRect(viewport()->rect(), dwColor.isEmpty() ? palette().color(QPalette::Base)
                                                     : toColor(colorValue(dwColor)));
    const int hx = horizontalScrollBar()->value();
    const QColor gridColor(192, 192, 192);

    auto paintItem = [&](const Item &it, const QPoint &origin, int row) {
        if (leadingInt(rowProperty(s, it.name, "visible", row), 1) == 0)
            return;
        const QRect r = it.rect.translated(origin);
        if (it.type == QLatin1String("line")) {
            const QString pen = rowProperty(s, it.name, "pen.color", row);
            p.setPen(pen.isEmpty() ? QColor(Qt::black) : toColor(colorValue(pen)));
            p.drawLine(it.line.translated(origin));
            return;
        }
        const QString bg = rowProperty(s, it.name, "background.color", row);
        if (!bg.isEmpty())
            p.fillRect(r, toColor(colorValue(bg)));
        if (it.type == QLatin1String("rectangle")) {
            p.setPen(QColor(Qt::black));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            return;
        }
        const QString fg = rowProperty(s, it.name, "color", row);
        p.setPen(fg.isEmpty() ? palette().color(QPalette::Text) : toColor(colorValue(fg)));
        QString text;
        Qt::Alignment align = Qt::AlignVCenter;
        if (it.type == QLatin1String("column")) {
            if (row < 1 || it.column <= 0)
                return;
            if (d->editor && row == d->editorRow && it.column == d->editorColumn)
                return;   // the editor lies over it
            const ColumnInfo ci = s->column(it.column);
            const QString editStyle = ci.editStyle().toLower();
            if (editStyle == QLatin1String("checkbox")) {
                QStyleOptionButton opt;
                opt.rect = QRect(r.left() + 2, r.top(), 16, r.height());
                opt.state = QStyle::State_Enabled
                            | (s->getItemString(row, it.column) == ci.checkBoxOn() ? QStyle::State_On
                                                                                  : QStyle::State_Off);
                opt.palette = palette();
                style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, this);
                p.drawText(r.adjusted(22, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, ci.checkBoxText());
                return;
            }
            text = displayText(row, it.column);
            const bool number = ci.type() == ColumnType::Long || ci.type() == ColumnType::Number
                                || ci.type() == ColumnType::Decimal;
            align |= number ? Qt::AlignRight : Qt::AlignLeft;
        } else if (it.type == QLatin1String("text")) {
            text = s->property(it.name, QStringLiteral("text"));
            align |= l.grid && r.top() < l.headerHeight ? Qt::AlignHCenter : Qt::AlignLeft;
        } else if (it.type == QLatin1String("compute")) {
            if (row < 1)
                return;
            text = s->evaluate(s->property(it.name, QStringLiteral("expression")), row).toString();
            align |= Qt::AlignLeft;
        } else {
            return;
        }
        const QString a = s->property(it.name, QStringLiteral("alignment")).trimmed();
        if (a == QLatin1String("0"))
            align = Qt::AlignVCenter | Qt::AlignLeft;
        else if (a == QLatin1String("1"))
            align = Qt::AlignVCenter | Qt::AlignRight;
        else if (a == QLatin1String("2"))
            align = Qt::AlignVCenter | Qt::AlignHCenter;
        const QRect tr = r.adjusted(2, 0, -2, 0);
        if (r.height() > 2 * p.fontMetrics().height())
            p.drawText(tr, (align & ~Qt::AlignVCenter) | Qt::AlignTop | Qt::TextWordWrap, text);
        else
        {
            // One line, clipped to the cell as the runtime draws it. Drawing at
            // a point shapes the text once; a rectangle layout would shape it
            // again to place it.
            const QFontMetrics fm = p.fontMetrics();
            int x = tr.left();
            if (align & (Qt::AlignRight | Qt::AlignHCenter)) {
                const int w = fm.horizontalAdvance(text);
                x = (align & Qt::AlignRight) ? tr.right() + 1 - w : tr.left() + (tr.width() - w) / 2;
            }
            const int y = tr.top() + (tr.height() - fm.height()) / 2 + fm.ascent();
            p.save();
            p.setClipRect(tr, Qt::IntersectClip);
            p.drawText(QPoint(x, y), text);
            p.restore();
        }
    };

    // Detail band, once per row.
    const int n = rowCount();
    const int first = qMax(1, (verticalScrollBar()->value()) / l.detailHeight + 1);
    p.save();
    p.setClipRect(QRect(0, l.headerHeight, viewport()->width(), viewport()->height() - l.headerHeight));
    for (int row = first; row <= n; ++row) {
        const int top = rowTop(row);
        if (top >= viewport()->height())
            break;
        const QPoint origin(-hx, top);
        for (const Item &it : l.detail)
            paintItem(it, origin, row);
        if (l.grid) {
            p.setPen(gridColor);
            p.drawLine(-hx, top + l.detailHeight - 1, l.width - hx, top + l.detailHeight - 1);
            for (const Item &it : l.detail)
                if (it.column > 0)
                    p.drawLine(it.rect.right() - hx + 1, top, it.rect.right() - hx + 1, top + l.detailHeight - 1);
        }
    }
    p.restore();

    // Header band, fixed above the rows.
    if (l.headerHeight > 0) {
        const QRect band(0, 0, viewport()->width(), l.headerHeight);
        if (l.grid)
            p.fillRect(band, palette().color(QPalette::Button));
        for (const Item &it : l.header)
            paintItem(it, QPoint(-hx, 0), 0);
        if (l.grid) {
            p.setPen(gridColor);
            p.drawLine(0, l.headerHeight - 1, l.width - hx, l.headerHeight - 1);
            for (const Item &it : l.detail)
                if (it.column > 0)
                    p.drawLine(it.rect.right() - hx + 1, 0, it.rect.right() - hx + 1, l.headerHeight - 1);
        }
    }
}

// --- Input: keys, mouse, wheel, focus --------------------------------------------------------

void DataWindow::handleKey(QKeyEvent *e, bool fromEditor, bool *consumed)
{
    *consumed = false;
    const int key = dwkeys::keyCode(e);
    if (key == 0 || key == dwkeys::Shift || key == dwkeys::Control || key == dwkeys::Alt)
        return;
    const int flags = dwkeys::keyFlags(e->modifiers());
    const int row = getRow(), column = getColumn();
    QWidget *focus = QApplication::focusWidget();
    const long r = fire([&] { return keydown(key, flags); });
    if (r != 0 || getRow() != row || getColumn() != column || QApplication::focusWidget() != focus) {
        *consumed = true;
        return;
    }

    // The control's own handling.
    const int n = rowCount();
    const bool control = flags & dwkeys::ControlFlag;
    switch (key) {
    case dwkeys::Tab: {
        if (control)
            return;
        const bool back = flags & dwkeys::ShiftFlag;
        int nextRow = row, next = nextColumnInTabOrder(column, back);
        if (next == 0 && row >= 1) {
            // Past the last column: the first of the next row (the last of the
            // prior one); past the last row the focus leaves the control.
            if ((back && row > 1) || (!back && row < n)) {
                nextRow = back ? row - 1 : row + 1;
                int c = 0, seq = back ? -1 : INT_MAX;
                for (int i = 1; i <= d->store->columnCount(); ++i) {
                    if (!isFocusable(i, nextRow))
                        continue;
                    const int s = d->store->column(i).tabSequence();
                    if (back ? s > seq : s < seq) {
                        seq = s;
                        c = i;
                    }
                }
                next = c;
            }
        }
        *consumed = true;
        if (next > 0) {
            moveTo(nextRow, next);
        } else if (acceptText() > 0) {
            // Past the last cell the focus goes on to the window's next control.
            QWidget *w = this;
            do {
                w = back ? w->previousInFocusChain() : w->nextInFocusChain();
            } while (w && w != this
                     && (contains(this, w) || !(w->focusPolicy() & Qt::TabFocus)
                         || !w->isVisible() || !w->isEnabled()));
            if (w && w != this)
                w->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        }
        return;
    }
    case dwkeys::Enter:
        *consumed = true;
        if (row >= 1 && row < n)
            moveTo(row + 1, column);
        else
            acceptText();
        return;
    case dwkeys::Up:
    case dwkeys::Down:
        if (fromEditor && d->editor && d->editor->wantsKey(key))
            return;
        if (control)
            return;
        *consumed = true;
        if (key == dwkeys::Up && row > 1)
            moveTo(row - 1, column);
        else if (key == dwkeys::Down && row >= 1 && row < n)
            moveTo(row + 1, column);
        return;
    case dwkeys::PageUp:
    case dwkeys::PageDown: {
        *consumed = true;
        const Layout &l = layout();
        const int page = qMax(1, (viewport()->height() - l.headerHeight) / l.detailHeight);
        const int target = qBound(1, key == dwkeys::PageUp ? row - page : row + page, qMax(1, n));
        if (n > 0 && target != row)
            moveTo(target, column);
        return;
    }
    case dwkeys::Home:
    case dwkeys::End:
        if (!control || n == 0)
            return;
        *consumed = true;
        moveTo(key == dwkeys::Home ? 1 : n, column);
        return;
    default:
        return;
    }
}

void DataWindow::keyPressEvent(QKeyEvent *e)
{
    bool consumed = false;
    handleKey(e, false, &consumed);
    if (consumed)
        e->accept();
    else
        QAbstractScrollArea::keyPressEvent(e);
}

void DataWindow::handleClick(const QPoint &pos, bool dbl, bool *consumed)
{
    *consumed = false;
    int row = 0;
    const QString name = objectAt(pos, &row);
    const long r = fire([&] {
        return dbl ? doubleclicked(pos.x(), pos.y(), row, name) : clicked(pos.x(), pos.y(), row, name);
    });
    if (r == 1) {
        *consumed = true;
        return;
    }
    if (dbl || row < 1)
        return;
    const int column = d->store->columnIndex(name);
    const bool toColumn = column > 0 && isFocusable(column, row);
    if (!moveTo(row, toColumn ? column : getColumn()))
        return;
    setFocusToControl();
    // A click on a check box or radio button changes its value at once.
    if (toColumn && d->editor && d->editorColumn == column) {
        const ColumnInfo ci = d->store->column(column);
        const QString style = ci.editStyle().toLower();
        if (style == QLatin1String("checkbox") && isEditable(column, row)) {
            const QString now = d->editor->text();
            d->editor->setText(now == ci.checkBoxOn() ? ci.checkBoxOff() : ci.checkBoxOn(), true);
            acceptText();
        }
    }
    *consumed = true;
}

void DataWindow::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    bool consumed = false;
    handleClick(e->position().toPoint(), false, &consumed);
    e->accept();
}

void DataWindow::mouseDoubleClickEvent(QMouseEvent *e)
{
    bool consumed = false;
    handleClick(e->position().toPoint(), true, &consumed);
    e->accept();
}

void DataWindow::wheelEvent(QWheelEvent *e)
{
    message.Number = 522;   // the mouse-wheel message
    message.WordParm = qint64(e->angleDelta().y()) << 16;
    message.LongParm = (qint64(e->position().y()) << 16) | (qint64(e->position().x()) & 0xffff);
    const qint64 w = message.WordParm, lp = message.LongParm;
    const long r = fire([&] { return other(w, lp); });
    if (r == 1) {
        e->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(e);
}

void DataWindow::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    if (d->editor && !d->rebuilding)
        d->editor->widget()->setFocus(e->reason());
}

void DataWindow::onFocusChanged(QWidget *, QWidget *now)
{
    if (d->inAccept || d->rebuilding || !now)
        return;
    const bool nowIn = contains(this, now);
    if (!d->hasFocus && nowIn) {
        d->hasFocus = true;
        if (d->editor && d->store->column(d->editorColumn).autoSelect())
            d->editor->selectText(1, int(d->editor->text().size()));
        fire([this] { return getfocus(); });
    } else if (d->hasFocus && !nowIn) {
        d->hasFocus = false;
        acceptText();
        fire([this] { return losefocus(); });
    }
}

bool DataWindow::event(QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        // Tab and Backtab reach keyPressEvent only through here: QWidget would
        // move the focus first.
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    if (e->type() == QEvent::Polish)
        QTimer::singleShot(0, this, [this] { ensureConstructed(); });
    return QAbstractScrollArea::event(e);
}

bool DataWindow::eventFilter(QObject *watched, QEvent *e)
{
    auto *w = qobject_cast<QWidget *>(watched);
    const bool onEditor = d->editor && w && contains(d->editor->widget(), w);
    if (!onEditor)
        return QAbstractScrollArea::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::ShortcutOverride: {
        // Keys the control acts on must reach it before any shortcut.
        auto *k = static_cast<QKeyEvent *>(e);
        const int key = dwkeys::keyCode(k);
        if (key == dwkeys::Enter || key == dwkeys::Tab || key == dwkeys::Escape) {
            k->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        bool consumed = false;
        handleKey(static_cast<QKeyEvent *>(e), true, &consumed);
        return consumed;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() != Qt::LeftButton)
            break;
        const QPoint pos = viewport()->mapFromGlobal(m->globalPosition().toPoint());
        const QString name = d->store->columnName(d->editorColumn);
        const int row = d->editorRow;
        const bool dbl = e->type() == QEvent::MouseButtonDblClick;
        const long r = fire([&] {
            return dbl ? doubleclicked(pos.x(), pos.y(), row, name) : clicked(pos.x(), pos.y(), row, name);
        });
        return r == 1;
    }
    case QEvent::Wheel: {
        wheelEvent(static_cast<QWheelEvent *>(e));
        return true;
    }
    default:
        break;
    }
    return QAbstractScrollArea::eventFilter(watched, e);
}

// --- Default events: each raises its signal ----------------------------------------------

void DataWindow::constructor() { emit constructorEvent(); }

long DataWindow::getfocus()
{
    long r = 0;
    emit getfocusEvent(r);
    return r;
}

long DataWindow::losefocus()
{
    long r = 0;
    emit losefocusEvent(r);
    return r;
}

long DataWindow::itemfocuschanged(int row, const QString &dwo)
{
    long r = 0;
    emit itemfocuschangedEvent(row, dwo, r);
    return r;
}

long DataWindow::rowfocuschanged(int currentRow)
{
    long r = 0;
    emit rowfocuschangedEvent(currentRow, r);
    return r;
}

long DataWindow::itemchanged(int row, const QString &dwo, const QString &data)
{
    long r = 0;
    emit itemchangedEvent(row, dwo, data, r);
    return r;
}

long DataWindow::itemerror(int row, const QString &dwo, const QString &data)
{
    long r = 0;
    emit itemerrorEvent(row, dwo, data, r);
    return r;
}

long DataWindow::clicked(int xpos, int ypos, int row, const QString &dwo)
{
    long r = 0;
    emit clickedEvent(xpos, ypos, row, dwo, r);
    return r;
}

long DataWindow::doubleclicked(int xpos, int ypos, int row, const QString &dwo)
{
    long r = 0;
    emit doubleclickedEvent(xpos, ypos, row, dwo, r);
    return r;
}

long DataWindow::keydown(int key, int keyflags)
{
    long r = 0;
    emit keydownEvent(key, keyflags, r);
    return r;
}

long DataWindow::retrievestart()
{
    long r = 0;
    emit retrievestartEvent(r);
    return r;
}

long DataWindow::retrieveend(int rowCount)
{
    long r = 0;
    emit retrieveendEvent(rowCount, r);
    return r;
}

long DataWindow::updatestart()
{
    long r = 0;
    emit updatestartEvent(r);
    return r;
}

long DataWindow::updateend(int inserted, int updated, int deleted)
{
    long r = 0;
    emit updateendEvent(inserted, updated, deleted, r);
    return r;
}

long DataWindow::dberror(qint64 sqldbcode, const QString &sqlerrtext, const QString &sqlsyntax,
                         Buffer, int row)
{
    long r = 0;
    emit dberrorEvent(sqldbcode, sqlerrtext, sqlsyntax, row, r);
    return r;
}

long DataWindow::other(qint64 wparam, qint64 lparam)
{
    long r = 0;
    emit otherEvent(wparam, lparam, r);
    return r;
}

} // namespace dw
