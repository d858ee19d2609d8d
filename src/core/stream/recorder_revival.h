#pragma once

#include "core/durations.h"

#include <optional>

namespace mavlix::core {

/// Whether a recorder that ended by itself, while the recast still ran, is started again at once on the same feed
/// and into the same buffer. It is, unless its previous such start was less than a minute before: a recorder that
/// cannot run is then a reason to rebuild the whole stream, which starts with a revival of its own.
class RecorderRevival {
public:
    /// True when the recorder is to be started again now.
    bool on_death(Instant now) {
        if (within(calm, last_revived_, now)) return false;
        last_revived_ = now;
        return true;
    }

    /// A recorder that dies this soon after its restart is not restarted again.
    static constexpr Duration calm = 1min;

private:
    std::optional<Instant> last_revived_;
};

}  // namespace mavlix::core
