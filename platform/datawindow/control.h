#pragma once
// What the shared library's functions need of a DataWindow control beyond its
// DataStore: the current column and the text in its edit control. The visual
// control implements this interface; functions that take "a DataWindow
// control" (year binding, recolouring, the table-list checks) take it, so that
// they can be written and tested without a widget.

#include <QString>

namespace dw {

class DataStore;

class DataWindowControl
{
public:
    virtual ~DataWindowControl() = default;

    // The rows, properties and transaction of the control.
    virtual DataStore *dataStore() = 0;

    // The current column: its number (0 when none) and name ("" when none).
    virtual int getColumn() const = 0;
    virtual QString getColumnName() const = 0;
    // Makes a column current; 1, or -1 when it does not exist or cannot take
    // the focus (tab sequence 0).
    virtual int setColumn(int column) = 0;
    virtual int setColumn(const QString &column) = 0;
    // The text of the edit control of the current cell.
    virtual QString getText() const = 0;
    virtual int setText(const QString &text) = 0;
    // Selects characters of the edit control (start 1-based); the count of
    // characters selected, -1 on error.
    virtual int selectText(int start, int length) = 0;
    // SetFocus on the control; 1 or -1.
    virtual int setFocusToControl() = 0;
};

} // namespace dw
