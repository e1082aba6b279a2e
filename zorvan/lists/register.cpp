#include "zorvan/lists/register.h"

#include "platform/ui/window.h"
#include "zorvan/lists/w_finishman.h"
#include "zorvan/lists/w_finishunit.h"
#include "zorvan/lists/w_specadv.h"

namespace lists {

void registerPages()
{
    windows::registerClass<w_finishman>("w_finishman");
    windows::registerClass<w_finishunit>("w_finishunit");
    windows::registerClass<w_specadv>("w_specadv");
}

} // namespace lists
