/*
 * Answers small questions to the operating system: a lock that keeps a second copy of the program
 * out, an ICMP echo test, the login name and the running program's path. ping tries an
 * unprivileged ICMP socket first and starts the ping program only when that socket cannot be made;
 * the functions share no state.
 */
#include "platform/os/system.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ossys {

InstanceLock takeInstanceLock(const QString &file)
{
    // Opened for writing: an flock over NFS is a lock of the whole file there,
    // which needs a file open for writing.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return InstanceLock::Failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved before close can change it; only EWOULDBLOCK, a lock held by another open
        // file, counts as HeldElsewhere, any other error as Failed.
        const int why = errno;
        ::close(fd);
        return why == EWOULDBLOCK ? InstanceLock::HeldElsewhere : InstanceLock::Failed;
    }
    return InstanceLock::Taken; // fd stays open for the rest of the run
}

namespace {

// tried is set only once the socket exists, so false with tried means no reply, and a failed send
// still counts as tried and gets no fallback.
bool pingBySocket(quint32 address, int timeoutMs, bool &tried)
{
    tried = false;
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (s < 0)
        return false; // not allowed for this user (net.ipv4.ping_group_range)
    tried = true;
    unsigned char packet[sizeof(icmphdr) + 20] = {};
    auto *h = reinterpret_cast<icmphdr *>(packet);
    h->type = ICMP_ECHO;
    h->un.echo.sequence = htons(1);
    memset(packet + sizeof(icmphdr), ' ', 20); // the kernel fills id and checksum
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    bool ok = false;
    if (::sendto(s, packet, sizeof packet, 0, reinterpret_cast<sockaddr *>(&to), sizeof to) >= 0) {
        pollfd p = {s, POLLIN, 0};
        // Each poll waits the whole time-out again; replies that are not echo replies are read and
        // dropped, an interrupted recv is retried, any other recv error ends the wait.
        while (::poll(&p, 1, timeoutMs) > 0) {
            unsigned char reply[512];
            const ssize_t n = ::recv(s, reply, sizeof reply, 0);
            if (n >= ssize_t(sizeof(icmphdr)) && reinterpret_cast<icmphdr *>(reply)->type == ICMP_ECHOREPLY) {
                ok = true;
                break;
            }
            if (n < 0 && errno != EINTR)
                break;
        }
    }
    ::close(s);
    return ok;
}

} // namespace

bool ping(quint32 address, int timeoutMs)
{
    bool tried = false;
    const bool replied = pingBySocket(address, timeoutMs, tried);
    if (tried)
        return replied;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ping"));
    if (program.isEmpty())
        return false;
    in_addr a;
    a.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET, &a, text, sizeof text))
        return false;
    QProcess p;
    // The time-out goes to the program in seconds with three decimals, 1500 ms giving "1.500", and
    // the address as dotted text from inet_ntop.
    p.start(program, {QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
                      QString::number(timeoutMs / 1000.0, 'f', 3), QString::fromLatin1(text)});
    // Two extra seconds let the program start and end on its own; past that it is killed and
    // reaped before false is returned.
    if (!p.waitForFinished(timeoutMs + 2000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString userName()
{
    // The password entry of the effective user comes first; USER is read only when there is none.
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString env = QString::fromLocal8Bit(qgetenv("USER"));
    return env.isEmpty() ? QString() : env;
}

QString executablePath()
{
    const QString p = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return p.isEmpty() ? QString() : p;
}

} // namespace ossys
