/*
 * Keeps one picture per session and turns attach, refresh and fetch results into effects for the
 * caller to carry out. `request_fetch` starts a fetch or queues it, and `fetch_done` accepts or
 * refuses the frame, answers a waiting attach and then starts the queued request. A generation
 * number ties each result to the fetch that asked for it.
 */
#include "core/scoreboard/overlay_bridge.h"

#include <utility>

namespace mavlix::core::scoreboard {
namespace {

/// The size of a fetched frame, if it can take the place of the one that is shown.
Result<PictureSize> fitting_size(const Result<FrameInfo>& fetched, const std::optional<FrameInfo>& shown) {
    if (!fetched) return fail(fetched.error());
    // With 1280x720 shown, another 1280x720 frame fits and a 1920x1080 one is refused. Without a
    // shown frame any size fits.
    if (!shown || shown->size == fetched->size) return fetched->size;
    return fail("Overlay frame dimensions changed from {}x{} to {}x{}", shown->size.width, shown->size.height,
                fetched->size.width, fetched->size.height);
}

}  // namespace

OverlayBridgeEffects ScoreboardOverlayBridge::attach(const std::string& session_id, std::string url) {
    auto& session = sessions_[session_id];
    session.id = session_id;
    session.url = std::move(url);
    session.forced = true;

    OverlayBridgeEffects out;
    request_fetch(session, std::nullopt, out);
    return out;
}

OverlayBridgeEffects ScoreboardOverlayBridge::refresh(const std::string& session_id, Tag tag) {
    const auto found = sessions_.find(session_id);
    // An untagged request always goes through, as nothing tells whether the picture has changed.
    if (found == sessions_.end() || (tag && tag == found->second.tag)) return {};

    OverlayBridgeEffects out;
    request_fetch(found->second, std::move(tag), out);
    return out;
}

OverlayBridgeEffects ScoreboardOverlayBridge::fetch_done(const std::string& session_id, std::uint64_t generation,
                                                         const Result<FrameInfo>& frame) {
    const auto found = sessions_.find(session_id);
    // The counter is shared by all sessions and never reset. If a session is attached with
    // generation 1, detached, and attached again with generation 2, the late result 1 is discarded
    // here.
    if (found == sessions_.end() || !found->second.in_flight || found->second.in_flight->generation != generation)
        return {overlay::Discard{session_id}};

    auto& session = found->second;
    // Clearing `in_flight` first lets the queued request at the end start a fetch instead of being
    // queued again.
    auto tag = std::exchange(session.in_flight, std::nullopt)->tag;
    const auto size = fitting_size(frame, session.frame);

    OverlayBridgeEffects out;
    if (size) {
        accept(session, *frame, out);
        // The tag moves on only with success, so a refresh with the same tag after a failure
        // fetches again.
        if (tag) session.tag = std::move(tag);
    } else {
        refuse(session, size.error(), out);
    }
    // The flag is cleared only now because `accept` reads it for its log line. A failure is
    // reported as well, so an attach gets its answer either way.
    if (std::exchange(session.forced, false)) out.emplace_back(overlay::ForcedResult{session_id, size});
    if (auto queued = std::exchange(session.queued_request, std::nullopt))
        request_fetch(session, std::move(*queued), out);
    return out;
}

OverlayBridgeEffects ScoreboardOverlayBridge::detach(const std::string& session_id) {
    if (sessions_.erase(session_id) == 0) return {};
    return {overlay::Detach{session_id}};
}

OverlayBridgeEffects ScoreboardOverlayBridge::detach_all() {
    OverlayBridgeEffects out;
    for (const auto& [session_id, session] : std::exchange(sessions_, {}))
        out.emplace_back(overlay::Detach{session_id});
    return out;
}

void ScoreboardOverlayBridge::request_fetch(OverlaySession& session, Tag tag, OverlayBridgeEffects& out) {
    if (!session.in_flight) {
        session.in_flight = {++fetch_counter_, std::move(tag)};
        out.emplace_back(overlay::Fetch{session.id, session.url, fetch_counter_});
    } else if (tag || !session.queued_request) {
        session.queued_request.emplace(std::move(tag));
    }
}

void ScoreboardOverlayBridge::accept(OverlaySession& session, const FrameInfo& frame, OverlayBridgeEffects& out) {
    // The same content again is no failure: nothing is published, but `fetch_done` still takes
    // over the new tag.
    if (session.frame && session.frame->content_hash == frame.content_hash) {
        out.emplace_back(overlay::Discard{session.id});
        return;
    }
    session.frame = frame;
    const auto text =
        fmt::format("Updated cached overlay for session {}{}", session.id, session.forced ? " (forced)" : "");
    out.emplace_back(overlay::Publish{session.id});
    out.emplace_back(bridge_line(LogLevel::Info, text));
}

void ScoreboardOverlayBridge::refuse(const OverlaySession& session, std::string_view reason,
                                     OverlayBridgeEffects& out) {
    const auto text =
        fmt::format("Failed refreshing overlay for session {}; keeping last frame. {}", session.id, reason);
    out.emplace_back(overlay::Discard{session.id});
    out.emplace_back(bridge_line(LogLevel::Warn, text));
}

}  // namespace mavlix::core::scoreboard
