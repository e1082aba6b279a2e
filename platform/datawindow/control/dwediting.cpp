#include "platform/datawindow/control/dwcontrol_p.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/ui/keys.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <utility>

namespace dw {

using namespace detail;

namespace {

// Whether the window a control lies in was shown or hidden by the program:
// the first hidden ancestor, else the top-level window, tells. A page hidden
// inside the main window is one; a window never shown is not.
bool inShownOrHiddenWindow(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (p->isWindow() || p->isHidden())
            return p->testAttribute(Qt::WA_WState_ExplicitShowHide);
    return false;
}

} // namespace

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

int DataWindow::getRow() const
{
    return d->store->getRow();
}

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
        bool moved = false;
        {
            // The cells are placed for the new row once it is in sight.
            const QScopedValueRollback notInSight(d->rowNotInSight, true);
            d->movingRow = true;
            d->store->setRow(row); // rowfocuschanged through the store's signal
            d->movingRow = false;
            moved = getRow() == row;
            if (moved) {
                rebuildEditor();
                fire([this, row] { return rowfocuschanged(row); });
            }
        }
        if (!moved) {
            cellsPlaced();
            return false;
        }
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
    // While another window is active (a box, the wait window) the keys this
    // control is to have when its window is active again are its window's
    // focus child: the new editor takes them over from the old one.
    QWidget *focus = window()->isActiveWindow() ? QApplication::focusWidget() : window()->focusWidget();
    const bool hadFocus = !d->keepFocus && focus && contains(this, focus);
    d->parked = false;
    d->pendingCount = -1;
    CellEditor *old = d->editor;
    const int oldColumn = d->editorColumn;
    d->editor = nullptr;
    d->editorRow = 0;
    d->editorColumn = 0;

    const int row = getRow();
    const int column = getColumn();
    // A control on a hidden page (the section tree retrieves every page of
    // the kind at each project switch) gets its editor when it is shown, or
    // when a routine needs it. One in a window never shown or hidden is used
    // as it stands and gets it at once.
    const bool deferred = !d->forceEditor && !isVisible() && inShownOrHiddenWindow(this);
    if (!deferred && row >= 1 && row <= rowCount() && isFocusable(column, row)) {
        const ColumnInfo ci = d->store->column(column);
        EditorSetup setup;
        setup.style = ci.editStyle().toLower();
        setup.type = ci.type();
        if (setup.style == QLatin1String("editmask"))
            setup.editMask = ci.editMask();
        setup.limit = ci.limit();
        const QRect r = cellRect(row, column);
        setup.multiLine = setup.style == QLatin1String("edit")
                          && (isYes(d->store->property(ci.name(), QStringLiteral("edit.autovscroll")))
                              || isYes(d->store->property(ci.name(), QStringLiteral("edit.vscrollbar")))
                              || r.height() > 2 * fontMetrics().height() + 4);
        if (setup.style == QLatin1String("dddw")) {
            setup.allowEdit = isYes(d->store->property(ci.name(), QStringLiteral("dddw.allowedit")));
            if (DataStore *child = d->store->getChild(ci.name())) {
                const int dc = child->columnIndex(ci.dddwDisplayColumn());
                const int vc = child->columnIndex(ci.dddwDataColumn());
                for (int i = 1; dc > 0 && vc > 0 && i <= child->rowCount(); ++i)
                    setup.values.append({child->getItemString(i, dc), child->getItemString(i, vc)});
            }
        } else {
            setup.allowEdit = isYes(d->store->property(ci.name(), QStringLiteral("ddlb.allowedit")));
            setup.values = ci.values();
        }
        setup.checkOn = ci.checkBoxOn();
        setup.checkOff = ci.checkBoxOff();
        setup.checkText = ci.checkBoxText();
        setup.radioColumns = leadingInt(d->store->property(ci.name(), QStringLiteral("radiobuttons.columns")), 1);

        const QString bg = rowProperty(d->store, ci.name(), "background.color", row);
        const QString fg = rowProperty(d->store, ci.name(), "color", row);
        // The editor of the same column, made the same way and in the same
        // colours, moves to the new row (the base page changes row at every
        // change of project) instead of being made again.
        const bool same = old && oldColumn == column && setup == d->editorSetup && bg == d->editorBackground
                          && fg == d->editorColor && old->widget() && old->widget()->font() == font();
        CellEditor *e = same ? std::exchange(old, nullptr) : createCellEditor(setup, viewport());
        d->editor = e;
        d->editorRow = row;
        d->editorColumn = column;
        e->setReadOnly(!isEditable(column, row));
        QWidget *w = e->widget();
        if (!same) {
            d->editorSetup = setup;
            d->editorBackground = bg;
            d->editorColor = fg;
            w->setFont(font());
            // The column's colours, on the editor as on the painted cells.
            QPalette pal = w->palette();
            if (!bg.isEmpty()) {
                pal.setColor(QPalette::Base, toColor(colorValue(bg)));
                pal.setColor(QPalette::Window, toColor(colorValue(bg)));
            }
            if (!fg.isEmpty()) {
                pal.setColor(QPalette::Text, toColor(colorValue(fg)));
                pal.setColor(QPalette::WindowText, toColor(colorValue(fg)));
            }
            w->setPalette(pal);
            w->installEventFilter(this);
            for (QWidget *child : w->findChildren<QWidget *>())
                child->installEventFilter(this);
            connect(e, &CellEditor::committed, this, [this] { acceptText(); });
        }
        loadEditorText();
        if (ci.autoSelect() && e->selectsOnEntry())
            selectInEditor(1, int(e->text().size()));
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
    d->editor->setText(editorTextOf(d->editorRow, d->editorColumn), false);
}

QString DataWindow::editorTextOf(int row, int column) const
{
    const QString style = d->store->column(column).editStyle().toLower();
    if (style == QLatin1String("checkbox") || style == QLatin1String("radiobuttons") || style == QLatin1String("ddlb")
        || style == QLatin1String("dddw"))
        return d->store->getItemString(row, column);
    return d->store->editText(row, column);
}

void DataWindow::dropPendingText()
{
    if (!d->editor || !d->editor->isModified())
        return;
    if (d->editorRow >= 1 && d->editorRow <= rowCount())
        loadEditorText();
    else
        d->editor->setModified(false);
}

bool DataWindow::textPending() const
{
    if (!d->editor || !d->editor->isModified())
        return false;
    const int row = d->editorRow, column = d->editorColumn;
    return row >= 1 && row <= rowCount() && d->editor->text() != editorTextOf(row, column);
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
    if (!d->rowNotInSight)
        cellsPlaced();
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

void DataWindow::ensureEditor()
{
    if (d->editor || d->rebuilding)
        return;
    d->forceEditor = true;
    rebuildEditor();
    d->forceEditor = false;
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
    ensureEditor();
    if (!d->editor)
        return -1;
    d->editor->setText(text, true);
    return 1;
}

int DataWindow::selectText(int start, int length)
{
    // No editor on a hidden page: the one built when it is shown selects as
    // its column says.
    return selectInEditor(start, length);
}

QString DataWindow::selectedText() const
{
    return d->editor ? d->editor->selectedText() : QString();
}

bool DataWindow::editorHoldsKeys() const
{
    // The window's own focus field: a box or the wait window only borrows
    // the keys, which come back to it.
    const QWidget *f = window()->focusWidget();
    return d->editor && f && contains(d->editor->widget(), f);
}

bool DataWindow::keysForNoCell() const
{
    return d->parked || !isFocusable(getColumn(), getRow());
}

int DataWindow::selectInEditor(int start, int count)
{
    if (!d->editor)
        return -1;
    // Selected text says where typing goes: a cell made current while the
    // keys are elsewhere (the project list after a project is opened, the
    // section tree after a click on it) shows none until they come.
    const int n = d->editor->selectText(start, count);
    if (editorHoldsKeys()) {
        d->pendingCount = -1;
    } else {
        d->editor->deselect();
        d->pendingStart = start;
        d->pendingCount = n < 0 ? -1 : count;
    }
    return n;
}

int DataWindow::setFocusToControl()
{
    ensureConstructed();
    ensureEditor();
    d->parked = false;
    // Named as the control: its focus goes on to its cell's editor, also to
    // one built for another cell before the keys arrive.
    ui::giveKeys(this);
    return 1;
}

int DataWindow::followColumn(const QString &column)
{
    ensureConstructed();
    const int c = d->store->columnIndex(column.trimmed());
    if (c < 1 || getRow() < 1)
        return -1;
    d->keepFocus = true;
    const bool moved = moveTo(getRow(), c);
    d->keepFocus = false;
    return moved ? 1 : -1;
}

void DataWindow::showValidationMessage(const QString &message)
{
    QString title = runtime::app().DWMessageTitle;
    if (title.isNull())
        title = gs_title;
    ui::messageBox(title, message, ui::Icon::Exclamation, ui::Buttons::OK, 1);
}

DataWindow *DataWindow::holdingKeys(const QWidget *within)
{
    for (QWidget *w = QApplication::focusWidget(); w && w != within; w = w->parentWidget())
        if (auto *dw = qobject_cast<DataWindow *>(w))
            return within && within->isAncestorOf(dw) ? dw : nullptr;
    return nullptr;
}

int DataWindow::acceptText()
{
    // An accept still in progress with a box open (its refusal, an event's
    // own box) has accepted nothing yet: a check that asks again from inside
    // that box's event loop must not go on as if it had. Asked again by the
    // accept's own events, it answers as before.
    if (d->inAccept)
        return QApplication::activeModalWidget() ? -1 : 1;
    if (!d->editor || !d->editor->isModified())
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
        message = d->store->column(column).validationMessage(text);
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
            message = d->store->column(column).validationMessage(text);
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
            // One refusal, one box: the activation that follows a box moves
            // the focus and accepts again, as may a click that takes the
            // focus and then runs its own accept. The same text refused
            // again before the user acts is refused without a box.
            if (!(d->refused && d->refusedText == text && d->refusedAt == userInputs()))
                showValidationMessage(message);
            d->refused = true;
            d->refusedText = text;
            d->refusedAt = userInputs();
            result = -1;
            break;
        }
    }
    // A refused text stays in its cell to be corrected: the cursor goes back
    // there, whatever took the focus on the way (a click elsewhere that
    // started this accept), with the text selected, so that what the user
    // types replaces it.
    if (result == -1 && d->editor && d->editorRow == row && d->editorColumn == column && isVisible()) {
        selectInEditor(1, int(d->editor->text().size()));
        d->parked = false;
        ui::giveKeys(this);
    }
    d->inAccept = false;
    return result;
}

} // namespace dw
