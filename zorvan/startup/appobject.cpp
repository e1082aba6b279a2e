#include "zorvan/startup/appobject.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "pubqeld/services/systemerror.h"

namespace zorvan {

void createEvent()
{
    runtime::resetGlobals();
    runtime::app().AppName = QStringLiteral("zorvan");
    runtime::setSystemErrorHandler([] { uf_systemerror(); });
}

}
