#pragma once
// A DataWindow control without a widget, for the functions of the shared
// library that take one: a DataStore, a current column, the edit text of the
// current cell, and a record of what was selected and focused.

#include "platform/datawindow/control.h"
#include "platform/datawindow/datastore.h"

#include <QList>
#include <QPair>

class FakeControl : public dw::DataWindowControl
{
public:
    dw::DataStore store;
    int column = 0;
    QString text;             // edit text of the current cell
    bool textFromItem = true; // a SetColumn loads the item's text
    QList<QPair<int, int>> selections;
    int focusCount = 0;
    QStringList columnsSet;

    dw::DataStore *dataStore() override { return &store; }
    int getColumn() const override { return column; }
    QString getColumnName() const override { return column > 0 ? store.columnName(column) : QString(); }
    int setColumn(int c) override
    {
        if (c < 1 || c > store.columnCount())
            return -1;
        column = c;
        columnsSet.append(store.columnName(c));
        if (textFromItem && store.getRow() > 0)
            text = store.editText(store.getRow(), c);
        return 1;
    }
    int setColumn(const QString &name) override { return setColumn(store.columnIndex(name)); }
    QString getText() const override { return text; }
    int setText(const QString &t) override
    {
        text = t;
        return 1;
    }
    int selectText(int start, int length) override
    {
        selections.append({start, length});
        return length;
    }
    int setFocusToControl() override
    {
        ++focusCount;
        return 1;
    }
};
