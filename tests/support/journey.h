#pragma once
// A user's journey through the real program: a fresh installation seeded as
// the launcher seeds it (the build's installation folder copied in, nothing of
// the user's overwritten), the program started on a 1024 by 768 screen under
// the offscreen platform, and the steps every journey shares (log in, the
// toolbar, the section tree, typing into a page's cells).

#include "support/programdriver.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class TestEnvironment;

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

} // namespace journey
