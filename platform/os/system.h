#pragma once
// Small questions to the operating system for the file service.

#include <QString>

namespace ossys {

// An flock on the lock file (made when missing), held until the process
// ends, however it ends. Taken: this call got it. HeldElsewhere: another
// process holds it, or this one did already (flock locks belong to the open
// file description). Failed: the file could not be opened or locked.
enum class InstanceLock { Taken, HeldElsewhere, Failed };
InstanceLock takeInstanceLock(const QString &file);

// One ICMP echo to a dotted IPv4 address with a time-out in milliseconds:
// through an unprivileged ICMP socket, else through the ping program (started
// with an argument list). False when no reply came or neither way is allowed.
bool ping(quint32 addressNetworkOrder, int timeoutMs);

// The login name of the user running the program; null when unknown.
QString userName();
// The full path of the running program; null when unknown.
QString executablePath();

} // namespace ossys
