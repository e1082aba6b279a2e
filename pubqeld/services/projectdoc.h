#pragma once
// The project document: one Word file per project in the installation's DAT
// folder, named by a kind prefix ("ZG", "NR", "GJ", "CX") and the project id.
// Every window that reaches a project document (printing, the section tree,
// the Word-text pages, the exchange) takes its path from here, so an id that
// could leave the folder or name another file never becomes a path.

#include <QString>

// True when id (trimmed) may name a file: not empty, at most 40 characters,
// no control characters, "/", "\", ":" or "..".
bool uf_isvalidprojectid(const QString &id);

// The file name prefix + trimmed id + ".WRD", or a null string for a refused id.
QString uf_projectdocname(const QString &prefix, const QString &id);

// The full native path of that file in the installation's DAT folder, or a
// null string for a refused id.
QString uf_projectdocpath(const QString &prefix, const QString &id);

// Why a project document could not be made from its template (osError: the
// copy's errno): a full disk or a data folder that cannot be written, in the
// message route's words, else that the template could not be copied.
QString uf_projectdocnotmade(const QString &templatePath, int osError);
