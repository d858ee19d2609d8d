#pragma once

#include "core/stream/events.h"

#include <variant>

namespace mavlix::core {

/// Where the processes of a stream are in their life, as far as the stream has had a say in it.
namespace lifecycle {

/// Started for the first time; no data yet.
struct Starting {};

/// Started again in place; no data yet. Late once reported failed, since a first frame would still restore it.
struct Recreated {
    bool late = false;
};

/// Data came, or a first start was reported failed.
struct Running {};

/// What a drop report can cut short. A start that it cuts short is still judged when its time is up.
using Before = std::variant<Starting, Recreated, Running>;

/// Reported dropped: the processes are being killed, and the owner of the stream is to restart them. Never with
/// both flags cleared: `clear_drop_flag` then puts back the state it cut short.
struct Dropped {
    Before before;
    /// Until the restart, unless a second report was held back because the recast and the recorder still ran.
    bool checks_stand_still = true;
    /// The `StopGroup` of the report is under way: any end may be its doing, and a process started now would hold it
    /// up.
    bool group_stopping = true;
};

/// Its owner restarts the processes in place: the group stops first.
struct Stopping {
    bool checks_stand_still = true;  ///< As they did since the drop report.
};

/// The group has stopped; the processes are recreated after a short wait.
struct RecreatePending {};

/// Stopped for good: only its exits are still heard.
struct Ended {};

}  // namespace lifecycle

using StreamLifecycle = std::variant<lifecycle::Starting, lifecycle::Recreated, lifecycle::Running, lifecycle::Dropped,
                                     lifecycle::Stopping, lifecycle::RecreatePending, lifecycle::Ended>;

/// Hands `f` the state that judges a start: what a drop report cut short, or else the state itself.
template <class Lifecycle, class F>
decltype(auto) with_start_state(Lifecycle& state, F f) {
    if (auto* dropped = std::get_if<lifecycle::Dropped>(&state)) return f(dropped->before);
    return f(state);
}

/// Clears one flag of a drop. One that has neither left is over: a report held back, and its kill done, leave the
/// stream as it was before.
void clear_drop_flag(StreamLifecycle& state, bool lifecycle::Dropped::* flag);

/// Whether the end of a process was no doing of ours.
bool died_unasked(const StreamLifecycle& state, const event::Exited& exit);

}  // namespace mavlix::core
