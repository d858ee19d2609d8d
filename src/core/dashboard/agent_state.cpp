/*
 * Turns events, connection changes and clock checks into lists of actions for the caller to carry
 * out; it neither sends nor logs by itself. Events become `Emit` actions while connected, and
 * otherwise wait in a bounded queue until `on_connected` flushes it. Losing a connection starts an
 * outage, which `check_fallback` measures and `on_connected` ends. Actions that the caller could
 * not carry out go to `put_back`.
 */
#include "core/dashboard/agent_state.h"

#include "base/text.h"

#include <algorithm>

namespace mavlix::core {
namespace {

LogLine info(std::string text) { return {LogLevel::Info, std::move(text)}; }
LogLine warn(std::string text) { return {LogLevel::Warn, std::move(text)}; }

}  // namespace

Json event_record(std::string_view name, const Json& payload, WallTime now) {
    Json context = {{"occurredAt", iso_timestamp(now)}};
    // The payload is merged last, so an `occurredAt` of its own replaces the time given here. A
    // payload that is not an object is left out.
    if (payload.is_object()) context.update(payload);
    return {{"type", name}, {"context", std::move(context)}};
}

AgentActions AgentState::on_event(std::string_view name, const Json& payload, WallTime now) {
    Json record = event_record(name, payload, now);
    if (connected_) return {agent::Emit{std::move(record)}};

    queue_.push_back(std::move(record));
    drop_excess();
    return {
        warn(fmt::format("NotificationClient.emitEvent({}) queued: not connected ({} pending)", name, queue_.size()))};
}

AgentActions AgentState::on_connected(std::string_view session_id, Instant now) {
    AgentActions actions{info(fmt::format("NotificationClient connected ({})", escape_controls(session_id)))};
    // Must come before the resets below, which erase the start of the outage and the fallback
    // flag.
    if (fallback_sent_ && offline_since_) actions.emplace_back(agent::Reconnected{now - offline_since_->at});

    connected_ = true;
    offline_since_.reset();
    last_error_.reset();
    fallback_sent_ = false;
    flush_queue(actions);
    return actions;
}

AgentActions AgentState::on_disconnected(std::string_view reason, Moment now) {
    go_offline(now);
    return {warn(fmt::format("NotificationClient disconnected: {}", reason))};
}

AgentActions AgentState::on_connect_error(std::string_view error, Moment now) {
    go_offline(now);
    last_error_ = error;
    return {warn(fmt::format("NotificationClient connect_error: {}", escape_controls(error)))};
}

AgentActions AgentState::check_fallback(Instant now) {
    // Fires once per outage, from exactly five minutes on; `on_connected` arms it again.
    if (!offline_since_ || fallback_sent_ || now - offline_since_->at < fallback_after) return {};
    fallback_sent_ = true;
    return {agent::FallbackEmail{offline_since_->wall, last_error_}};
}

void AgentState::put_back(std::span<const AgentAction> undone) {
    // Pushing to the front in reverse keeps the order: A and B put back before a waiting C give A,
    // B, C.
    for (auto action = undone.rbegin(); action != undone.rend(); ++action)
        if (const auto* emit = std::get_if<agent::Emit>(&*action)) queue_.push_front(emit->record);
    // Excess goes from the front, so the oldest records just put back are the first to be lost.
    drop_excess();
}

void AgentState::flush_queue(AgentActions& actions) {
    if (queue_.empty()) return;
    actions.emplace_back(
        info(fmt::format("NotificationClient flushing {} queued event(s) after reconnect", queue_.size())));
    if (const auto dropped = std::exchange(dropped_, 0); dropped > 0)
        actions.emplace_back(warn(fmt::format("NotificationClient dropped {} event(s) while offline (queue limit {})",
                                              dropped, queue_limit)));
    for (auto& record : std::exchange(queue_, {})) actions.emplace_back(agent::Emit{std::move(record)});
}

void AgentState::drop_excess() {
    for (; queue_.size() > queue_limit; ++dropped_) queue_.pop_front();
}

void AgentState::go_offline(Moment now) {
    // Only the change from connected to offline sets the start, so failed retries do not restart
    // the five minutes.
    if (std::exchange(connected_, false)) offline_since_ = now;
}

}  // namespace mavlix::core
