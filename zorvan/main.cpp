#include "platform/core/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/modality.h"
#include "platform/ui/translations.h"
#include "zorvan/startup/appobject.h"

int main(int argc, char **argv)
{
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("zorvan"));
    ui::installQtTranslations();
    // Every modal window (a box, a modal window, a file dialog) fences the
    // others off the focus and stays within reach.
    ui::modality::watch();
    // Only when TESSALY_DRIVER is set: tests drive the program through it.
    const auto driver = ui::driver::installFromEnvironment();
    return zorvan::run();
}
