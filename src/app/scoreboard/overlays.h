#pragma once

#include "app/scoreboard/overlay_feed.h"
#include "core/scoreboard/overlay_bridge.h"

#include <functional>
#include <map>

namespace mavlix::app {

/// Carries out what the overlay bridge decides: downloads, decoding, and each session's feed.
/// To be used on its strand only.
class Overlays {
public:
    /// Hears how each `attach` went.
    using Report = std::function<void(const core::scoreboard::overlay::ForcedResult&)>;

    Overlays(Executor strand, Logger log, Report report)
        : strand_{std::move(strand)}, log_{std::move(log)}, report_{std::move(report)} {}

    void attach(const std::string& session_id, const std::string& url) { carry_out(bridge_.attach(session_id, url)); }
    void detach(const std::string& session_id) { carry_out(bridge_.detach(session_id)); }
    void detach_all() { carry_out(bridge_.detach_all()); }

    void refresh(const std::string& session_id, const std::optional<std::string>& updated_at) {
        carry_out(bridge_.refresh(session_id, updated_at));
    }

    std::optional<OverlayPipe> open_pipe(const std::string& session_id);

private:
    void carry_out(const core::scoreboard::OverlayBridgeEffects& effects);
    void publish(const std::string& session_id);
    Task<> fetch(core::scoreboard::overlay::Fetch order);

    const Executor strand_;
    const Logger log_;
    const Report report_;
    core::scoreboard::ScoreboardOverlayBridge bridge_;
    std::map<std::string, OverlayFrame> undecided_;  // fetched, and not yet judged by the bridge
    std::map<std::string, OverlayFeed> feeds_;
    TaskSet fetches_;
};

}  // namespace mavlix::app
