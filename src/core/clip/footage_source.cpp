/*
 * Sets how long a clip waits, by whether its footage is still growing.
 */
#include "core/clip/footage_source.h"

namespace mavlix::core {

FootageWait footage_wait(const FootageSource& source) {
    if (is_live(source)) return {.before_cut = 10s, .for_window_end = 15s};
    return {.before_cut = 0s, .for_window_end = 0s};
}

}  // namespace mavlix::core
