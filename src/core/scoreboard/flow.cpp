/*
 * Turns each input into a list of actions and carries none of them out itself. Courts are keyed by
 * port: a request sits in `starting_` until the backend answers, its session then sits in
 * `attaching_` if there is an overlay to fetch, and the registrar takes over from there. A port is
 * in at most one of these two maps. Each input ends with a check whether the socket is still
 * needed.
 */
#include "core/scoreboard/flow.h"

#include "base/overloaded.h"
#include "base/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mavlix::core::scoreboard {
namespace {

/// The backend writes a port as a number or as a text.
std::optional<std::uint16_t> port_of(const Json& event) {
    const auto number = parse_double(trim(json_value_text(json_field(event, "port"))));
    // 8080 passes and 8080.5 does not. NaN is turned away too, since it is unequal even to itself.
    if (!number || *number != std::trunc(*number)) return std::nullopt;
    // An infinity would pass the check above and stop here. The range has to hold before the cast,
    // because converting a double that does not fit is undefined.
    if (*number < 0 || *number > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
    return static_cast<std::uint16_t>(*number);
}

Result<ScoreboardSession> session_of(const Result<Json>& result, const StartRequest& request) {
    if (!result) return fail(result.error());
    auto session = ScoreboardSession::from_start_result(*result, request);
    if (!session) return fail("The scoreboard session has no id");
    return std::move(*session);
}

}  // namespace

FlowActions ScoreboardFlow::handle(const FlowInput& input) {
    FlowActions out;
    std::visit(Overloaded{[&](const input::Connected&) { registrar_.on_connected(out); },
                          [&](const input::Disconnected& lost) { registrar_.on_disconnected(lost.reason, out); },
                          [&](const input::Ack& ack) { registrar_.on_ack(ack.id, ack.answer, out); },
                          [&](const input::Timer& fired) { registrar_.on_timer(fired.key, out); },
                          [&](const auto& other) { on(other, out); }},
               input);
    disconnect_if_idle(out);
    return out;
}

void ScoreboardFlow::on(const input::StartSession& start, FlowActions& out) {
    const auto port = start.request.port;
    // Only a start still in progress blocks a new one. A session that is already active is
    // replaced instead.
    if (starting_.contains(port) || attaching_.contains(port)) {
        out.emplace_back(action::StartOutcome{port, fail("A scoreboard session is already starting for this court")});
        return;
    }
    registrar_.end_session(port, out);
    // This comes before the port enters `starting_`, which would hold the socket open. If the
    // replaced session was the last one, the socket closes here and the new session opens it
    // again.
    disconnect_if_idle(out);
    out.emplace_back(action::StartSessionRest{session_config_json(start.request), port});
    starting_.emplace(port, start.request);
}

void ScoreboardFlow::on(const input::StartResult& created, FlowActions& out) {
    const auto start = starting_.extract(created.port);
    if (!start) {
        // The start was called off meanwhile, and the backend does not know.
        if (auto id = member_text(created.result.value_or(Json()), "sessionId"))
            out.emplace_back(action::EndSessionRest{std::move(*id)});
        return;
    }

    auto session = session_of(created.result, start.mapped());
    if (!session) {
        out.emplace_back(action::StartOutcome{created.port, std::move(session)});
    } else if (const auto url = overlay_url(*session, base_url_, "overlay.png")) {
        out.emplace_back(action::AttachOverlay{session->session_id, *url + "&refresh=1"});
        attaching_.emplace(created.port, std::move(*session));
    } else {
        registrar_.activate(std::move(*session), out);
    }
}

void ScoreboardFlow::on(const input::OverlayResult& overlay, FlowActions& out) {
    const auto& id = overlay.session_id;
    // The result names the session but the map is keyed by port, hence the search. No match means
    // that the session was ended while its picture was being fetched.
    const auto waiting = std::ranges::find(attaching_, id, [](const auto& entry) { return entry.second.session_id; });
    if (waiting == attaching_.end()) return;

    auto session = std::move(attaching_.extract(waiting).mapped());
    // A failed overlay does not fail the start: the bridge lets go of the session, which becomes
    // active all the same.
    if (overlay.size) {
        session.overlay_size = *overlay.size;
    } else {
        const auto text =
            fmt::format("Failed to start local overlay bridge for session {}; using direct remote overlay stream. {}",
                        id, overlay.size.error());
        out.emplace_back(action::DetachOverlay{id});
        out.emplace_back(client_line(LogLevel::Warn, text));
    }
    registrar_.activate(std::move(session), out);
}

void ScoreboardFlow::on(const input::ScoreState& state, FlowActions& out) {
    // The two halves are independent: a state without a usable port still refreshes the overlay by
    // session id, and one without an id still updates the session.
    if (const auto port = port_of(state.event)) registrar_.update_session(*port, state.event);

    std::string id{trim(member_text(state.event, "sessionId").value_or(""))};
    if (id.empty()) return;
    out.emplace_back(
        action::RefreshOverlay{std::move(id), member_text(json_field(state.event, "payload"), "updatedAt")});
}

void ScoreboardFlow::on(const input::EndSession& end, FlowActions& out) {
    // No session id is known yet, so only the requester is answered here. The backend's session is
    // ended when its `StartResult` arrives and finds no entry.
    if (starting_.erase(end.port) > 0) {
        out.emplace_back(ended_early(end.port));
    } else if (const auto waiting = attaching_.extract(end.port)) {
        out.emplace_back(action::DetachOverlay{waiting.mapped().session_id});
        out.emplace_back(action::EndSessionRest{waiting.mapped().session_id});
        out.emplace_back(ended_early(end.port));
    } else {
        registrar_.end_session(end.port, out);
    }
}

void ScoreboardFlow::on(const input::ScoreError& error, FlowActions& out) {
    const auto message = json_string(json_field(json_field(error.event, "payload"), "message"));
    out.emplace_back(action::Notify{message.value_or("Scoreboard update failed")});
}

void ScoreboardFlow::on(const input::EndFailed& failure, FlowActions& out) {
    out.emplace_back(
        client_line(LogLevel::Error, fmt::format("Failed ending session {}: {}", failure.session_id, failure.error)));
}

void ScoreboardFlow::disconnect_if_idle(FlowActions& out) {
    // The registrar knows only active sessions. If the last of them ends while another court is
    // still attaching, the socket stays open, as that court will need it soon.
    if (starting_.empty() && attaching_.empty()) registrar_.disconnect_if_idle(out);
}

}  // namespace mavlix::core::scoreboard
