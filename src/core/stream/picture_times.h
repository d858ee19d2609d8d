#pragma once

#include "base/clock.h"

#include <optional>
#include <string_view>
#include <vector>

namespace mavlix::core {

/// What the beginning of an MPEG-TS file says of its first pictures.
struct OpeningPictures {
    static constexpr std::size_t told = 2;
    /// How long after the first picture each of the next `told` is due, by their decoding times: fewer where the
    /// file holds no more.
    std::vector<Duration> later;

    bool operator==(const OpeningPictures&) const = default;
};

/// None when `head`, the file's beginning or with `whole` all of it, holds no picture, or the start of too few to
/// tell, or times that go back.
std::optional<OpeningPictures> opening_pictures(std::string_view head, bool whole);

}  // namespace mavlix::core
