#pragma once
// The office suite and the desktop around the engine: LibreOffice converts
// (headless, in a private profile, so that it never meets the user's own
// running LibreOffice), the desktop's word processor shows documents, and the
// print command prints PDFs. Programs are started with argument lists, never
// through a shell. Every function throws Failure with a reason for the user.

#include <QString>

namespace word::office {

// The LibreOffice program, empty when it is not installed.
QString officeProgram();
// The private LibreOffice profile of the program's headless runs.
QString profileFolder();

// Converts input into outDir; format is "pdf" or "docx". Returns the path of
// the converted file. Waits for LibreOffice as long as it works
// (ossys::WorkWatch), however long that takes on a busy machine.
QString convert(const QString &input, const QString &format, const QString &outDir);

// Hands path to the word processor (the setting commands/word_processor;
// empty: LibreOffice Writer when installed, else the desktop opener). Returns
// at once.
void show(const QString &path);

// Prints a PDF with the print command (the setting commands/print, "lp").
void printPdf(const QString &pdf, int timeoutMs = 120000);

} // namespace word::office
