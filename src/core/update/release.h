#pragma once

#include "base/clock.h"
#include "base/result.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mavlix::core {

/// What the update feed offers.
struct Release {
    std::string version;
    std::string url;
    std::string signature;
};

/// The feed offers nothing newer than this build.
struct NoUpdate {};

/// The check went wrong; `error` says how.
struct FeedFailure {
    std::string error;
};

/// What the feed was found to offer.
using FeedAnswer = std::variant<NoUpdate, Release, FeedFailure>;

/// The release in the feed's answer, if it is newer than the running version.
FeedAnswer newer_release(std::string_view manifest, std::string_view running_version);

/// Whether the signature vouches for the release that the manifest offers: a feed can change its manifest, but only the
/// key can sign a version, so an older build cannot be offered as a newer one.
Result<> check_signed_version(std::optional<std::string_view> signed_version, std::string_view offered,
                              std::string_view running_version);

/// What the station remembers of its own installs, so that no feed can keep it restarting.
struct InstallHistory {
    std::vector<std::string> refused;  ///< versions that did not come up after their install
    std::vector<WallTime> installs;    ///< of the last day
    bool follows_install = false;      ///< this start is the one that an install made
};

/// Why `version` is not installed at this start, or none when it may be.
std::optional<std::string> hold_back(const InstallHistory& history, std::string_view version, WallTime now);

/// The installs that still count against the daily limit.
std::vector<WallTime> recent_installs(std::vector<WallTime> installs, WallTime now);

std::string expand_feed_url(std::string_view feed, std::string_view target, std::string_view arch,
                            std::string_view running_version);

}  // namespace mavlix::core
