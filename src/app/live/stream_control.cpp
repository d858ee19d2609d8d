/*
 * Keeps a sender per port for reaching the live sessions, and takes a closed channel to mean that
 * the court has no broadcast. Entries are therefore not erased but overwritten by the next start,
 * while the session itself runs as a task on its own strand.
 */
#include "app/live/stream_control.h"

#include "app/live/go_live_task.h"

#include <algorithm>

namespace mavlix::app {

void StreamControl::start_live(const Executor& threads, LiveContext context) {
    auto events = make_channel<core::LiveInput>(unbounded);
    {
        const auto sessions = sessions_.lock();
        auto& session = (*sessions)[context.request.port];
        // A port seen for the first time gets a default-made sender, which has to count as closed.
        // Check and replacement share one lock, so two simultaneous requests cannot both start.
        if (!session.closed()) return;
        session = events.sender;
    }
    spawn(make_strand(threads), "live", go_live_task(std::move(context), std::move(events)));
}

void StreamControl::send(std::uint16_t port, core::LiveInput input) const {
    const auto sessions = sessions_.lock();
    if (const auto session = sessions->find(port); session != sessions->end())
        session->second.try_send(std::move(input));
}

void StreamControl::broadcast(core::LiveStopReason reason) const {
    // Works on a copy, so the lock is not held while sending.
    for (const auto& [port, session] : sessions_.copy()) session.try_send(core::live::Stop{reason});
}

std::size_t StreamControl::len() const {
    const auto running = [](const auto& entry) { return !entry.second.closed(); };
    return static_cast<std::size_t>(std::ranges::count_if(*sessions_.lock(), running));
}

}  // namespace mavlix::app
