#include "base/channel.h"
#include "host/tcp.h"

#include <atomic>

namespace mavlix::host {
namespace {

// A check holds one of the pool's few threads, on Windows for a walk over every connection of the machine. More than
// these waiting at once can only be a flood, and the station's own blocking calls must still find a thread.
constexpr int most_waiting_checks = 16;

std::atomic<int> waiting_checks = 0;

/// Shared by a check on the pool and the task that waits for it, which may be gone by the time it ends.
struct PendingCheck {
    std::atomic<bool> abandoned = false;
    Channel<bool> answer = make_channel<bool>(1);
};

/// Tells a check that has not begun that nobody waits for it any more, however its task ends.
struct Abandon {
    PendingCheck& pending;
    ~Abandon() { pending.abandoned = true; }
};

}  // namespace

std::optional<std::pair<Endpoint, Endpoint>> ends_of(const TcpSocket& socket) {
    boost::system::error_code our_error, their_error;
    auto ours = socket.local_endpoint(our_error);
    auto theirs = socket.remote_endpoint(their_error);
    if (our_error || their_error) return std::nullopt;
    return std::pair{std::move(ours), std::move(theirs)};
}

Task<bool> check_peer(const TcpSocket& socket, std::function<bool(const Endpoint&, const Endpoint&)> check) {
    const auto ends = ends_of(socket);
    if (!ends) co_return false;
    if (++waiting_checks > most_waiting_checks) {
        --waiting_checks;
        co_return false;
    }
    const auto pending = std::make_shared<PendingCheck>();
    run_in_background([pending, ends = *ends, check = std::move(check)] {
        const bool holds = !pending->abandoned && check(ends.first, ends.second);
        --waiting_checks;
        pending->answer.sender.try_send(holds);
    });
    const Abandon abandon{*pending};
    co_return (co_await pending->answer.receiver.next()).value_or(false);
}

Task<bool> check_same_user(const TcpSocket& socket) {
    return check_peer(socket,
                      [](const Endpoint& ours, const Endpoint& theirs) { return peer_is_same_user(ours, theirs); });
}

}  // namespace mavlix::host
