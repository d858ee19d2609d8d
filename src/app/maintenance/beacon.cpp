#include "app/maintenance/beacon.h"

#include "base/json.h"
#include "host/udp.h"

namespace mavlix::app {
namespace {

using host::Ipv4Address;

constexpr auto period = 5s;
constexpr std::uint16_t beacon_port = 41234;

/// The address on the way to the internet, which is the LAN's however many interfaces there are.
Ipv4Address local_address(const Executor& executor) {
    const host::UdpEndpoint anywhere_outside{Ipv4Address{{8, 8, 8, 8}}, 80};
    const auto address = host::local_address_towards(executor, anywhere_outside);
    return address && !address->is_unspecified() && !address->is_loopback() ? *address : Ipv4Address::loopback();
}

}  // namespace

Task<> beacon_task(Logger log) {
    const auto strand = co_await this_strand;
    auto socket = host::open_udp(strand);
    if (!socket) co_return log.error("UDP socket error: {}", socket.error());
    if (const auto allowed = host::allow_broadcast(*socket); !allowed)
        log.error("UDP socket error: {}", allowed.error());
    log.info("UDP socket ready. Broadcasting...");

    for (Result<> last;;) {
        co_await sleep_for(period);
        // Asked each time: a new lease or another cable changes it.
        const auto message = json_text({{"app", "MavlixDesktop"}, {"ip", local_address(strand).to_string()}});
        auto sent = co_await host::send_to(*socket, {Ipv4Address::broadcast(), beacon_port}, message);
        if (!sent && sent != last) log.error("Broadcast error: {}", sent.error());
        last = std::move(sent);
    }
}

}  // namespace mavlix::app
