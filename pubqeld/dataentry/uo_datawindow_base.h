#pragma once
// The two data-entry DataWindows on which the section pages rest.
//
// uo_datawindow_base serves the one-row text pages, the lists of finishers,
// units and experts and the economy page's main DataWindow; it lays a
// code-entry helper over every coded column. uo_datawindow_table serves the
// fixed-row grids (awards, patents, application units, the three-year grid):
// no helpers, no required colour, the Enter key only, and the base dictionary
// without the year suffix.
//
// A page sets the DataObject, binds it to the year tables, calls
// of_initcolumns(page) and then retrieves. From then on the DataWindow drives
// itself from its column records: the Enter, arrow and page keys follow the
// dictionary's orders, the prompt strip follows the focus, database errors take
// the message route, and of_checkrows checks the current row for the callers
// that are about to leave it (result 1: a message was shown, the focus placed,
// stop).
//
// Both classes share the variables below, public because the code-entry
// helpers read them. Events follow the platform's DataWindow control: each
// script here runs first, then the base event (its signal), so a page that
// connects to an event extends it.

#include "platform/datawindow/control/dwcontrol.h"
#include "pubqeld/codehelp/codehelphost.h"
#include "pubqeld/dataentry/stru_column.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>

class w_datawindow_base;

namespace dataentry {

// What is shared by the two data-entry classes. The points where the grid
// variant differs are few and listed where they occur.
class EntryDataWindow : public dw::DataWindow
{
    Q_OBJECT
public:
    enum class Variant { Base, Table };

    // --- Variables (set by of_initcolumns) ----------------------------------------
    QPointer<w_datawindow_base> iw_host; // the page that set the DataWindow up
    int ii_colcount = 0;                 // columns of the DataWindow object
    ColumnArray istr_column;             // one record per column, from 1
    QPointer<dw::DataWindow> idw_prompt; // the page's prompt strip, or null

    // --- Set-up --------------------------------------------------------------------
    // Reads each column's dictionary row (the year's TB_LL_COLLIST on the base
    // variant, the base table on the grid variant) into its record and gives
    // the DataWindow its tab order, initial values, edit settings, month
    // formats, validation rules, required colour and, on the base variant, the
    // code-entry helpers. A null host raises the null-object error.
    void of_initcolumns(w_datawindow_base *host);
    // Defaults for the null fields of record col, trimming and upper-casing.
    void of_normalizecolumn(int col);

    // --- Row checks ----------------------------------------------------------------
    // Cleans and checks the current row: 0 when it passes (or there are no
    // rows), 1 after the first broken rule's message was shown and the focus
    // placed. A text that the DataWindow refuses (its validation rule) stops
    // the check at once with 1, the focus left in the cell.
    int of_checkrows();
    // Column col of row as text by type name: DATE "yyyy.mm", CHAR/VARCHAR/
    // VARCHAR2 the trimmed text, NUMBER/NUMERIC/FLOAT the plain number; other
    // names the empty text; a null value a null text.
    QString of_getitemtext(int row, int col, const QString &dbtype) const;

    // --- Keys and rows ---------------------------------------------------------------
    // The key-down event: Enter in tab order; on the base variant Up/Page Up
    // and Down/Page Down in arrow order (free-form) or to the prior/next row
    // after the row check (grid). Keys with Shift or Control do nothing (0).
    long of_keynavigate(int key, int keyflags);
    // Moves every row into the delete buffer, the last first; Update writes it.
    void of_deleteallrows();

protected:
    EntryDataWindow(Variant variant, QWidget *parent);

    long keydown(int key, int keyflags) override;
    long dberror(qint64 sqldbcode, const QString &sqlerrtext, const QString &sqlsyntax, dw::Buffer buffer,
                 int row) override;
    long getfocus() override;
    long itemfocuschanged(int row, const QString &dwo) override;
    long itemchanged(int row, const QString &dwo, const QString &data) override;
    long itemerror(int row, const QString &dwo, const QString &data) override;
    long other(qint64 wparam, qint64 lparam) override;

    // Focus on column i of the current row (SetFocus, SetColumn, the value's
    // text selected) or on its helper.
    void focusColumn(int i, const QString &value);
    static bool helperAlive(const stru_column &r);
    // Keeps every helper over its column's cell in the current row.
    void placeHelpers();
    // The colour a column's cells are painted on, as a runtime colour value.
    long cellBackground(const QString &columnName) const;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void cellsPlaced() override;

private:
    Variant m_variant;
    bool m_placing = false;
    bool m_typedRefused = false; // itemchanged refused the text with its own box
    bool m_keysOnSelf = false;   // the control itself holds its window's keys, not a cell
    QSet<int> m_hiddenColumns;   // columns the object does not show

    void fetchDictionaryRow(int col, const QString &dbName);
    // Names the current column in the page's strip, while a cell of this
    // control holds the keys.
    void promptCurrentColumn();
    // The unique rule's search: whether a row other than row holds the
    // current value v of column (numeric: compared as numbers); nullopt for
    // a column type the direct comparison does not cover.
    std::optional<bool> repeatedElsewhere(int column, int row, const QString &v, bool numeric) const;
    void openHelper(int col, const QString &columnName);
};

} // namespace dataentry

class uo_datawindow_base : public dataentry::EntryDataWindow, public codehelp::CodeHelpHost
{
    Q_OBJECT
public:
    explicit uo_datawindow_base(QWidget *parent = nullptr);

    // A user event of the page's DataWindow that a helper triggers by name
    // (hostTriggerEvent); names are case-insensitive.
    void setUserEvent(const QString &name, std::function<long()> handler);

    // --- What the code-entry helpers use ---------------------------------------------
    dw::DataWindow *hostDataWindow() override;
    int hostColumnCount() const override;
    codehelp::HelpColumn hostColumn(int column) const override;
    int hostCheckRows() override;
    // Row 1 of the page's prompt strip; nothing on a page without one.
    void hostSetPrompt(const QString &text) override;
    long hostTriggerEvent(const QString &name) override;

protected:
    // The texts of the current row's codes into the helpers.
    long rowfocuschanged(int currentRow) override;
    long retrievestart() override;
    long retrieveend(int rowCount) override;

private:
    QHash<QString, std::function<long()>> m_userEvents;
    // The helpers show the codes of the current row read by this retrieve.
    bool m_codesShown = false;
};

class uo_datawindow_table : public dataentry::EntryDataWindow
{
    Q_OBJECT
public:
    explicit uo_datawindow_table(QWidget *parent = nullptr);
};
