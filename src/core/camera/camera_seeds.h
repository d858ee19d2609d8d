#pragma once

#include <cstdint>

namespace mavlix::core {

/// Gives each new camera stream the seed of its reconnect jitter: a different one for every camera, so that cameras
/// that drop together do not all come back at the same instant. A linear congruential step is all it takes.
class CameraSeeds {
public:
    explicit CameraSeeds(std::uint64_t start) : state_{start} {}

    /// Advances once, and gives the new state.
    std::uint64_t next() {
        state_ = state_ * multiplier + increment;  // modulo 2^64, as unsigned arithmetic wraps
        return state_;
    }

private:
    static constexpr std::uint64_t multiplier = 6364136223846793005ULL;
    static constexpr std::uint64_t increment = 1442695040888963407ULL;

    std::uint64_t state_;
};

}  // namespace mavlix::core
