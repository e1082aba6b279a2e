#pragma once
// The code-entry edit: a single-line edit laid over one coded column of a
// data-entry DataWindow. The user types a code, its description, its help id
// or the pinyin initials of the description, or picks the code in the edit's
// code tree; the edit writes the code into the host's current row and shows
// the description. The host keeps the code, the edit shows the text.
//
// Set-up by the host, in this order: create the edit, give it its size, its
// colour and DisplayOnly, set `idw_host` and `ii_column`, then open it
// (openUserObject, or reparent it and call constructor()) and raise it. The
// host triggers modified() before it checks the column, and writes the
// current row's description into the edit's text on every row change.
//
// Events are public methods with the runtime's names and answers; Qt's focus
// and key events call them. A runtime error inside an event raised by Qt is
// routed to the system-error event and abandons that event only.

#include <QLineEdit>
#include <QPointer>
#include <QString>

namespace codehelp {
class CodeHelpHost;
}
namespace dw {
class DataWindow;
}
class uo_helptree;

class uo_helpsle_base : public QLineEdit
{
    Q_OBJECT
public:
    explicit uo_helpsle_base(QWidget *parent = nullptr);
    ~uo_helpsle_base() override;

    // --- Instance variables ------------------------------------------------------
    QString is_codetable;                       // code-table base name (constructor)
    QString is_column;                          // dictionary column name (constructor)
    codehelp::CodeHelpHost *idw_host = nullptr; // set by the host before opening
    int ii_column = 0;                          // the edit's column, 1-based; set before opening
    QPointer<uo_helptree> iuo_tree;             // the edit's code tree (ue_dropdown)
    bool ib_treefilled = false;

    // --- Properties in the runtime's terms ---------------------------------------------
    // Geometry in layout units (platform/core/units.h).
    void Move(int x, int y);
    void Resize(int width, int height);
    // RGB colour value r + 256 g + 65536 b.
    void setBackColor(long rgb);
    long BackColor() const;
    // A display-only edit takes no input and does no look-up.
    void setDisplayOnly(bool on);
    bool DisplayOnly() const;
    QString Text() const { return text(); }
    void setText(const QString &text);

    // OpenUserObject: makes the edit a control of `window` named `name` at
    // (x, y) in layout units, shows it and runs the constructor event.
    void openUserObject(QWidget *window, const QString &name, int x, int y);

    // --- Events -------------------------------------------------------------------
    // Copies the column record's cname and fktable and registers the tip.
    // A null host or a column outside the records is a runtime error.
    void constructor();
    long getfocus();
    long losefocus();
    // The look-up and write-back of the edit's text.
    long modified();
    // Key navigation over the host's column records: 1 the key was dealt
    // with, 0 it was not (Tab 9, Enter 13, Up 38, Page Up 33, Down 40, Page
    // Down 34; keyflags 1 Shift, 2 Control).
    long ue_keynavigate(int key, int keyflags);
    void ue_selecttext();
    void ue_tiprelay();
    // Creates and fills the code tree on first use, shows or hides it.
    void ue_dropdown();
    void ue_tiprelay2();

    // The tip registered for every code-entry edit.
    static QString tipText();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool event(QEvent *e) override;

private:
    dw::DataWindow *hostDataWindow() const;
    codehelp::CodeHelpHost *host() const;
    void lookUpCode(const QString &search);
    void checkDiscipline(const QString &search);
    void moveFocusTo(int column);
    // The host makes the edit's column its current one (the edit has the focus).
    void followedByHost();

    QPointer<dw::DataWindow> m_hostWindow; // guards idw_host against a closed host
    bool m_hostBound = false;
    bool m_inModified = false; // a box shown by the look-up takes the focus away
    bool m_selectOnRelease = false;
};
