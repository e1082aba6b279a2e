#include "zorvan/navigation/waitscope.h"

#include "platform/ui/window.h"

#include <QLabel>

namespace navigation {

namespace {
const QString waitClass = QStringLiteral("w_wait_msg");
}

WaitScope::WaitScope(const QString &text)
{
    if (!windows::find(waitClass) && !windows::hasFactory(waitClass))
        return;
    m_window = windows::openByName(waitClass);
    if (!text.isNull() && m_window) {
        if (auto *msg = m_window->findChild<QLabel *>(QStringLiteral("st_msg")))
            msg->setText(text);
    }
}

WaitScope::~WaitScope()
{
    if (m_window)
        m_window->close();
}

} // namespace navigation
