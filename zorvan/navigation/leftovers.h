#pragma once
// What an interrupted or abandoned run leaves in the installation, and its
// removal: project documents that no project names any more (a delete killed
// after its commit, a new project never saved, a document saved again by the
// word processor after its project went), the program's own temporary
// files, which it makes beside the file they replace as "." + that file's
// name + "." + six letters or digits (osfiles, the zip control; libzip's
// own beside such a temporary once more so), and the
// private working folders of a killed run.
//
// Only what the program itself names so goes, in its own folders, and only
// regular files of this user that are not read-only: a document goes only
// when every work database of the kinds that share its prefix was read and
// none of their rows, of any year and any table, names it. A working folder
// goes only when it is this user's and no running copy of the program holds
// it (osfiles::WorkFolder).

#include <QSet>
#include <QString>

#include <optional>

namespace leftovers {

// Of ids, those (trimmed) that no row of any table of the work databases of
// the award kinds whose documents carry prefix names in its XM_ID column;
// none when a database that had to be read could not be (a missing file
// included).
std::optional<QSet<QString>> unnamedIds(const QString &prefix, const QSet<QString> &ids);

// Removes the project document of id when the work databases were read and no
// row names it; true when it went.
bool removeUnnamedDocument(const QString &prefix, const QString &id);

// Removes this user's temporary files in folder (only those of target, a
// file name, when given); how many went.
int removeTemporaries(const QString &folder, const QString &target = QString());

// The exchange's private working folders (osfiles::WorkFolder), by their
// prefix under the installation folder: an export's document copy and its
// archive, an unpacked package, an imported project's document.
inline const QString kExportFolder = QStringLiteral("\\DAT\\.export-");
inline const QString kPackageFolder = QStringLiteral("\\IMP\\.package-");
inline const QString kProjectFolder = QStringLiteral("\\IMP\\.project-");

// Removes the working folders that a killed run left: the exchange's and the
// program's own in TMPDIR, none that a running copy of the program holds.
// How many went.
int removeWorkFolders();

// The program's leftovers: the temporaries in DAT and EXP, the project
// documents in DAT that no row names (none of a prefix whose databases cannot
// all be read) and the working folders of a killed run. How many files and
// folders went.
int sweep();

} // namespace leftovers
