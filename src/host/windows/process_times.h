#pragma once

#include "base/clock.h"
#include "host/windows/win32.h"

#include <optional>

namespace mavlix::host {

/// In units of 100 ns.
inline std::uint64_t ticks_of(FILETIME time) { return std::uint64_t{time.dwHighDateTime} << 32U | time.dwLowDateTime; }

inline std::optional<Duration> cpu_time_of(HANDLE process) {
    FILETIME created{}, ended{}, kernel{}, user{};
    if (!::GetProcessTimes(process, &created, &ended, &kernel, &user)) return std::nullopt;
    return Duration{(ticks_of(kernel) + ticks_of(user)) / 10'000};
}

}  // namespace mavlix::host
