/*
 * Looks up windows and their controls for the pages: find answers null, require and control raise
 * the null-object error, and findMainWindow also searches the top-level widgets while the main
 * window is still being built.
 */
#include "zorvan/shell/lookup.h"

#include "platform/datawindow/control/dwcontrol.h"

#include <QAbstractButton>
#include <QApplication>

namespace shell {

namespace {
const QString kMain = QStringLiteral("w_xm_main");
const QString kTurner = QStringLiteral("w_loadon");
} // namespace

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

dw::DataWindow *dataWindow(const QString &className, const QString &controlName)
{
    return control<dw::DataWindow>(className, controlName);
}

dw::DataWindow *baseInfo()
{
    return dataWindow(QStringLiteral("w_baseinfo"));
}

void enableButtons(const QString &className, const QStringList &buttons, bool enabled)
{
    Window *page = require(className);
    // A missing button raises the error midway, leaving the buttons before it already changed.
    for (const QString &name : buttons)
        control<QWidget>(page, name)->setEnabled(enabled);
}

QWidget *findMainWindow()
{
    if (Window *w = windows::find(kMain))
        return w;
    QWidget *named = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // A widget of class w_xm_main wins at once; one merely named so is kept only as the
        // fallback.
        if (w->inherits("w_xm_main"))
            return w;
        if (!named && w->objectName() == kMain)
            named = w;
    }
    return named;
}

void showPageTurner()
{
    if (Window *w = windows::find(kTurner))
        w->setVisible(true);
}

} // namespace shell
