#include "runtime/groups/proc_registry.h"

#include <algorithm>

namespace mavlix::runtime {

media::ProcTracker ProcRegistry::tracker(std::string_view role) {
    return {.add = [this, role](auto pid) { add({role, pid}); },
            .remove = [this, role](auto pid, auto cpu_time) { remove({role, pid}, cpu_time); }};
}

void ProcRegistry::add(ChildRole child) {
    children_.push_back(child);
    outputs_.publish_names(children_);
}

void ProcRegistry::remove(ChildRole child, std::optional<Duration> cpu_time) {
    // Only the first match: a newer child may have been given the same id already.
    if (const auto listed = std::ranges::find(children_, child.pid, &ChildRole::pid); listed != children_.end())
        children_.erase(listed);
    outputs_.publish_names(children_);
    outputs_.record(child, cpu_time);
}

}  // namespace mavlix::runtime
