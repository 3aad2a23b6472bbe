/*
 * Scans the getifaddrs interface list for a non-loopback interface that is up and has an IPv4 or
 * IPv6 address.
 */
#include "platform/connectivity.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace platform {

bool HasConnectedInterface(const ifaddrs* interfaces) {
  for (const ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
    if ((i->ifa_flags & IFF_UP) == 0 || (i->ifa_flags & IFF_LOOPBACK) != 0) continue;
    // Entries without an address are skipped, and link-layer families such as AF_PACKET fall
    // through the check below.
    if (i->ifa_addr == nullptr) continue;
    if (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6) return true;
  }
  return false;
}

bool IsConnected() {
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return false;
  bool connected = HasConnectedInterface(interfaces);
  freeifaddrs(interfaces);
  return connected;
}

}  // namespace platform
