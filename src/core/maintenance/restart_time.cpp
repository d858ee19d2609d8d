#include "core/maintenance/restart_time.h"

namespace mavlix::core {

WallTime next_restart_time(WallTime now, const UtcOffset& zone) {
    constexpr auto time_of_day = 5h + 30min;
    const WallTime on_the_clock = std::chrono::floor<std::chrono::days>(now + zone(now)) + 24h + time_of_day;

    // The clocks may change on the way: try the offset before the change, then the one after it.
    for (const auto offset : {zone(now), zone(now + 48h)})
        if (const WallTime moment = on_the_clock - offset; zone(moment) == offset) return moment;
    return now + 24h;
}

}  // namespace mavlix::core
