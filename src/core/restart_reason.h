#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace mavlix::core {

namespace restart {

/// No camera stream came up.
struct NoStreams {};

/// The operator asked.
struct Manual {};

/// A new version is in place.
struct Update {};

/// The daily maintenance time came.
struct Scheduled {
    std::string at_iso;
    std::string scheduled_iso;
};

/// The dashboard asked, and was accepted; clips that are being saved come first.
struct Remote {
    std::string request_id;
    std::string by;
};

/// The dashboard asked, and the clips are saved.
struct RemoteReady {
    std::string request_id;
    std::string by;
};

/// The program was moved into an Applications folder, which neither Windows nor Linux has.
struct Moved {
    std::string to;
};

}  // namespace restart

using RestartReason = std::variant<restart::NoStreams, restart::Manual, restart::Update, restart::Scheduled,
                                   restart::Remote, restart::RemoteReady, restart::Moved>;

/// The word before "restart" in the shutdown line.
std::string_view label(const RestartReason& reason);

/// The reason's name and fields, for the log.
std::string debug_text(const RestartReason& reason);

/// Whether the new copy is started before the shutdown, so that the station keeps running if it cannot be.
bool starts_new_copy_first(const RestartReason& reason);

}  // namespace mavlix::core
