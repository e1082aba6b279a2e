#include "zorvan/lists/summaries.h"

#include "platform/core/runtime.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/datawindow/datastore.h"
#include "platform/ui/window.h"
#include "zorvan/shell/lookup.h"

namespace lists {

void setBaseInfoText(const char *object, const QString &text)
{
    dw::DataWindow *base = shell::baseInfo();
    // The text goes in as a value of the property, never through a Modify
    // string built from names.
    if (!base->dataStore()->setProperty(QString::fromLatin1(object), QStringLiteral("text"),
                                        text.isNull() ? QString(QLatin1String("")) : text))
        throw RuntimeError(RuntimeErrorCode::NullObjectReference, QString(), QString::fromLatin1(object));
    base->viewport()->update();
}

} // namespace lists
