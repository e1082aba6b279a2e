#pragma once
// Writes a template source as a .docx in the one look of all the shipped
// templates: A4, a 27 mm binding margin on the left, text within 170 x 257 mm,
// Noto Serif CJK SC body text of 10.5 pt, Noto Sans CJK SC headings, bordered
// tables, page numbers in the footer.

#include "tools/templater/templatesource.h"

#include <QString>

namespace templates {

// The WordprocessingML body of the source (without the section properties).
QString bodyXml(const Source &source);
// Writes the document; a source marked "protect" is protected read-only with
// password. False, with the reason in error, when it cannot be written.
bool writeDocx(const Source &source, const QString &path, const QString &password, QString *error);

// The text width in twips (170 mm), for tables and boxes.
inline constexpr int kTextWidthTwips = 9638;

} // namespace templates
