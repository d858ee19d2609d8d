#pragma once

#include "base/channel.h"
#include "core/live/live_events.h"

#include <map>

namespace mavlix::app {

struct LiveContext;

/// The courts' broadcasts, at most one per port, from the operator's request until all is cleaned up.
/// Usable from any thread.
class StreamControl {
public:
    /// Does nothing when the court has a broadcast already.
    void start_live(const Executor& threads, LiveContext context);

    /// Does nothing when the court has none.
    void send(std::uint16_t port, core::LiveInput input) const;

    /// Asks every broadcast to end, and does not wait.
    void broadcast(core::LiveStopReason reason) const;

    std::size_t len() const;

private:
    /// A broadcast counts for as long as its channel is open, so one that has ended cannot be left behind here.
    Guarded<std::map<std::uint16_t, Sender<core::LiveInput>>> sessions_;
};

}  // namespace mavlix::app
