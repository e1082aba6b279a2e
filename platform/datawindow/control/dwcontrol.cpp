/*
 * Builds the data-window control, ties it to the DataStore it owns, and passes the data operations
 * on to that store. Each store signal is turned into the matching event through fire, which runs
 * the handler under runtime::guarded and answers 0 when the handler fails. For event signals that
 * carry a result field, the store reads the handler's answer from that field. Calls that change
 * data go through dataStore(), which runs the constructor event first; read-only calls use the
 * store directly. Each default event emits its signal with a result of 0 for connected slots to
 * overwrite, and the small detail readers are shared with the control's other source files.
 */
#include "platform/datawindow/control/dwcontrol_p.h"

#include "platform/core/runtime.h"
#include "platform/ui/scrollbar.h"

#include <QApplication>
#include <QScrollBar>
#include <QTimer>

namespace dw {

using namespace detail;

namespace detail {

// Reads the raw property text from the store and leaves the splitting at "~t" to rowValue.
QString rowProperty(const DataStore *store, const QString &object, const char *property, int row)
{
    return rowValue(store, store->property(object, QLatin1String(property)), row);
}

namespace {
// One switch for every control in the process, on until setBandLayers turns it off.
bool g_bandLayers = true;
}

void setBandLayers(bool on)
{
    g_bandLayers = on;
}

bool bandLayers()
{
    return g_bandLayers;
}

// Without "~t" the text comes back unchanged. For row 0 or less, or when the expression fails to
// evaluate, the default before "~t" is used, trimmed and stripped of quotes: "0~tif(...)" for row
// 0 gives "0".
QString rowValue(const DataStore *store, const QString &raw, int row)
{
    const int t = raw.indexOf(QLatin1String("~t"));
    if (t < 0 || row <= 0)
        return t < 0 ? raw : raw.left(t).trimmed().remove(QLatin1Char('"'));
    bool ok = false;
    const QVariant v = store->evaluate(raw.mid(t + 2), row, &ok);
    if (!ok)
        return raw.left(t).trimmed().remove(QLatin1Char('"'));
    // A Boolean result is written as "1" or "0", the same form a literal default would have, so
    // callers compare one kind of text.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

// Examples: " -12px" gives -12, "12.5" gives 12, while "abc", a lone "+" or a digit run too long
// for int fails toInt and gives fallback.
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

// Walks the parent chain from w upward; a null w gives false, and w equal to self gives true.
bool contains(const QWidget *self, const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (p == self)
            return true;
    return false;
}

} // namespace detail

DataWindow::DataWindow(QWidget *parent) : QAbstractScrollArea(parent), d(new Private)
{
    d->store = new DataStore(this);
    // A click takes the keys only on a field (handleClick): a caption or an
    // empty place of the band leaves them in the field that had them, as in
    // any form.
    setFocusPolicy(Qt::TabFocus);
    // Focus given to the viewport lands on the control itself, so its focus handling sees one
    // widget.
    viewport()->setFocusProxy(this);
    // The paint covers every pixel of the viewport (its colour where no band's
    // layer lies): Qt need not fill it with the background first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setBackgroundRole(QPalette::Base);
    // Viewport events pass through eventFilter before the viewport handles them.
    viewport()->installEventFilter(this);
    // A page moves to the current row at every change of project: its scroll
    // bar keeps the picture of its groove.
    setVerticalScrollBar(new ui::ScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new ui::ScrollBar(Qt::Horizontal));
    horizontalScrollBar()->setSingleStep(16);
    verticalScrollBar()->setSingleStep(16);
    connectStore();
    // onFocusChanged sees every focus move in the application, including moves into and out of the
    // editor, which is a child widget.
    connect(qApp, &QApplication::focusChanged, this, &DataWindow::onFocusChanged);
    // The constructor event: after the descendant's own construction, unless a
    // first use comes sooner.
    QTimer::singleShot(0, this, [this] { ensureConstructed(); });
}

DataWindow::~DataWindow()
{
    // Disconnected first so that no focus move during teardown calls into the partly destroyed
    // control.
    disconnect(qApp, &QApplication::focusChanged, this, &DataWindow::onFocusChanged);
    // The store goes first, while the control is whole: ending a ShareData
    // sends notifications, and none may reach a half-destroyed control.
    d->store->disconnect(this);
    // Cleared so that the store, while it is being deleted, cannot call acceptText on this
    // control.
    d->store->setAcceptTextHook({});
    // The store is a QObject child of this control, but deleting it here happens before Qt's own
    // child cleanup, which runs only after the control's destructors. The pointer is nulled
    // afterwards.
    delete d->store;
    d->store = nullptr;
}

void DataWindow::connectStore()
{
    DataStore *s = d->store;
    // Copying the handler's answer into e.result is how the store learns whether to retrieve, skip
    // or append.
    connect(s, &DataStore::retrieveStart, this,
            [this](RetrieveStartEvent &e) { e.result = int(fire([this] { return retrievestart(); })); });
    connect(s, &DataStore::retrieveEnd, this, [this](int n) { fire([this, n] { return retrieveend(n); }); });
    connect(s, &DataStore::updateStart, this,
            [this](UpdateStartEvent &e) { e.result = int(fire([this] { return updatestart(); })); });
    connect(s, &DataStore::updateEnd, this,
            [this](int i, int u, int del) { fire([=, this] { return updateend(i, u, del); }); });
    connect(s, &DataStore::dbError, this, [this](DbErrorEvent &e) {
        // The event object is captured by reference, so the handler sees its fields and the store
        // sees the result written back.
        e.result = int(fire([&, this] { return dberror(e.code, e.text, e.sql, e.buffer, e.row); }));
    });
    // The editor is rebuilt when its row is no longer current or lies past the end (row 5 edited,
    // last row deleted, rowCount 4), or when there is none yet but a row is current (first insert
    // into an empty store).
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
    // A reset may come with a new definition (DataObject): the layout is read
    // again. New rows of the same definition (a retrieve) keep it: it depends
    // on the definition and its properties only.
    connect(s, &DataStore::rowsReset, this, [this] {
        // The layout is kept only when it is valid and was read from the same definition revision
        // the store holds now.
        if (d->layoutValid && d->layoutRevision == d->store->definitionRevision())
            rowsResetKeepingLayout();
        else
            invalidateLayout();
    });
    connect(s, &DataStore::itemChanged, this, [this](int row, int column) {
        // A change written by AcceptText itself does not reload the editor. Any other change to
        // the edited item replaces the editor's text with the item's.
        if (!d->inAccept && d->editor && row == d->editorRow && column == d->editorColumn)
            loadEditorText();
        viewport()->update();
    });
    connect(s, &DataStore::currentRowChanged, this, &DataWindow::onCurrentRowChanged);
    // Any property change, whatever its object or name, makes the layout be read again.
    connect(s, &DataStore::propertyChanged, this, [this](const QString &, const QString &) { invalidateLayout(); });
    // Lets the store ask the control to take the pending edit text into the row.
    s->setAcceptTextHook([this] { return acceptText(); });
}

void DataWindow::ensureConstructed()
{
    // The constructing flag stops recursion: a constructor handler that calls setDataObject or
    // modify reaches here and returns at once.
    if (d->constructed || d->constructing)
        return;
    d->constructing = true;
    fire([this] {
        constructor();
        return 0L;
    });
    d->constructing = false;
    // Set even when the handler failed, since fire absorbs the error, so the event never runs
    // twice.
    d->constructed = true;
}

long DataWindow::fire(const std::function<long()> &f)
{
    long result = 0;
    // guarded returns false on a runtime error, and then the answer is 0 whatever f had assigned.
    if (!runtime::guarded([&] { result = f(); }))
        return 0;
    return result;
}

// --- The DataWindow object and the store --------------------------------------------

int DataWindow::setDataObject(const QString &name)
{
    ensureConstructed();
    const int r = d->store->setDataObject(name);
    // No column is current until the new definition is laid out.
    d->column = 0;
    invalidateLayout();
    return r;
}

QString DataWindow::dataObject() const
{
    return d->store->dataObject();
}

DataStore *DataWindow::dataStore()
{
    ensureConstructed();
    return d->store;
}

const DataStore *DataWindow::dataStore() const
{
    return d->store;
}

QString DataWindow::describe(const QString &paths) const
{
    return d->store->describe(paths);
}

QString DataWindow::modify(const QString &assignment)
{
    ensureConstructed();
    return d->store->modify(assignment);
}

int DataWindow::setTransObject(Transaction *trans)
{
    // Mutating forwarders go through dataStore() so the constructor event has run first; the const
    // readers below do not trigger it.
    return dataStore()->setTransObject(trans);
}
int DataWindow::retrieve(const QVariantList &arguments)
{
    return dataStore()->retrieve(arguments);
}
int DataWindow::update(bool accept, bool resetFlags)
{
    return dataStore()->update(accept, resetFlags);
}
int DataWindow::resetUpdate()
{
    return dataStore()->resetUpdate();
}
int DataWindow::reset()
{
    return dataStore()->reset();
}
int DataWindow::insertRow(int row)
{
    return dataStore()->insertRow(row);
}
int DataWindow::deleteRow(int row)
{
    return dataStore()->deleteRow(row);
}
int DataWindow::rowCount() const
{
    return d->store->rowCount();
}
int DataWindow::deletedCount() const
{
    return d->store->deletedCount();
}
int DataWindow::modifiedCount() const
{
    return d->store->modifiedCount();
}
QVariant DataWindow::getItem(int row, int column) const
{
    return d->store->getItem(row, column);
}
QVariant DataWindow::getItem(int row, const QString &column) const
{
    return d->store->getItem(row, column);
}
QString DataWindow::getItemString(int row, int column) const
{
    return d->store->getItemString(row, column);
}
QString DataWindow::getItemString(int row, const QString &column) const
{
    return d->store->getItemString(row, column);
}
std::optional<double> DataWindow::getItemNumber(int row, int column) const
{
    return d->store->getItemNumber(row, column);
}
std::optional<double> DataWindow::getItemNumber(int row, const QString &column) const
{
    return d->store->getItemNumber(row, column);
}
QDate DataWindow::getItemDate(int row, int column) const
{
    return d->store->getItemDate(row, column);
}
QDate DataWindow::getItemDate(int row, const QString &column) const
{
    return d->store->getItemDate(row, column);
}
int DataWindow::setItem(int row, int column, const QVariant &value)
{
    return dataStore()->setItem(row, column, value);
}
int DataWindow::setItem(int row, const QString &column, const QVariant &value)
{
    return dataStore()->setItem(row, column, value);
}
int DataWindow::find(const QString &expression, int start, int end) const
{
    return d->store->find(expression, start, end);
}
int DataWindow::setSort(const QString &criteria)
{
    return dataStore()->setSort(criteria);
}
int DataWindow::sort()
{
    return dataStore()->sort();
}
DataStore *DataWindow::getChild(const QString &column)
{
    return dataStore()->getChild(column);
}
int DataWindow::shareData(DataWindow *secondary)
{
    // A null secondary gives -1 without touching the store.
    return secondary ? dataStore()->shareData(secondary->dataStore()) : -1;
}
int DataWindow::shareDataOff()
{
    return dataStore()->shareDataOff();
}

// --- Default events: each raises its signal ----------------------------------------------

void DataWindow::constructor()
{
    // Runs only the signal, so a descendant overriding constructor must call this base for
    // connected slots to hear it.
    emit constructorEvent();
}

long DataWindow::getfocus()
{
    long r = 0;
    // Slots receive r by reference in connection order, so with several slots the last one to
    // write it decides the result.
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

long DataWindow::dberror(qint64 sqldbcode, const QString &sqlerrtext, const QString &sqlsyntax, Buffer, int row)
{
    long r = 0;
    // The signal carries the row but not the buffer argument.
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
