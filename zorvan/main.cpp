#include "platform/core/application.h"
#include "platform/core/globals.h"
#include "pubqeld/services/messageroute.h"
#include "zorvan/startup/appobject.h"

#include <QTextStream>

int main(int argc, char **argv)
{
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("zorvan"));
    zorvan::createEvent();

    gs_title = QStringLiteral("Tessaly");
    uf_setdwmessagetitle(gs_title);

    // The start-up windows (splash, award-and-year choice, main window) are
    // not part of this build yet.
    QTextStream(stderr) << "Tessaly: the start-up windows are not built yet.\n";
    return 0;
}
