#pragma once

#include "core/scoreboard/flow_messages.h"

#include <map>

namespace mavlix::core::scoreboard {

namespace overlay {

/// Download and decode the picture, and bring it to `fetch_done` with the same generation.
struct Fetch {
    std::string session_id;
    std::string url;
    std::uint64_t generation;
};

/// The session's pipes send the fetched frame from now on.
struct Publish {
    std::string session_id;
};

/// The fetched frame, if any, is of no use.
struct Discard {
    std::string session_id;
};

/// How the first fetch after an `attach` went.
using ForcedResult = input::OverlayResult;

/// Close the session's pipes and drop its frames.
struct Detach {
    std::string session_id;
};

}  // namespace overlay

using OverlayBridgeEffect =
    std::variant<LogLine, overlay::Fetch, overlay::Publish, overlay::Discard, overlay::ForcedResult, overlay::Detach>;
using OverlayBridgeEffects = std::vector<OverlayBridgeEffect>;

/// All that the bridge knows of a picture.
struct FrameInfo {
    std::string content_hash;
    PictureSize size;
};

/// Decides when a session's overlay is fetched again, and which picture is shown. A session has at most one fetch in
/// flight and one request behind it. Its first frame fixes its size, since ffmpeg reads the frames without headers.
class ScoreboardOverlayBridge {
public:
    /// Names a version of the picture.
    using Tag = std::optional<std::string>;

    OverlayBridgeEffects attach(const std::string& session_id, std::string url);
    OverlayBridgeEffects refresh(const std::string& session_id, Tag tag);
    OverlayBridgeEffects fetch_done(const std::string& session_id, std::uint64_t generation,
                                    const Result<FrameInfo>& frame);
    OverlayBridgeEffects detach(const std::string& session_id);
    /// Ends every session, in the order of their ids.
    OverlayBridgeEffects detach_all();

private:
    struct InFlight {
        std::uint64_t generation;
        Tag tag;
    };

    struct OverlaySession {
        std::string id;
        std::string url;
        std::optional<FrameInfo> frame;
        Tag tag;  // of `frame`
        std::optional<InFlight> in_flight;
        std::optional<Tag> queued_request;
        bool forced = false;  // the flow waits for the next result
    };

    void request_fetch(OverlaySession& session, Tag tag, OverlayBridgeEffects& out);
    static void accept(OverlaySession& session, const FrameInfo& frame, OverlayBridgeEffects& out);
    static void refuse(const OverlaySession& session, std::string_view reason, OverlayBridgeEffects& out);

    std::map<std::string, OverlaySession> sessions_;
    std::uint64_t fetch_counter_ = 0;
};

inline LogLine bridge_line(LogLevel level, std::string_view text) {
    return {level, fmt::format("[ScoreboardOverlayBridge] {}", text)};
}

}  // namespace mavlix::core::scoreboard
