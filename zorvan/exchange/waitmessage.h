#pragma once
// The wait message shown while one project is imported: the hourglass and the
// text. Kept behind these two calls so that the shared wait window can take
// them over without touching the import run.

#include <QString>

namespace exchange {

void showWaitMessage(const QString &text);
void closeWaitMessage();
// The text shown now (empty when none), for tests.
QString currentWaitMessage();

} // namespace exchange
