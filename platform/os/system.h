#pragma once
// Small questions to the operating system for the file service.

#include <QString>

namespace ossys {

// Takes the per-user lock named after the application ($XDG_RUNTIME_DIR, else
// the temporary folder with the user id in the name). True when this call got
// it; the lock is then held until the process ends. A second call, in this or
// another process, answers false while it is held.
bool takeInstanceLock(const QString &name);

// One ICMP echo to a dotted IPv4 address with a time-out in milliseconds:
// through an unprivileged ICMP socket, else through the ping program (started
// with an argument list). False when no reply came or neither way is allowed.
bool ping(quint32 addressNetworkOrder, int timeoutMs);

// The login name of the user running the program; null when unknown.
QString userName();
// The full path of the running program; null when unknown.
QString executablePath();

} // namespace ossys
