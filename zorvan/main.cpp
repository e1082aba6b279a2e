#include "platform/core/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/translations.h"
#include "zorvan/startup/appobject.h"

int main(int argc, char **argv)
{
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("zorvan"));
    ui::installQtTranslations();
    // Only when TESSALY_DRIVER is set: tests drive the program through it.
    const auto driver = ui::driver::installFromEnvironment();
    return zorvan::run();
}
