#include "core/stream/stream_lifecycle.h"

#include "base/overloaded.h"

namespace mavlix::core {

bool died_unasked(const StreamLifecycle& state, const event::Exited& exit) {
    using namespace lifecycle;
    if (!exit.code && !exit.signal) return false;
    // Our own stops kill by signal too; until the group has stopped, any end may be theirs.
    return std::visit(Overloaded{
                          [](const Starting&) { return true; },
                          [](const Recreated&) { return true; },
                          [](const Running&) { return true; },
                          [](const Dropped& dropped) { return dropped.is_over(); },
                          [](const Stopping&) { return false; },
                          [](const RecreatePending&) { return false; },
                          [](const Ended&) { return false; },
                      },
                      state);
}

}  // namespace mavlix::core
