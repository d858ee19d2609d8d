/*
 * Draws a random wait around the current step, then doubles the step up to a ceiling.
 */
#include "backend/sio/backoff.h"

#include "base/crypto.h"

#include <algorithm>

namespace mavlix::backend::sio {

Duration Backoff::next() {
    // A step of 1000 gives from 500 to just under 1500.
    const Duration delay = step_ / 2 + Duration{random_below(step_.count())};
    step_ = std::min(step_ * 2, longest_);
    return std::min(delay, longest_);
}

}  // namespace mavlix::backend::sio
