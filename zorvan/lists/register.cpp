/*
 * Registers a factory for each list page under its class name; each factory builds a new page and
 * stores it in that page class's window variable before it returns the page.
 */
#include "zorvan/lists/register.h"

#include "platform/ui/window.h"
#include "zorvan/lists/w_finishman.h"
#include "zorvan/lists/w_finishunit.h"
#include "zorvan/lists/w_specadv.h"

namespace lists {

namespace {

template <class W>
void add(const char *name)
{
    windows::registerFactory(QString::fromLatin1(name), [] {
        W *w = new W;
        windows::var<W>() = w;
        return w;
    });
}

} // namespace

void registerPages()
{
    add<w_finishman>("w_finishman");
    add<w_finishunit>("w_finishunit");
    add<w_specadv>("w_specadv");
}

} // namespace lists
