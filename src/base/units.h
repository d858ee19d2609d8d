#pragma once

#include <cmath>
#include <cstdint>

// Figures as they are reported: rounded half away from zero, to a number of decimals that their unit fixes.
namespace mavlix {

inline double round_to(int decimals, double value) {
    const double scale = std::pow(10, decimals);
    return std::round(value * scale) / scale;
}

inline double in_mib(std::uint64_t bytes) { return round_to(1, std::ldexp(static_cast<double>(bytes), -20)); }
inline double in_gib(std::uint64_t bytes) { return round_to(2, std::ldexp(static_cast<double>(bytes), -30)); }

}  // namespace mavlix
