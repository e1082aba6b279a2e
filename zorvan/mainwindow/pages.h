#pragma once
// The main window and the page turner reach the section and list pages by
// class name through the window registry, and their controls by object name,
// so that they need no page's header. A page or control that is not there is
// the runtime's null-object error, as a null window variable would be.

#include "platform/core/runtime.h"
#include "platform/ui/window.h"

#include <QString>
#include <QWidget>

namespace dw {
class DataWindow;
}

namespace pages {

// The open page of that class, or null.
Window *find(const QString &className);

// The open page of that class; the null-object error when it is not open.
Window *require(const QString &className);

// The control of that object name and type on the page; the null-object error
// when the page or the control is missing.
template <class T>
T *control(Window *page, const QString &objectName)
{
    requireObject(page, "page");
    T *c = page->findChild<T *>(objectName);
    if (!c)
        throw RuntimeError(RuntimeErrorCode::NullObjectReference, QString(), objectName, QString(),
                           page->className());
    return c;
}

// dw_work of the page of that class.
dw::DataWindow *dwWork(const QString &className);

// Sets Enabled of the named buttons of the page of that class.
void enableButtons(const QString &className, const QStringList &buttons, bool enabled);

} // namespace pages
