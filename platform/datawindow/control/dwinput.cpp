#include "platform/datawindow/control/dwcontrol_p.h"

#include "platform/core/runtime.h"
#include "platform/datawindow/control/dwkeys.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <climits>
#include <utility>

namespace dw {

using namespace detail;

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
            // Among the fields of its own window only: not into a covered page.
            QWidget *own = windows::windowOf(this);
            QWidget *w = this;
            do {
                w = back ? w->previousInFocusChain() : w->nextInFocusChain();
            } while (w && w != this
                     && (contains(this, w) || !(w->focusPolicy() & Qt::TabFocus) || windows::windowOf(w) != own
                         || !ui::keys::canTake(w)));
            if (w && w != this)
                w->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        }
        return;
    }
    case dwkeys::Enter:
        // Ctrl+Enter breaks the line in an editor of several lines; Enter
        // itself keeps moving on.
        if (control && fromEditor && d->editor && d->editor->insertLineBreak()) {
            *consumed = true;
            return;
        }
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
        if (!control || n == 0 || (fromEditor && d->editor && d->editor->wantsKey(key)))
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
    // A click on a field takes the keys into the control before it is heard,
    // as the window system gives the focus on a press; a caption or an empty
    // place leaves them where they are.
    if (row >= 1 && isField(name, row) && !contains(this, QApplication::focusWidget()))
        setFocus(Qt::MouseFocusReason);
    const long r =
        fire([&] { return dbl ? doubleclicked(pos.x(), pos.y(), row, name) : clicked(pos.x(), pos.y(), row, name); });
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
    if (!toColumn && !isField(name, row)) {
        // A caption, a line, an empty place of the band: the keys stay in
        // the field that had them, as in any form.
        *consumed = true;
        return;
    }
    if (!toColumn) {
        // A cell that takes no cursor (read-only, a value shown as text):
        // the control takes the keys itself, so that what is typed next goes
        // into no cell; Tab and Enter go on from the current column. No
        // selection stays to say otherwise (the page's prompt strip empties
        // as the keys leave the cell).
        d->parked = true;
        d->pendingCount = -1;
        if (d->editor)
            d->editor->deselect();
        // Out of the editor into the control itself.
        if (d->editor && d->editor->widget()->hasFocus())
            setFocus(Qt::MouseFocusReason);
        ui::giveKeys(this, Qt::MouseFocusReason);
        *consumed = true;
        return;
    }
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
    message.Number = 522; // the mouse-wheel message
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
    if (d->editor && !d->rebuilding && !d->parked)
        d->editor->widget()->setFocus(e->reason());
}

void DataWindow::onFocusChanged(QWidget *, QWidget *now)
{
    if (d->inAccept || d->rebuilding || !now)
        return;
    const bool nowIn = contains(this, now);
    if (now != this)
        d->parked = false;
    if (!d->hasFocus && nowIn) {
        d->hasFocus = true;
        if (d->editor && d->editor->selectsOnEntry() && d->store->column(d->editorColumn).autoSelect())
            selectInEditor(1, int(d->editor->text().size()));
        fire([this] { return getfocus(); });
    } else if (d->hasFocus && !nowIn) {
        // A box only borrows the keys (a question, another control's
        // refusal): what is typed in the cell is taken when the keys leave
        // for another field, not when a box comes up over it.
        if (const QWidget *modal = QApplication::activeModalWidget();
            modal && modal->inherits("QMessageBox") && contains(modal, now))
            return;
        d->hasFocus = false;
        const bool refused = acceptText() < 0;
        fire([this] { return losefocus(); });
        // A refused text took the keys back from the field they went to,
        // whose focus-in has run meanwhile (its prompt in the strip): the
        // control has them again, as its getfocus tells the page.
        if (refused && !d->hasFocus && contains(this, QApplication::focusWidget())) {
            d->hasFocus = true;
            fire([this] { return getfocus(); });
        }
    }
}

bool DataWindow::isField(const QString &object, int row) const
{
    for (const Item &it : layout().detail)
        if (it.name == object)
            return it.column > 0 || it.type == QLatin1String("compute")
                   || (it.type == QLatin1String("text") && !rowValue(d->store, it.background, row).trimmed().isEmpty());
    return false;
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
    // The editor's own widgets; not the list a drop-down editor opens, which is
    // a window of its own and takes its keys (Enter chooses the entry).
    const bool onEditor =
        d->editor && w && contains(d->editor->widget(), w) && w->window() == d->editor->widget()->window();
    if (!onEditor)
        return QAbstractScrollArea::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::FocusIn:
        // The selection asked for while the keys were elsewhere, before the
        // editor's own focus handling (a click places the caret after it).
        if (d->pendingCount >= 0) {
            const int count = std::exchange(d->pendingCount, -1);
            d->editor->selectText(d->pendingStart, count);
        }
        break;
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
        const long r = fire(
            [&] { return dbl ? doubleclicked(pos.x(), pos.y(), row, name) : clicked(pos.x(), pos.y(), row, name); });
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

} // namespace dw
