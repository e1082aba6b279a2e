#pragma once
// The wait window w_wait_msg for the length of a scope: opened by the
// constructor (with a text for its st_msg, or the window's own), closed on
// every way out of the scope. Nothing while the program has no wait window.

#include <QPointer>
#include <QString>

class Window;

namespace navigation {

class WaitScope
{
public:
    explicit WaitScope(const QString &text = QString());
    ~WaitScope();
    WaitScope(const WaitScope &) = delete;
    WaitScope &operator=(const WaitScope &) = delete;

private:
    QPointer<Window> m_window;
};

} // namespace navigation
