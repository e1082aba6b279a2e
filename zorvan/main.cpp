#include "platform/core/application.h"
#include "platform/ui/driver.h"
#include "zorvan/startup/appobject.h"

int main(int argc, char **argv)
{
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("zorvan"));
    // Only when TESSALY_DRIVER is set: tests drive the program through it.
    ui::driver::installFromEnvironment();
    return zorvan::run();
}
