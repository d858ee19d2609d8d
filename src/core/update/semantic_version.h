#pragma once

#include "base/result.h"

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mavlix::core {

/// A version that orders as semver.org says: 3.0.9-beta.2 < 3.0.9-beta.11 < 3.0.9 < 3.0.10.
class SemanticVersion {
public:
    /// A leading "v" and a trailing "+build" are allowed, and mean nothing.
    static Result<SemanticVersion> parse(std::string_view text);

    std::strong_ordering operator<=>(const SemanticVersion& other) const;
    bool operator==(const SemanticVersion&) const = default;

private:
    /// Numbers come before words, and a shorter number before a longer one.
    struct Identifier {
        bool is_word;
        std::size_t digits;
        std::string text;

        auto operator<=>(const Identifier&) const = default;
    };

    std::array<std::uint64_t, 3> numbers_{};
    std::vector<Identifier> pre_release_;
};

}  // namespace mavlix::core
