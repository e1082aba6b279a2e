#include "zorvan/startup/appobject.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/db/transaction.h"
#include "pubqeld/services/systemerror.h"
#include "pubqeld/services/textfunctions.h"

namespace zorvan {

void createEvent()
{
    runtime::resetGlobals();
    runtime::app().AppName = QStringLiteral("zorvan");
    db::createSystemObjects();
    runtime::setSystemErrorHandler([] { uf_systemerror(); });
    textfunctions::registerExpressionFunctions();
}

}
