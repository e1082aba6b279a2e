#pragma once
// The DataWindow control: the visual view of a DataStore.
//
// The control owns one DataStore (or shares another's buffers through
// ShareData) and holds neither rows nor properties of its own: every data
// operation, Describe and Modify go to the store. The control draws the
// store's primary buffer in the definition's presentation (free-form: the
// detail band once per row; grid: header labels above one line per row, with
// grid lines), lays one editor over the current cell, moves the current row
// and column, and raises the runtime's events in the runtime's order.
//
// Events are virtual functions named as the runtime names them; a descendant
// overrides them (and calls the base to keep the signals), anyone else
// connects to the matching ...Event signal, whose last argument is the
// event's return value. Return values follow the runtime:
//   itemchanged: 0 accept, 1 reject and keep the focus, 2 reject and let it go
//   itemerror:   0 reject with a message, 1 reject silently, 2 accept, 3 reject
//                silently and let the focus go
//   clicked, doubleclicked: 1 stops the control's own handling of the click
//   keydown:     1 (or any change of row, column or focus made by the
//                handler) consumes the key before the control's own handling
//   retrievestart: 1 no retrieve, 2 append; updatestart: 1 no update
//   dberror:     1 no message box of the engine
//   other:       1 the message is handled (the mouse wheel, 522, then scrolls
//                nothing)
// A runtime error thrown by a handler abandons the handler (it answers 0) and
// is routed to the system-error event; the control goes on.
//
// The constructor event runs once, before the first use of the control from
// outside or its first showing, whichever comes first.

#include "platform/datawindow/control.h"
#include "platform/datawindow/datastore.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QRect>
#include <functional>

class QFont;
class QStaticText;
class Transaction;

namespace dw {

class CellEditor;

class DataWindow : public QAbstractScrollArea, public DataWindowControl
{
    Q_OBJECT
public:
    explicit DataWindow(QWidget *parent = nullptr);
    ~DataWindow() override;

    // --- The DataWindow object and the store -----------------------------------
    int setDataObject(const QString &name); // DataObject = name; 1 or -1
    QString dataObject() const;
    DataStore *dataStore() override;
    const DataStore *dataStore() const;

    QString describe(const QString &paths) const;
    QString modify(const QString &assignment);
    int setTransObject(Transaction *trans);
    int retrieve(const QVariantList &arguments = {});
    int update(bool acceptText = true, bool resetFlags = true);
    int resetUpdate();
    int reset();
    int insertRow(int row);
    int deleteRow(int row);
    int rowCount() const;
    int deletedCount() const;
    int modifiedCount() const;
    QVariant getItem(int row, int column) const;
    QVariant getItem(int row, const QString &column) const;
    QString getItemString(int row, int column) const;
    QString getItemString(int row, const QString &column) const;
    std::optional<double> getItemNumber(int row, int column) const;
    std::optional<double> getItemNumber(int row, const QString &column) const;
    QDate getItemDate(int row, int column) const;
    QDate getItemDate(int row, const QString &column) const;
    int setItem(int row, int column, const QVariant &value);
    int setItem(int row, const QString &column, const QVariant &value);
    int find(const QString &expression, int start, int end) const;
    int setSort(const QString &criteria);
    int sort();
    DataStore *getChild(const QString &column);
    // ShareData: the secondary shows this control's rows. ShareDataOff ends it.
    int shareData(DataWindow *secondary);
    int shareDataOff();

    // --- Current row and column, the edit control -------------------------------
    int getRow() const;
    // Makes row current (AcceptText first); 1, or -1 when the row does not
    // exist or the pending text is refused.
    int setRow(int row);
    int getColumn() const override;
    QString getColumnName() const override;
    int setColumn(int column) override;
    int setColumn(const QString &column) override;
    QString getText() const override;
    int setText(const QString &text) override;
    int selectText(int start, int length) override;
    // The text selected in the current cell's editor ("" when none).
    QString selectedText() const;
    int setFocusToControl() override; // SetFocus
    // Makes a column current in the current row although the user cannot
    // tab into it (a coded column served by an edit laid over it): the text
    // being edited is accepted first, no editor opens and the focus stays
    // where it is. 1, or -1 when there is no such column or the text is refused.
    int followColumn(const QString &column);
    // Takes the edit text into the current item: conversion, validation rule,
    // itemchanged, itemerror. 1, or -1 when the text is refused.
    int acceptText();
    // The data window inside `within` whose cell holds the keys, or null: a click on a button that takes no keys leaves
    // a typed text there, to be taken before what the button does.
    static DataWindow *holdingKeys(const QWidget *within);
    // Whether the current cell's editor holds a text typed and not taken yet
    // that differs from the cell's.
    bool textPending() const;
    // Whether the keys, when the control itself holds them, go to no cell:
    // parked there by a click on a cell that takes no cursor, or the current
    // cell takes none (a coded column, whose typing goes to its code field).
    bool keysForNoCell() const;
    // Drops a text typed and not taken yet: the editor shows its cell's text
    // again (its row is going, and the text with it).
    void dropPendingText();

    // --- Scrolling ---------------------------------------------------------------------
    // Each makes the row current and shows it; the row shown first, or -1.
    int scrollToRow(int row);
    int scrollNextRow();
    int scrollPriorRow();
    int firstRowOnPage() const;

    // --- Geometry and overlays ---------------------------------------------------------
    // The rectangle of a column in a row, in the control's viewport pixels
    // (row 0: where the current row's cell is).
    QRect cellRect(int row, int column) const;
    // The same for any object of the detail band by its name (a text, a
    // computed field); an empty rectangle when there is none.
    QRect objectRect(int row, const QString &name) const;
    // Lays a widget over a column: it becomes a child of the viewport and keeps
    // the column's place in the current row (through scrolling and row
    // changes) above the cells. Null widget or unknown column: nothing.
    void setOverlay(QWidget *widget, const QString &column);
    void removeOverlay(QWidget *widget);

    // The name of the object under a viewport point and the row it belongs to
    // (0 for the header band); "" when none.
    QString objectAt(const QPoint &pos, int *row = nullptr) const;

    // Runs the constructor event now, when it has not run yet.
    void ensureConstructed();

signals:
    void constructorEvent();
    void getfocusEvent(long &result);
    void losefocusEvent(long &result);
    void itemfocuschangedEvent(int row, const QString &dwo, long &result);
    void rowfocuschangedEvent(int currentRow, long &result);
    void itemchangedEvent(int row, const QString &dwo, const QString &data, long &result);
    void itemerrorEvent(int row, const QString &dwo, const QString &data, long &result);
    void clickedEvent(int xpos, int ypos, int row, const QString &dwo, long &result);
    void doubleclickedEvent(int xpos, int ypos, int row, const QString &dwo, long &result);
    void keydownEvent(int key, int keyflags, long &result);
    void retrievestartEvent(long &result);
    void retrieveendEvent(int rowCount, long &result);
    void updatestartEvent(long &result);
    void updateendEvent(int inserted, int updated, int deleted, long &result);
    void dberrorEvent(qint64 sqldbcode, const QString &sqlerrtext, const QString &sqlsyntax, int row, long &result);
    void otherEvent(qint64 wparam, qint64 lparam, long &result);

protected:
    // --- The events -----------------------------------------------------------------------
    virtual void constructor();
    virtual long getfocus();
    virtual long losefocus();
    virtual long itemfocuschanged(int row, const QString &dwo);
    virtual long rowfocuschanged(int currentRow);
    virtual long itemchanged(int row, const QString &dwo, const QString &data);
    virtual long itemerror(int row, const QString &dwo, const QString &data);
    virtual long clicked(int xpos, int ypos, int row, const QString &dwo);
    virtual long doubleclicked(int xpos, int ypos, int row, const QString &dwo);
    // The key-down event, before the control's own handling of the key.
    virtual long keydown(int key, int keyflags);
    virtual long retrievestart();
    virtual long retrieveend(int rowCount);
    virtual long updatestart();
    virtual long updateend(int inserted, int updated, int deleted);
    virtual long dberror(qint64 sqldbcode, const QString &sqlerrtext, const QString &sqlsyntax, Buffer buffer, int row);
    // A window message without an event of its own; `message` holds its
    // number and parameters.
    virtual long other(qint64 wparam, qint64 lparam);

    // The current row's cells may have moved (scrolled, another row current,
    // the control resized, rows changed): the editor and the overlays are in
    // place again. A descendant that keeps controls of its own over the cells
    // places them here; the row change of a move is announced before the row
    // is scrolled into sight, this after.
    virtual void cellsPlaced() {}

    // --- Qt -------------------------------------------------------------------------------
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    struct Item;
    struct Layout;
    struct Private;
    std::unique_ptr<Private> d;

    void connectStore();
    const Layout &layout() const;
    const QStaticText &labelText(const QString &text, const QFont &font) const;
    void invalidateLayout();
    // What a reset of the rows asks of the view when the layout stands.
    void rowsResetKeepingLayout();
    void keepColumnInTabOrder() const;
    void updateScrollBars();
    int firstFocusableColumn() const;
    int nextColumnInTabOrder(int column, bool backward) const;
    bool isFocusable(int column, int row) const;
    bool isEditable(int column, int row) const;
    // Moves the current cell (AcceptText first, then rowfocuschanged and
    // itemfocuschanged); false when the pending text is refused.
    bool moveTo(int row, int column);
    void rebuildEditor();
    // Selects in the current cell's editor. The selection is shown only while
    // the editor holds its window's keys: one asked for while they are
    // elsewhere is made when they come. The count selected, or -1.
    int selectInEditor(int start, int count);
    bool editorHoldsKeys() const;
    // Whether a click on this object of the detail band reaches a field: a
    // column, a computed field or a text on a ground of its own (a value the
    // user cannot change); not a caption, a line or a rectangle.
    bool isField(const QString &object, int row) const;
    // The editor of the current cell where rebuildEditor left none because
    // the control was hidden (a routine writes into it or focuses it).
    void ensureEditor();
    void loadEditorText();
    // The text an editor of the cell starts with.
    QString editorTextOf(int row, int column) const;
    void placeEditorAndOverlays();
    void ensureRowVisible(int row);
    int rowTop(int row) const;
    int rowAt(int y) const;
    void handleKey(QKeyEvent *e, bool fromEditor, bool *consumed);
    void handleClick(const QPoint &viewportPos, bool dbl, bool *consumed);
    void onFocusChanged(QWidget *old, QWidget *now);
    void onCurrentRowChanged(int row);
    void showValidationMessage(const QString &message);
    long fire(const std::function<long()> &f);
    QString displayText(int row, int column) const;
};

} // namespace dw
