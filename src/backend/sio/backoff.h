#pragma once

#include "base/clock.h"

namespace mavlix::backend::sio {

/// The waits between reconnects. They double, and are spread so that all clubs do not come back at once.
class Backoff {
public:
    Backoff(Duration first, Duration longest) : first_{first}, longest_{longest}, step_{first} {}

    /// By chance between half and one and a half times the current step, and never above the longest.
    Duration next();

    void reset() { step_ = first_; }

private:
    Duration first_;
    Duration longest_;
    Duration step_;
};

}  // namespace mavlix::backend::sio
