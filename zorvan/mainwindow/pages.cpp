/*
 * Finds open pages by class name in the window registry and their controls by object name; a page
 * that is not open becomes the runtime's null-object error.
 */
#include "zorvan/mainwindow/pages.h"

#include "platform/datawindow/control/dwcontrol.h"

#include <QAbstractButton>

namespace pages {

Window *find(const QString &className)
{
    return windows::find(className);
}

Window *require(const QString &className)
{
    Window *w = windows::find(className);
    if (!w)
        throw RuntimeError(RuntimeErrorCode::NullObjectReference, QString(), className);
    return w;
}

dw::DataWindow *dwWork(const QString &className)
{
    return control<dw::DataWindow>(require(className), QStringLiteral("dw_work"));
}

void enableButtons(const QString &className, const QStringList &buttons, bool enabled)
{
    Window *page = require(className);
    // A missing button throws part way, after the buttons listed before it have already been set.
    for (const QString &name : buttons)
        control<QWidget>(page, name)->setEnabled(enabled);
}

} // namespace pages
