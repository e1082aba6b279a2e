#pragma once
// The edit control of the data-window control: one editor lies over the
// current cell, of the kind the column's edit style asks for (edit, edit mask,
// drop-down list, drop-down DataWindow, check box, radio buttons). It holds the
// text being edited until AcceptText takes it into the row.

#include "platform/datawindow/types.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QComboBox;
class QCheckBox;
class QButtonGroup;

namespace dw {

class CellEditor : public QObject
{
    Q_OBJECT
public:
    explicit CellEditor(QWidget *widget);
    ~CellEditor() override;

    QWidget *widget() const { return m_widget; }

    // The edit text (GetText). Code-valued styles answer with the data value
    // of the chosen entry.
    virtual QString text() const = 0;
    // Replaces the edit text; modified marks it as changed by the user
    // (SetText), else it is the item's own text.
    virtual void setText(const QString &text, bool modified) = 0;
    // Selects count characters from start (1-based); the count selected, or -1
    // when the editor has no text to select.
    virtual int selectText(int start, int count);
    // The text selected ("" when none).
    virtual QString selectedText() const { return {}; }
    // No selection left, the caret where it was.
    virtual void deselect() {}
    virtual void setReadOnly(bool readOnly) = 0;
    // Whether Up and Down belong to the editor (a caret that can still move
    // between lines of a multi-line edit), and Ctrl+Home and Ctrl+End (the
    // start and the end of a multi-line text).
    virtual bool wantsKey(int key) const;
    // Whether AutoSelect selects the whole text as the cell takes the focus.
    // Not in a multi-line edit: typing would replace a whole long text, and
    // the selection scrolls it to its end; it opens at its start instead.
    virtual bool selectsOnEntry() const { return true; }
    // The start of the text in view, the caret there (a multi-line edit shown
    // again with its page, which the typing had left scrolled down).
    virtual void showStart() {}
    // Ctrl+Enter: a line break at the caret, in an editor of several lines
    // that may be changed (counted in the column's limit like any other
    // character). False when the editor holds one line only.
    virtual bool insertLineBreak() { return false; }

    bool isModified() const { return m_modified; }
    void setModified(bool on) { m_modified = on; }

signals:
    // The user changed the text.
    void edited();
    // The user changed a value that takes effect at once (check box, radio
    // button): the control accepts it without waiting for the focus to move.
    void committed();

protected:
    void markEdited();

private:
    QPointer<QWidget> m_widget;
    bool m_modified = false;
};

// Which editor a column gets.
struct EditorSetup
{
    QString style; // edit, editmask, ddlb, dddw, checkbox, radiobuttons
    ColumnType type = ColumnType::String;
    QString editMask;
    int limit = 0; // GBK bytes, 0 = none
    bool multiLine = false;
    bool allowEdit = false;                // ddlb/dddw: typing allowed
    QList<QPair<QString, QString>> values; // display, data
    QString checkOn, checkOff, checkText;
    int radioColumns = 1;

    bool operator==(const EditorSetup &) const = default;
};

// Creates the editor for a column as a child of parent.
CellEditor *createCellEditor(const EditorSetup &setup, QWidget *parent);

// Where a single-line editor goes over a cell: the cell, made as tall as the
// editor needs for its font (its frame and margins included) when the cell
// is lower, and centred on it, so that no character is clipped. Multi-line
// editors keep the cell.
QRect editorRect(const QRect &cell, const QWidget *editor);

} // namespace dw
