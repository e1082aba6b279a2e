#include "zorvan/exchange/waitmessage.h"

#include "platform/ui/pointer.h"

namespace exchange {

namespace {
QString g_text;
}

void showWaitMessage(const QString &text)
{
    g_text = text;
    ui::setPointer(ui::Pointer::HourGlass);
}

void closeWaitMessage()
{
    g_text.clear();
    ui::setPointer(ui::Pointer::Arrow);
}

QString currentWaitMessage()
{
    return g_text;
}

} // namespace exchange
