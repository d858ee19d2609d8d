#pragma once

#include "base/clock.h"
#include "base/json.h"

#include <deque>
#include <map>
#include <optional>
#include <string>

namespace mavlix::core {

inline constexpr auto sample_period = 60s;

/// What the processes of one role used. The members are named as the pending file names them.
struct RoleSample {
    std::optional<double> cpu;  ///< 1.0 is one core, fully busy
    double rss = 0;             ///< MiB
    std::uint32_t n = 0;

    bool operator==(const RoleSample&) const = default;
};

/// How busy the station was over one period.
struct Sample {
    std::uint64_t at = 0;             ///< ms since the epoch
    std::optional<double> cpu;        ///< share of the whole machine
    std::optional<double> mem_used;   ///< GiB
    std::optional<double> disk_free;  ///< GiB
    std::map<std::string, RoleSample> roles;

    bool operator==(const Sample&) const = default;
};

using Samples = std::deque<Sample>;

/// As the backend takes them: one array per figure, one element per sample.
Json telemetry_json(const Samples& samples);

}  // namespace mavlix::core
