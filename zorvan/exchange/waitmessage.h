#pragma once
// The wait window shown while one project is imported (uf_showmsg and
// uf_closemsg), with the text it shows kept for tests.

#include <QString>

namespace exchange {

void showWaitMessage(const QString &text);
void closeWaitMessage();
// The text shown now (empty when none), for tests.
QString currentWaitMessage();

} // namespace exchange
