/*
 * Walks the list that getifaddrs allocates and collects the IPv4 addresses of the interfaces that
 * are up.
 */
#include "host/udp.h"

#include "host/posix/last_error.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <memory>

namespace mavlix::host {

Result<std::vector<Ipv4Address>> interface_addresses() {
    ifaddrs* first = nullptr;
    if (::getifaddrs(&first) != 0) return fail(last_error().message());
    const std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> owner{first, ::freeifaddrs};

    std::vector<Ipv4Address> addresses;
    // An entry may carry no address, so the pointer is tested before its family. The address is
    // stored in network order, hence ntohl.
    for (const auto* entry = first; entry; entry = entry->ifa_next)
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET && (entry->ifa_flags & IFF_UP) != 0)
            addresses.emplace_back(ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr));
    return addresses;
}

}  // namespace mavlix::host
