/*
 * Offers the input to the Socket.IO readers under the default namespace and "/agent". An event
 * must read back equal once written, and no input may be a packet of both namespaces.
 */
#include "backend/sio/packets.h"
#include "fuzz.h"

#include <cassert>
#include <tuple>

namespace mavlix {

void fuzz::check(std::string_view input) {
    using namespace backend::sio;

    // A negative wait would fail here, as it would give a time before the one it is counted from.
    if (const auto ping_wait = parse_open_packet(input)) assert(Instant{} + *ping_wait >= Instant{});

    int takers = 0;
    for (const auto& space : {Namespace{}, Namespace{"/agent"}}) {
        std::ignore = space.parse_connect_reply(input);
        std::ignore = space.is_disconnect(input);
        const auto packet = space.parse_packet(input);
        if (!packet) continue;
        ++takers;
        if (const auto* event = std::get_if<Event>(&*packet))
            assert(space.parse_packet(space.event_packet(event->name, event->payload, event->ack_id)) == packet);
    }
    assert(takers <= 1);
}

}  // namespace mavlix
