#include "zorvan/windows.h"

#include "platform/ui/window.h"
#include "pubqeld/windows/waitmsg.h"
#include "zorvan/exchange/w_export.h"
#include "zorvan/exchange/w_import.h"
#include "zorvan/lists/register.h"
#include "zorvan/mainwindow/w_xm_main.h"
#include "zorvan/sections/register.h"

namespace zorvan {

void registerWindows()
{
    // Each area of the program adds its registration call here.
    registerMainWindow();
    // The project check and the switch open the wait window by name.
    windows::registerClass<w_wait_msg>("w_wait_msg");
    windows::registerClass<w_export>("w_export");
    windows::registerClass<w_import>("w_import");
    sections::registerPages();
    lists::registerPages();
}

}
