#pragma once

#include "media/children/child_proc.h"
#include "runtime/outputs.h"

#include <string_view>
#include <vector>

namespace mavlix::runtime {

/// Keeps the station informed of which ffmpeg processes run, and what each cost. Used on the runtime's strand.
class ProcRegistry {
public:
    explicit ProcRegistry(Outputs& outputs) : outputs_{outputs} {}

    /// Lists the children that it is given to under `role`, which must be a literal.
    media::ProcTracker tracker(std::string_view role);

private:
    void add(ChildRole child);
    void remove(ChildRole child, std::optional<Duration> cpu_time);

    Outputs& outputs_;
    std::vector<ChildRole> children_;
};

}  // namespace mavlix::runtime
