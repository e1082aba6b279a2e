#include "zorvan/navigation/waitscope.h"

#include "platform/ui/window.h"
#include "pubqeld/windows/waitmsg.h"

#include <QLabel>

namespace navigation {

namespace {
const QString waitClass = QStringLiteral("w_wait_msg");
}

WaitScope::WaitScope(const QString &text)
{
    // An open wait window comes to the front without the activation: the
    // keys stay with the page.
    if (Window *open = windows::find(waitClass)) {
        open->raise();
        m_window = open;
    } else if (windows::hasFactory(waitClass)) {
        m_window = windows::openByName(waitClass);
    }
    if (!m_window)
        return;
    if (!text.isNull()) {
        if (auto *msg = m_window->findChild<QLabel *>(QStringLiteral("st_msg")))
            msg->setText(text);
    }
    // On the screen before the work keeps the event loop busy.
    if (auto *wait = qobject_cast<w_msg_base *>(m_window.data()))
        wait->paintNow();
}

WaitScope::~WaitScope()
{
    if (m_window)
        m_window->closeWindow();
}

} // namespace navigation
