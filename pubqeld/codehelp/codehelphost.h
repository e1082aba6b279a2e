#pragma once
// What the code-entry edit and the code tree need of the data-entry
// DataWindow they serve. The data-entry DataWindow (uo_datawindow_base)
// implements this interface beside dw::DataWindow; the helpers hold it as
// their `idw_host` and never include the data-entry framework.

#include <QPointer>
#include <QString>

namespace dw {
class DataWindow;
}
class uo_helpsle_base;

namespace codehelp {

// The fields of one column record (stru_column) that the helpers read.
struct HelpColumn
{
    QString cname;                     // dictionary column name
    QString dpcname;                   // display name, shown between 【】 in the prompt strip
    QString colname;                   // the DataWindow column's name
    QString fktable;                   // code-table base name; empty for a column without one
    QString taborder;                  // whole number as text: place in the Tab/Enter order
    QString arroworder;                // whole number as text: place in the Up/Down order
    QString nullvaild;                 // "Y": required
    QString prompt;                    // prompt text
    QString onlyread;                  // "Y": read-only
    QPointer<uo_helpsle_base> helpsle; // the column's code-entry edit, or null
};

class CodeHelpHost
{
public:
    virtual ~CodeHelpHost() = default;

    // The data-entry DataWindow itself (GetRow, SetItem, GetItemString,
    // SetFocus, SetColumn, the row scrolls, "DataWindow.Processing").
    virtual dw::DataWindow *hostDataWindow() = 0;
    // ii_colcount: the number of columns and of column records.
    virtual int hostColumnCount() const = 0;
    // Record `column` of istr_column (1-based). Outside 1..hostColumnCount()
    // it raises the runtime's array-bounds error (requireIndex).
    virtual HelpColumn hostColumn(int column) const = 0;
    // of_checkrows: 0 when every row passes; a failing check shows its own
    // message and answers 1.
    virtual int hostCheckRows() = 0;
    // Row 1, column "prompt" of the prompt strip of iw_host (idw_prompt).
    // A host window without a prompt strip shows no prompt.
    virtual void hostSetPrompt(const QString &text) = 0;
    // TriggerEvent by name on the DataWindow ("ue_chawardsort"); a host
    // without the event ignores it (answers -1).
    virtual long hostTriggerEvent(const QString &name)
    {
        Q_UNUSED(name);
        return -1;
    }
};

} // namespace codehelp
