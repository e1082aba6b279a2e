/*
 * Gives platform tests a bare runtime: fresh globals, the application named zorvan, system
 * objects, and an empty value as system-error handler.
 */
#include "support/start.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/db/transaction.h"

namespace testsupport {

void startApplication()
{
    runtime::resetGlobals();
    runtime::app().AppName = QStringLiteral("zorvan");
    db::createSystemObjects();
    runtime::setSystemErrorHandler({});
}

} // namespace testsupport
