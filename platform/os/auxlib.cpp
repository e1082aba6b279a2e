/*
 * Small system helpers: a random UUID as text, the hardware address and IPv4 address of the first
 * interface that is up and not loopback (both found by walking the getifaddrs list with the same
 * filter), and turning off a widget's context menu.
 */
#include "platform/os/auxlib.h"

#include <QUuid>
#include <QWidget>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>

QString GetGUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

namespace {

// An entry qualifies only with an address, the up flag and no loopback flag; each caller then
// filters by address family.
bool usable(const ifaddrs *a)
{
    return a->ifa_addr && (a->ifa_flags & IFF_UP) && !(a->ifa_flags & IFF_LOOPBACK);
}

} // namespace

QString GetMac(int)
{
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return {};
    QString mac;
    // The loop stops at the first match, and the list is freed after a successful getifaddrs
    // whether or not one was found.
    for (ifaddrs *a = list; a && mac.isEmpty(); a = a->ifa_next) {
        if (!usable(a) || a->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto *ll = reinterpret_cast<const sockaddr_ll *>(a->ifa_addr);
        if (ll->sll_halen != 6)
            continue;
        QStringList parts;
        for (int i = 0; i < 6; ++i)
            parts << QStringLiteral("%1").arg(ll->sll_addr[i], 2, 16, QLatin1Char('0'));
        mac = parts.join(QLatin1Char(':'));
    }
    ::freeifaddrs(list);
    return mac;
}

QString GetLastIP()
{
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return {};
    QString ip;
    for (ifaddrs *a = list; a && ip.isEmpty(); a = a->ifa_next) {
        if (!usable(a) || a->ifa_addr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto *in = reinterpret_cast<const sockaddr_in *>(a->ifa_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            ip = QString::fromLatin1(text);
    }
    ::freeifaddrs(list);
    return ip;
}

long PB_FlashAntiMenu(QWidget *control)
{
    if (!control)
        return 0;
    // PreventContextMenu: the right click is not handed on to the window either.
    control->setContextMenuPolicy(Qt::PreventContextMenu);
    return 1;
}
