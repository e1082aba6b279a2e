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
bool logIn(ProgramDriver &p, const TestEnvironment &env, int kind, const QString &year);

// A toolbar button of the main window.
bool tool(ProgramDriver &p, const char *name);

// Shows a section page by clicking its item in the section tree.
bool section(ProgramDriver &p, const QString &label);

// Types text into a cell of a page's data window (row 0: the current row): a click on the cell, the
// old text selected away, the new text typed key by key, Tab to leave it.
bool typeCell(ProgramDriver &p, const QString &window, int row, const QString &column, const QString &text,
              const QString &path = QStringLiteral("dw_work"));

// The value a page's data window holds in a cell (trimmed).
QString cellText(ProgramDriver &p, const QString &window, int row, const QString &column,
                 const QString &path = QStringLiteral("dw_work"));

// Texts of the boxes reported so far.
QStringList boxTexts(ProgramDriver &p);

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

// --- The form pages (kinds 2, 3 and 4) ---------------------------------------------------------

// Makes the user's word processor a recorder: every document handed to it is
// written as a line to a file of the test, whose path is returned (empty
// when the setting could not be written).
QString recordWordProcessor(const TestEnvironment &env);
// The documents handed to the recording word processor so far.
QStringList handedToWordProcessor(const QString &record);
// A Word document's main text holds the words.
bool documentHolds(const QString &path, const QString &words);

} // namespace journey
