#pragma once

#include "base/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace mavlix::core {

/// What the update feed offers.
struct Release {
    std::string version;
    std::string url;
    std::string signature;
};

/// The release in the feed's answer, if it is newer than the running version.
Result<std::optional<Release>> newer_release(std::string_view manifest, std::string_view running_version);

std::string expand_feed_url(std::string_view feed, std::string_view target, std::string_view arch,
                            std::string_view running_version);

}  // namespace mavlix::core
