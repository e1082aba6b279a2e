/*
 * Three entry points, one per award kind, each builds a Generation from its own name, its kind and
 * the caller's project id and Word wrapper, and runs it once.
 */
#include "vellisk/generators/generators.h"

#include "vellisk/generators/generation.h"

void uf_gengjzrkxbook(const QString &xmId, nvo_word *word)
{
    generators::Generation("uf_gengjzrkxbook", generators::Kind::Science, xmId, word).run();
}

void uf_gengjjsfmbook(const QString &xmId, nvo_word *word)
{
    generators::Generation("uf_gengjjsfmbook", generators::Kind::Invention, xmId, word).run();
}

void uf_gengjkjjbbook(const QString &xmId, nvo_word *word)
{
    generators::Generation("uf_gengjkjjbbook", generators::Kind::Progress, xmId, word).run();
}
