/*
 * Tests HasConnectedInterface on hand-built interface lists, each holding a loopback entry
 * followed by one eth0 entry whose flags and address family vary per case.
 */
#include "platform/connectivity.h"

#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <memory>
#include <vector>

namespace platform {
namespace {

// A hand-made interface list in the shape getifaddrs() returns.
class InterfaceList {
 public:
  // Appends one entry. AF_UNSPEC stands for an interface without an address, so ifa_addr stays
  // null. make_unique value-initialises both structs, so the new last entry's ifa_next is null and
  // ends the list.
  void Add(const char* name, unsigned flags, sa_family_t family) {
    auto address = std::make_unique<sockaddr>();
    address->sa_family = family;
    auto entry = std::make_unique<ifaddrs>();
    entry->ifa_name = const_cast<char*>(name);
    entry->ifa_flags = flags;
    entry->ifa_addr = family == AF_UNSPEC ? nullptr : address.get();
    if (!entries_.empty()) entries_.back()->ifa_next = entry.get();
    addresses_.push_back(std::move(address));
    entries_.push_back(std::move(entry));
  }
  const ifaddrs* head() const { return entries_.empty() ? nullptr : entries_.front().get(); }

 private:
  // Each struct sits behind its own unique_ptr, so the links between entries stay valid when the
  // vectors grow, and the list lives as long as this object.
  std::vector<std::unique_ptr<sockaddr>> addresses_;
  std::vector<std::unique_ptr<ifaddrs>> entries_;
};

TEST(ConnectivityTest, NeedsAnInterfaceThatIsUpWithAnAddress) {
  struct Case {
    const char* what;
    unsigned flags;
    sa_family_t family;
    bool connected;
  };
  const Case cases[] = {
      {"loopback only", IFF_UP | IFF_LOOPBACK, AF_INET, false},
      {"ethernet down", 0, AF_INET, false},
      {"ethernet up, link layer only", IFF_UP, AF_PACKET, false},
      {"ethernet up, no address", IFF_UP, AF_UNSPEC, false},
      {"ethernet up, IPv4", IFF_UP | IFF_RUNNING, AF_INET, true},
      {"ethernet up, IPv6", IFF_UP, AF_INET6, true},
  };
  for (const Case& c : cases) {
    InterfaceList list;
    list.Add("lo", IFF_UP | IFF_LOOPBACK, AF_INET6);
    list.Add("eth0", c.flags, c.family);
    EXPECT_EQ(HasConnectedInterface(list.head()), c.connected) << c.what;
  }
  EXPECT_FALSE(HasConnectedInterface(nullptr));
}

}  // namespace
}  // namespace platform
