#include "zorvan/windows.h"

#include "platform/ui/window.h"
#include "zorvan/lists/register.h"
#include "zorvan/mainwindow/w_xm_main.h"
#include "zorvan/sections/register.h"

namespace zorvan {

void registerWindows()
{
    // Each area of the program adds its registration call here.
    registerMainWindow();
    sections::registerPages();
    lists::registerPages();
}

}
