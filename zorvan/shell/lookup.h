#pragma once
// How the program's windows reach one another, below all of them: a window by
// its class, a control of a window by its type and object name, and the main
// window, also while it is being made. The find functions answer null for
// what is not there; require and control raise the runtime's null-object
// error, as a null window variable or reference would.

#include "platform/core/runtime.h"
#include "platform/ui/window.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace dw {
class DataWindow;
}

namespace shell {

// The open window of that class, or null.
Window *find(const QString &className);
// The open window of that class, or the null-object error.
Window *require(const QString &className);

// The same by class: the open window of class W, or null / the error.
template <class W>
W *find()
{
    return qobject_cast<W *>(find(QString::fromLatin1(W::staticMetaObject.className())));
}
template <class W>
W *require()
{
    W *w = find<W>();
    if (!w)
        throw RuntimeError(RuntimeErrorCode::NullObjectReference, QString(),
                           QString::fromLatin1(W::staticMetaObject.className()));
    return w;
}

// The control of that type and object name on a window; the null-object
// error when the window or the control is missing.
template <class T>
T *control(QWidget *window, const QString &objectName)
{
    requireObject(window, "window");
    T *c = window->findChild<T *>(objectName);
    if (!c) {
        auto *w = qobject_cast<Window *>(window);
        throw RuntimeError(RuntimeErrorCode::NullObjectReference, QString(), objectName, QString(),
                           w ? w->className() : window->objectName());
    }
    return c;
}
// The same on the open window of that class.
template <class T>
T *control(const QString &className, const QString &objectName)
{
    return control<T>(require(className), objectName);
}

// The control, or null when the window or the control is missing.
template <class T>
T *findControl(const QString &className, const QString &objectName)
{
    Window *w = find(className);
    return w ? w->findChild<T *>(objectName) : nullptr;
}

// A page's DataWindow control ("dw_work", "dw_xmxy"), or the error.
dw::DataWindow *dataWindow(const QString &className, const QString &controlName = QStringLiteral("dw_work"));
// The base page's work control (w_baseinfo.dw_work): every project of the
// year; or the error.
dw::DataWindow *baseInfo();
// Sets Enabled of the named buttons of the page of that class.
void enableButtons(const QString &className, const QStringList &buttons, bool enabled);

// The main window (class w_xm_main), or null. While it is being made (its
// panes build the section tree, which opens the pages) it is not yet the open
// window of its class, so the top-level windows are asked too: the one of
// that class, or one named so (a stand-in main window hosting a real pane).
QWidget *findMainWindow();
// The main window, or the null-object error; typed: the error also when it
// is not a W.
template <class W = QWidget>
W *mainWindow()
{
    W *w = qobject_cast<W *>(findMainWindow());
    if (!w)
        throw RuntimeError(RuntimeErrorCode::NullObjectReference, QString(), QStringLiteral("w_xm_main"));
    return w;
}
// A pane or control of the main window by type and object name, or the error.
template <class T>
T *mainControl(const QString &objectName)
{
    return control<T>(mainWindow(), objectName);
}

// The page turner w_loadon shown (its Visible := true); nothing while it is
// not open. Its layer keeps it above the pages.
void showPageTurner();

} // namespace shell
