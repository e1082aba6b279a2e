/*
 * Starts test applications through the program's own create event.
 */
#include "support/start.h"

#include "zorvan/startup/appobject.h"

namespace testsupport {

void startApplication()
{
    zorvan::createEvent();
}

} // namespace testsupport
