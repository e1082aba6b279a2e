/*
 * Every event is delivered inside a catch. A RuntimeError or other std::exception thrown by a
 * handler goes to the system-error event, and the event counts as unhandled.
 */
#include "platform/core/application.h"
#include "platform/core/memory.h"
#include "platform/core/runtime.h"

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    memory::fixAllocatorThresholds();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const RuntimeError &e) {
        runtime::reportRuntimeError(e);
    } catch (const std::exception &e) {
        runtime::reportOtherException(e,
                                      receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QString());
    }
    // Reached only after a caught exception.
    return false;
}
