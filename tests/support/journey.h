#pragma once
// A user's journey through the real program: a fresh installation seeded as
// the launcher seeds it (the build's installation folder copied in, nothing of
// the user's overwritten), the program started on a 1024 by 768 screen under
// the offscreen platform, and the steps every journey shares (log in, the
// toolbar, the section tree, typing into a page's cells).

#include "support/fixture.h"
#include "support/programdriver.h"

#include <QList>
#include <QPair>

#include <QString>
#include <QStringList>
#include <QVariant>

namespace journey {

// Copies the build's installation (zorvan and pic) into <root>/inst, keeping
// files that are there already, as ./scripts/run.sh does.
bool seedInstallation(const TestEnvironment &env);

// The environment entry that gives the program a 1024 by 768 screen.
QString screen(const TestEnvironment &env);

// Starts the program and logs in: the splash, the award-and-year window, the
// kind (1 to 6) and the year chosen by the user, OK, the main window.
// `platform`: the environment entries of the screen it runs on (else the
// offscreen one of screen()).
bool logIn(ProgramDriver &p, const TestEnvironment &env, int kind, const QString &year,
           const QStringList &platform = {});
// The same from the award-and-year window open: the kind and the year, OK.
bool chooseKindAndYear(ProgramDriver &p, int kind, const QString &year);

// A toolbar button of the main window.
bool tool(ProgramDriver &p, const char *name);

// Shows a section page by clicking its item in the section tree.
bool section(ProgramDriver &p, const QString &label);

// Puts the cursor in a cell of a page's data window (row 0: the current row, set to its number) as a
// user's click does, and waits until the keys reach that cell.
bool focusCell(ProgramDriver &p, const QString &window, int &row, const QString &column, const QString &path);

// Types text into a cell of a page's data window (row 0: the current row): a click on the cell, the
// old text selected away, the new text typed key by key, Tab to leave it.
bool typeCell(ProgramDriver &p, const QString &window, int row, const QString &column, const QString &text,
              const QString &path = QStringLiteral("dw_work"));

// The value a page's data window holds in a cell (trimmed).
QString cellText(ProgramDriver &p, const QString &window, int row, const QString &column,
                 const QString &path = QStringLiteral("dw_work"));

// Texts of the boxes reported so far.
QStringList boxTexts(ProgramDriver &p);

// Waits until an exchange window's project list shows the row's check box
// as `state` ("1" ticked, "0" not).
bool waitChecked(ProgramDriver &p, const QString &window, int row, const QString &state = QStringLiteral("1"));

// One value read from the work database of a kind (null when there is none).
QVariant dbValue(const TestEnvironment &env, int kind, const QString &sql);

// The fixture of a journey: a fresh installation seeded as the launcher
// seeds it, for one award kind, and the reads and steps the journeys share.
class JourneyTest : public TessalyTest
{
protected:
    explicit JourneyTest(int kind = 1) : m_kind(kind) {}
    void SetUp() override;
    void setKind(int kind) { m_kind = kind; }
    int kind() const { return m_kind; }

    // The year a journey logs in to: next year, new on a fresh installation.
    static QString year();
    QString tableOf(const char *base) const { return QLatin1String(base) + year(); }
    QVariant db(const QString &sql) const { return dbValue(*env, m_kind, sql); }
    // Projects of the year named so, and the key of the one named so.
    int projects(const QString &name) const;
    QString idOf(const QString &name) const;

    // "新增项目": waits until the base page holds the new project's blank row,
    // current and open for typing (a year without projects shows one blank row
    // before its first).
    bool newProject(ProgramDriver &p);

    // Opens a project from the project list, as the user sees it: the list's
    // item current and the base page on the project.
    bool openProject(ProgramDriver &p, const QString &label, const QString &name);
    // Types the base page's own columns of the current project and checks them.
    void fillBase(ProgramDriver &p, const QList<QPair<QString, QString>> &values);
    // Closes the main window, answering Yes to the exit question: the run ends
    // without an error box.
    void quit(ProgramDriver &p);

    // The print command a recorder that keeps the PDF it is handed; the PDF's
    // path (empty when the setting could not be written).
    QString recordPrints();
    // Writes a paragraph at the end of a Word document, as the user's word
    // processor would, in place.
    static bool writeInto(const QString &path, const QString &text);
    // The text of a PDF, laid out (pdftotext -layout).
    static QString pdfText(const QString &pdf);

private:
    int m_kind;
};

// --- Export and import: packages carried between installations -------------------------------

// The print command of the installation `env` a recorder that keeps the PDF it
// is handed at <root>/printed.pdf; that path (empty when the setting could not
// be written). The settings written are those of the environment in force.
QString recordPrintsIn(const TestEnvironment &env);

// Waits for a file the program writes or has written through its commands
// (the PDF handed to the print command, the document handed to the word
// processor), for as long as the program works towards it: a conversion on a
// busy machine takes what it takes.
bool waitHandedOver(ProgramDriver &p, const QString &file);

// Prints the current project's filled form through the print button (the
// blank-form box left clear) and moves the recorded PDF to keepAs.
bool printFilledForm(ProgramDriver &p, const QString &printed, const QString &keepAs);

// Replaces the text of a line edit as a user does: a click into it, the old
// text erased key by key, the new one typed.
bool retype(ProgramDriver &p, const QString &window, const QString &path, const QString &text);

// Waits for a box, reported after the first `seen` ones, whose text starts so.
bool waitNewBox(ProgramDriver &p, int seen, const QString &start, int timeoutMs = 30000);

} // namespace journey

// --- Printing the generated forms (kinds 2 to 4) ----------------------------------------------

namespace journey {

// Shows the section page whose tree item's label contains part (a list's
// chapter carries its row count after its label).
bool sectionOf(ProgramDriver &p, const QString &part);

// Types a code into the code-entry edit laid over a coded column of a page
// (sel_<column>): a click on the edit, its text deleted, the code typed, Tab.
// The column then holds the code and the edit shows its description.
bool typeCode(ProgramDriver &p, const QString &window, const QString &column, const QString &code);

// Picks an item of the code tree of a coded column, as a discipline must be
// picked (a typed one is refused): the code help switched on, the column's
// edit clicked, the parent item opened by a double click and the item
// double-clicked, the code help switched off again. `tree` is the tree's name
// in the popup: "tv_" and the column's number in its data window.
bool pickInCodeTree(ProgramDriver &p, const QString &window, const QString &column, const QString &tree,
                    const QString &parent, const QString &item);

// Answers the open print-options window: print or show, the filled or the
// blank form, OK.
bool choosePrint(ProgramDriver &p, bool show, bool blank);

// The word processor command a recorder that keeps a copy of the document it
// is handed (<root>/shown.docx) and the path it was handed (<root>/shown.txt);
// the copy's path (empty when the setting could not be written).
QString recordShows(const TestEnvironment &env);

// Shows the current project's filled form through the print button, the word
// processor being recordShows' recorder whose copy is `shown`: the name of the
// file the word processor was handed (empty when none came).
QString showFilledForm(ProgramDriver &p, const TestEnvironment &env, const QString &shown);

// The text of a Word document's body, the runs of each paragraph joined and
// the paragraphs one a line.
QString documentText(const QString &path);

// The lines of a laid-out PDF text (pdftotext -layout), each without its
// blanks (the layout spreads a cell's text and its full-width blanks).
QStringList squeezedLines(const QString &layout);

// Whether value stands where a form puts it for label: after the label on the
// label's line, or on one of the `below` lines under it (a label wrapped in
// its cell, a table's head, a heading).
bool placed(const QStringList &lines, const QString &label, const QString &value, int below = 1);

} // namespace journey

// --- Lists (finishers, units, experts) ------------------------------------------------------

namespace journey {

// The section tree's item whose label is `plain` or `plain` followed by a
// count in brackets ("五、主要完成人情况(3)"), as the list pages relabel their
// chapters; empty when there is none.
QString chapterLabel(ProgramDriver &p, const QString &plain);

// Types text into an empty cell of a page's data window: a click on the cell
// (a second one when the page was not the active window), the text typed key
// by key, Tab to leave it.
bool typeNewCell(ProgramDriver &p, const QString &window, int row, const QString &column, const QString &text,
                 const QString &path = QStringLiteral("dw_work"));

// What a text object of a page's data window shows.
QString textObject(ProgramDriver &p, const QString &window, const QString &object,
                   const QString &path = QStringLiteral("dw_work"));

} // namespace journey

// --- The base page and its code helpers (base) ----------------------------------------------

namespace journey {

// The code-entry edit a page lays over a coded column.
inline QString helperOf(const QString &column)
{
    return QStringLiteral("sel_") + column;
}

// Clicks a coded column's code-entry edit and waits until it has the focus
// (the click selects its whole text).
bool focusHelper(ProgramDriver &p, const QString &window, const QString &column);

// The main window's code-help toggle ("代码" of the section pane) clicked:
// the code-help popup comes beside the code-entry edits, or goes.
bool toggleCodeHelp(ProgramDriver &p);

// The code popup's tree that is shown and holds an item with this label
// ("tv_" and its column's number), empty when none.
QString shownCodeTree(ProgramDriver &p, const QString &label);

// Picks a code in the code tree of a coded column, as the user does with the
// code help on: the edit clicked (the popup shows its tree), then each label
// double-clicked in turn (a parent opens, the last one is picked).
bool pickCode(ProgramDriver &p, const QString &window, const QString &column, const QStringList &labels);

// Types into a plain cell of a page's current row: the cell clicked, as many
// Backspaces as it holds characters (and `extra` more, for a refused entry
// still in its editor), the text typed, Tab.
bool enterCell(ProgramDriver &p, const QString &window, const QString &column, const QString &text,
               const QString &path = QStringLiteral("dw_work"), int extra = 0);

// A cell of a page's current row as the page shows it (dates in their format).
QString cellShown(ProgramDriver &p, const QString &window, const QString &column,
                  const QString &path = QStringLiteral("dw_work"));

// The text a coded column's code-entry edit shows.
QString helperText(ProgramDriver &p, const QString &window, const QString &column);

// Prints the current project's filled form: the print button, "print" and
// the blank-form box left clear in the print options, OK.
bool printFilledForm(ProgramDriver &p);

// Makes the word processor a stand-in that notes the file it is handed in
// `noted` (one line) and ends; false when the setting could not be written.
bool recordWordProcessor(const TestEnvironment &env, const QString &noted);

} // namespace journey
