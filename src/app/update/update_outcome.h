#pragma once

#include "base/clock.h"
#include "base/logger.h"

#include <string>
#include <string_view>
#include <utility>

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

/// What becomes of the record of the version that last ran.
enum class VersionRecord {
    Kept,      ///< the new build reports the change from it
    Saved,     ///< saved without a report
    Reported,  ///< a change since the last start is reported, once, and then saved
};

/// What the station says of each outcome, and what it does with the record of the version that ran.
struct OutcomeTelling {
    LogLevel level;
    std::string_view window_text;  ///< empty: nothing shown
    Duration shown_for;            ///< long enough to be read
    VersionRecord version;
};

// A build that goes on running reports its own arrival once the feed has answered. A failed check saves the version
// without a report: every health snapshot carries the version that runs anyway.
constexpr OutcomeTelling telling(UpdateOutcome outcome) {
    using enum VersionRecord;
    switch (outcome) {
    case UpdateOutcome::Disabled: return {LogLevel::Info, "", 0s, Saved};
    case UpdateOutcome::NoUpdate: return {LogLevel::Info, "No updates found.", 1s, Reported};
    case UpdateOutcome::HeldBack: return {LogLevel::Warn, "Update held back for now.", 1s, Reported};
    case UpdateOutcome::PutOff:
        return {LogLevel::Info, "Update downloading; it is installed at the next start.", 1s, Reported};
    case UpdateOutcome::Installed: return {LogLevel::Info, "", 0s, Kept};
    case UpdateOutcome::Failed: return {LogLevel::Error, "Error checking for updates.", 2s, Saved};
    }
    std::unreachable();
}

/// The outcome with its log line, which is "[Updater] " and `text`, and the version that takes over, if one does.
struct UpdateStep {
    UpdateOutcome outcome;
    std::string text;
    std::string version;
};

}  // namespace mavlix::app
