#include "zorvan/windows.h"

#include "platform/ui/window.h"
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
    windows::registerFactory(QStringLiteral("w_export"), []() -> Window * {
        auto *w = new w_export;
        windows::var<w_export>() = w;
        return w;
    });
    windows::registerFactory(QStringLiteral("w_import"), []() -> Window * {
        auto *w = new w_import;
        windows::var<w_import>() = w;
        return w;
    });
    sections::registerPages();
    lists::registerPages();
}

}
