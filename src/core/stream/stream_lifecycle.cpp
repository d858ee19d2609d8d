/*
 * Ends a drop once both of its flags are cleared, and tells from the lifecycle state whether a
 * process died of its own accord.
 */
#include "core/stream/stream_lifecycle.h"

#include "base/overloaded.h"

namespace mavlix::core {

void clear_drop_flag(StreamLifecycle& state, bool lifecycle::Dropped::* flag) {
    auto* dropped = std::get_if<lifecycle::Dropped>(&state);
    if (!dropped) return;
    dropped->*flag = false;
    if (dropped->checks_stand_still || dropped->group_stopping) return;
    // The visit returns the earlier state by value before the assignment begins. Assigning
    // replaces the Dropped that holds it, so a reference into it would dangle.
    state = std::visit([](const auto& before) -> StreamLifecycle { return before; }, dropped->before);
}

bool died_unasked(const StreamLifecycle& state, const event::Exited& exit) {
    using namespace lifecycle;
    // An exit that carries neither a code nor a signal is not counted as a death, whatever the
    // state.
    if (!exit.code && !exit.signal) return false;
    // Our own stops kill by signal too; until the group has stopped, any end may be theirs.
    return std::visit(Overloaded{
                          [](const Starting&) { return true; },
                          [](const Recreated&) { return true; },
                          [](const Running&) { return true; },
                          [](const Dropped&) { return false; },
                          [](const Stopping&) { return false; },
                          [](const RecreatePending&) { return false; },
                          [](const Ended&) { return false; },
                      },
                      state);
}

}  // namespace mavlix::core
