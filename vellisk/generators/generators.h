#pragma once
// The nomination-document generators of the natural-science (kind "2"),
// technological-invention ("3") and progress ("4") awards. Each fills the
// open copy of its kind's print template from the project's rows in the
// year tables through the Word wrapper and ends by writing "-" at "ending".

#include <QString>

class nvo_word;

void uf_gengjzrkxbook(const QString &xmId, nvo_word *word);
void uf_gengjjsfmbook(const QString &xmId, nvo_word *word);
void uf_gengjkjjbbook(const QString &xmId, nvo_word *word);
