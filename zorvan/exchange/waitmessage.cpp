/*
 * Keeps the wait window's text in a file-level string beside uf_showmsg and uf_closemsg, so
 * currentWaitMessage can report it.
 */
#include "zorvan/exchange/waitmessage.h"

#include "pubqeld/windows/waitmsg.h"

namespace exchange {

namespace {
QString g_text;
}

void showWaitMessage(const QString &text)
{
    g_text = text;
    uf_showmsg(text);
}

void closeWaitMessage()
{
    g_text.clear();
    uf_closemsg();
}

QString currentWaitMessage()
{
    return g_text;
}

} // namespace exchange
