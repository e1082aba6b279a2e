#include "vellisk/generators/generators.h"

#include "pubqeld/services/nvo_word.h"

// Until the generators fill the forms, each only closes its document.
void uf_gengjzrkxbook(const QString &, nvo_word *word)
{
    word->WDInsText2BK(QStringLiteral("ending"), QStringLiteral("-"));
}

void uf_gengjjsfmbook(const QString &, nvo_word *word)
{
    word->WDInsText2BK(QStringLiteral("ending"), QStringLiteral("-"));
}

void uf_gengjkjjbbook(const QString &, nvo_word *word)
{
    word->WDInsText2BK(QStringLiteral("ending"), QStringLiteral("-"));
}
