#pragma once
// One project into the transfer database: its document zipped into a blob and
// its rows of the fourteen tables, committed together or not at all. Used by
// the export window; free of widgets.

#include <QString>

class ZipControl;

namespace exchange {

// Removes every row of the project from the transfer database (gtr_mov) and commits.
void clearMovProject(const QString &id);
// Writes the project (name for the messages) through gtr_mov; true when all
// of it is there and committed, else nothing of it is.
bool extractProject(const QString &id, const QString &name, ZipControl *nr, ZipControl *bj);
// Releases gtr_mov, replaces DAT\VNMOV.DB by a copy of FRM\DB.ORG and
// connects gtr_mov to it; false after the message (or the connection error).
bool freshTransferDatabase();

} // namespace exchange
