/*
 * Shows and closes the wait window by class name. show opens w_wait_msg when that class exists,
 * sets its st_msg text and sets the hourglass. close hides and closes an open one and brings back
 * the arrow.
 */
#include "zorvan/mainwindow/waitwindow.h"

#include "platform/core/runtime.h"
#include "platform/ui/pointer.h"
#include "platform/ui/window.h"

#include <QApplication>
#include <QLabel>

namespace waitwindow {

void show(const QString &text)
{
    Window *w = nullptr;
    try {
        w = windows::openByName(QStringLiteral("w_wait_msg"));
    } catch (const RuntimeError &e) {
        // A program without the wait window still shows the hourglass.
        if (e.number() != int(RuntimeErrorCode::UnknownObjectType))
            throw;
    }
    if (w)
        if (auto *msg = w->findChild<QLabel *>(QStringLiteral("st_msg")))
            msg->setText(text);
    ui::setPointer(ui::Pointer::HourGlass);
    // Runs pending events except user input, so the text is drawn before the long work blocks the
    // loop.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void close()
{
    if (Window *w = windows::find(QStringLiteral("w_wait_msg"))) {
        w->hide();
        w->close();
    }
    ui::setPointer(ui::Pointer::Arrow);
}

} // namespace waitwindow
