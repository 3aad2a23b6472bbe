// Whether the machine is connected to a network, the stand-in for
// InternetGetConnectedState.
#pragma once

struct ifaddrs;

namespace platform {

// True when a network interface other than loopback is up and has an IPv4 or
// IPv6 address.
bool IsConnected();

// The rule of IsConnected() applied to a list from getifaddrs().
bool HasConnectedInterface(const ifaddrs* interfaces);

}  // namespace platform
