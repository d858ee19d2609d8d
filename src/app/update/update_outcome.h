#pragma once

#include "base/clock.h"
#include "base/logger.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace mavlix::app {

/// How the update step of a start ended.
enum class UpdateOutcome {
    Disabled,   ///< no check in this build or mode
    NoUpdate,   ///< the feed offers nothing newer
    HeldBack,   ///< refused, or one install too many for now
    PutOff,     ///< still downloading while the courts record; installed at the next start
    Installed,  ///< in place: the new build takes over
    Failed,
};

/// What the station says of each outcome, and what it does with the record of the version that ran. A change of the
/// running version is reported whatever the feed offers, unless this start installs, or fails and cannot tell.
struct OutcomeTelling {
    LogLevel level;
    std::string_view window_text;  ///< empty: nothing shown
    Duration shown_for;            ///< long enough to be read
    bool reports_version_change;
    bool saves_version;
};

inline constexpr std::array<OutcomeTelling, 6> outcome_tellings{{
    {LogLevel::Info, "", 0s, false, true},
    {LogLevel::Info, "No updates found.", 1s, true, true},
    {LogLevel::Warn, "Update held back for now.", 1s, true, true},
    {LogLevel::Info, "Update downloading; it is installed at the next start.", 1s, true, true},
    {LogLevel::Info, "", 0s, false, false},
    {LogLevel::Error, "Error checking for updates.", 2s, false, true},
}};

constexpr const OutcomeTelling& telling(UpdateOutcome outcome) {
    return outcome_tellings[static_cast<std::size_t>(outcome)];
}

/// The outcome with its log line, which is "[Updater] " and `text`, and the version that takes over, if one does.
struct UpdateStep {
    UpdateOutcome outcome;
    std::string text;
    std::string version;
};

}  // namespace mavlix::app
