#pragma once
// The older project-table schema: ten project tables (lower-case names, seven
// character project ids, text row numbers) created under a suffix on the work
// transaction gtr_work. No result is tested and nothing is committed.

#include <QString>

void uf_createmov(const QString &suffix);
// The form without arguments does nothing.
void uf_createmov();
