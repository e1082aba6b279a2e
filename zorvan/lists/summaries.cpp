#include "zorvan/lists/summaries.h"

#include "platform/core/runtime.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/datawindow/datastore.h"
#include "platform/ui/window.h"

namespace lists {

dw::DataWindow *baseInfoWork()
{
    Window *page = requireObject(windows::find(QStringLiteral("w_baseinfo")), "w_baseinfo");
    return requireObject(page->findChild<dw::DataWindow *>(QStringLiteral("dw_work")), "w_baseinfo.dw_work");
}

void setBaseInfoText(const char *object, const QString &text)
{
    dw::DataWindow *base = baseInfoWork();
    // The text goes in as a value of the property, never through a Modify
    // string built from names.
    if (!base->dataStore()->setProperty(QString::fromLatin1(object), QStringLiteral("text"),
                                        text.isNull() ? QString(QLatin1String("")) : text))
        throw RuntimeError(RuntimeErrorCode::NullObjectReference, QString(), QString::fromLatin1(object));
    base->viewport()->update();
}

} // namespace lists
