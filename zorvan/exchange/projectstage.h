#pragma once
// An imported project replaces the one stored under its id in one database
// transaction, and its document takes the old one's place only after that
// transaction has committed. Between the two the new document waits beside
// the old one as <prefix><id>.WRD.staged, with a note (<prefix><id>.WRD.pending)
// holding a fingerprint of the rows it belongs to. Should the program stop in
// between, the recovery finishes the move when the work database holds those
// rows, and drops the waiting document when it does not.

#include <QByteArray>
#include <QString>
#include <QStringList>

class Transaction;

namespace exchange {

// One DELETE per table the import fills (the same list as the copies), each
// with the project id as its one bound value; empty for a year that is not
// four digits.
QStringList deleteStatements(const QString &year);

// A SHA-256 over the project's rows in every table the import fills, read
// through trans (its own uncommitted writes included); empty when a read fails.
QByteArray projectFingerprint(Transaction *trans, const QString &year, const QString &id);

// Puts the document in place as the staged copy and writes the note, which
// names the year and the work database file the rows are written to. On a
// failure errno tells why.
bool stageDocument(const QString &document, const QString &prefix, const QString &id, const QString &year,
                   const QByteArray &fingerprint, const QString &database);
// Moves the staged copy over the project document and removes the note.
bool finishDocument(const QString &prefix, const QString &id);
// Removes the staged copy and the note.
void dropStagedDocument(const QString &prefix, const QString &id);

// Settles the notes left in the DAT folder for this work database (the
// award kinds share the folder); a note whose rows cannot be read now stays.
void recoverPendingImports(Transaction *work);
// The same for the notes this process wrote and could not remove, without
// reading the folder (it holds every project's document): an import run
// settles them before it starts; the notes of an earlier run of the program
// are settled when the main window and the import window open.
void settleOwnPendingImports(Transaction *work);

} // namespace exchange
