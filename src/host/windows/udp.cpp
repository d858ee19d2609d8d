/*
 * Lists the IPv4 addresses of the adapters that are up, in host byte order. A machine with no
 * addresses gives an empty list; other failures give the system's message.
 */
#include "host/udp.h"

#include "host/windows/win32.h"

#include <iphlpapi.h>

namespace mavlix::host {

Result<std::vector<Ipv4Address>> interface_addresses() {
    constexpr ULONG unicast_only = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    std::vector<IP_ADAPTER_ADDRESSES> room;  // the list's nodes and all that they point to
    ULONG bytes = 0;
    ULONG status = ERROR_BUFFER_OVERFLOW;
    // The first pass reports 0 bytes, so the call fails and sets the size needed. The loop repeats
    // because the list can grow between calls.
    while (status == ERROR_BUFFER_OVERFLOW) {
        room.resize(bytes / sizeof(IP_ADAPTER_ADDRESSES) + 1);
        status = ::GetAdaptersAddresses(AF_INET, unicast_only, nullptr, room.data(), &bytes);
    }
    if (status == ERROR_NO_DATA) return {};
    if (status != ERROR_SUCCESS) return fail(error_of(status).message());

    std::vector<Ipv4Address> addresses;
    for (const auto* adapter = room.data(); adapter; adapter = adapter->Next) {
        if (adapter->OperStatus != IfOperStatusUp) continue;
        for (const auto* entry = adapter->FirstUnicastAddress; entry; entry = entry->Next)
            addresses.emplace_back(
                ntohl(reinterpret_cast<const sockaddr_in*>(entry->Address.lpSockaddr)->sin_addr.s_addr));
    }
    return addresses;
}

}  // namespace mavlix::host
