/*
 * Looks up open windows by class name through windows::find and their controls by object name with
 * findChild, turning every absent one into the runtime's NullObjectReference error whose text
 * names what was sought. The accessors build on one another: control goes through page,
 * entryControl and baseInfo through control, and the main window's panes through mainWindow, so
 * the first missing link raises the error. Only the page-turner helpers tolerate absence, doing
 * nothing.
 */
#include "zorvan/navigation/pages.h"

#include "platform/core/runtime.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/ui/window.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "zorvan/navigation/uo_xm_allxm.h"
#include "zorvan/navigation/uo_xm_dirtree.h"

#include <QApplication>
#include <QLabel>

namespace navigation {

namespace {
// Being noreturn lets callers that end in it, such as mainWindow, need no return statement after
// the call.
[[noreturn]] void nullObject(const QString &what)
{
    throw RuntimeError(RuntimeErrorCode::NullObjectReference, QString(), what);
}
} // namespace

Window *findPage(const QString &pageClass)
{
    return windows::find(pageClass);
}

Window *page(const QString &pageClass)
{
    Window *w = windows::find(pageClass);
    if (!w)
        nullObject(pageClass);
    return w;
}

dw::DataWindow *control(const QString &pageClass, const QString &controlName)
{
    // findChild searches all descendants of the page, not only its direct children.
    auto *c = page(pageClass)->findChild<dw::DataWindow *>(controlName);
    if (!c)
        nullObject(pageClass + QLatin1Char('.') + controlName);
    return c;
}

dw::DataWindow *baseInfo()
{
    return control(QStringLiteral("w_baseinfo"));
}

dataentry::EntryDataWindow *entryControl(const QString &pageClass, const QString &controlName)
{
    // The cast gives null when the control exists but is not an EntryDataWindow, which raises the
    // same error under the same name.
    auto *c = qobject_cast<dataentry::EntryDataWindow *>(control(pageClass, controlName));
    if (!c)
        nullObject(pageClass + QLatin1Char('.') + controlName);
    return c;
}

Window *mainWindow()
{
    if (Window *w = windows::find(QStringLiteral("w_xm_main")))
        return w;
    // While the main window is still being made (its panes' constructor
    // events), it is not yet the open window of its class.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // The object name is compared and the widget cast, so a top-level widget of another type
        // with this name is passed over.
        if (w->objectName() == u"w_xm_main") {
            if (auto *win = qobject_cast<Window *>(w))
                return win;
        }
    }
    // Reached only when neither the class lookup nor the scan of top-level widgets finds the
    // window.
    nullObject(QStringLiteral("w_xm_main"));
}

uo_xm_allxm *projectList()
{
    auto *l = mainWindow()->findChild<uo_xm_allxm *>(QStringLiteral("tv_allxm"));
    // The error names the pane path, though findChild would also find the list anywhere else under
    // the main window.
    if (!l)
        nullObject(QStringLiteral("w_xm_main.uo_container.tv_allxm"));
    return l;
}

QLabel *countLabel()
{
    auto *l = mainWindow()->findChild<QLabel *>(QStringLiteral("st_xmnum"));
    if (!l)
        nullObject(QStringLiteral("w_xm_main.uo_container.st_xmnum"));
    return l;
}

uo_xm_dirtree *sectionTree()
{
    auto *t = mainWindow()->findChild<uo_xm_dirtree *>(QStringLiteral("tv_dir"));
    if (!t)
        nullObject(QStringLiteral("w_xm_main.uo_content.tv_dir"));
    return t;
}

void raisePageTurner()
{
    if (Window *w = windows::find(QStringLiteral("w_loadon")))
        w->raise();
}

void showPageTurner()
{
    if (Window *w = windows::find(QStringLiteral("w_loadon")))
        w->setVisible(true);
}

} // namespace navigation
