/*
 * Runs the notification agent and passes alerts, events and snapshot requests to it. `configure`
 * puts an agent into the guarded slot, and `hand_over` and `request_snapshot` look there each
 * time, so that callers need not know whether one runs. Without an agent an alert ends up in the
 * log.
 */
#include "app/dashboard/notifier.h"

#include "app/dashboard/notifier_host.h"
#include "backend/sio/packets.h"

namespace mavlix::app {
namespace {

// The longest that `stop_agent` holds up the end of the process.
constexpr auto farewell_limit = 2s;

}  // namespace

Task<> Notifier::configure(store::SettingsStore& settings) {
    if (has_agent()) co_return;
    const auto club_id = settings.club_id().value_or("");
    if (api_key_.empty()) co_return log_.warn("[Notifications] no API key in this build: alerts are logged only");
    if (club_id.empty()) co_return log_.warn("[Notifications] not signed in to a club: alerts are logged only");

    backend::NotificationConfig config{.server_url = backend::sio::socket_base_url(backend_url_),
                                       .api_key = api_key_,
                                       .club_id = club_id,
                                       .club_name = json_field_text(settings.club_details(), "name")};
    auto last_restart = json_string(settings.get(store::keys::last_midnight_restart_at)).value_or("");
    // The host keeps a reference to this notifier, which therefore has to outlive the agent and
    // must not move while one runs.
    auto host = std::make_unique<NotifierHost>(*this, log_, std::move(last_restart));
    const auto strand = make_strand(co_await this_strand);
    agent_.replace(backend::NotificationClient::spawn(strand, std::move(config), std::move(host), log_));
}

Task<> Notifier::stop_agent() {
    // The agent is taken out of the slot before the wait, so alerts that arrive meanwhile are
    // logged instead of reaching an agent that is stopping.
    if (auto agent = agent_.take()) co_await with_timeout(farewell_limit, std::move(*agent).stop().join());
}

Task<bool> Notifier::send_alert(core::AlertPayload alert) const {
    // Room for the one reply. Without an agent `hand_over` drops the sender unused, the channel
    // closes, and the missing answer counts as false.
    auto [reply, answer] = make_channel<bool>(1);
    hand_over(std::move(alert), std::move(reply));
    co_return (co_await answer.next()).value_or(false);
}

Task<> Notifier::send_stream_alert(core::StreamAlert alert, std::string note, core::AlertContext context) const {
    const bool sent = co_await send_alert(core::build_stream_alert(alert, note, context));
    if (const auto line = core::alert_sent_text(alert, context.port, sent)) log_.write(*line);
}

void Notifier::record_live_session(core::LiveStreamRef live) {
    // The lock lasts only for this statement, so the request below runs without it. Recording an
    // unchanged stream again asks for no snapshot.
    const auto earlier = std::exchange((*live_sessions_.lock())[live.port], live);
    if (earlier != live) request_snapshot();
}

void Notifier::remove_live_session(std::uint16_t port) {
    const bool removed = live_sessions_.lock()->erase(port) > 0;
    if (removed) request_snapshot();
}

void Notifier::hand_over(core::AlertPayload alert, Sender<bool> reply) const {
    // The slot stays locked during `emit`, so the agent cannot be taken away in between. The
    // payload is moved only on this path; the one below still has it whole, and redacts it before
    // logging.
    if (const auto agent = agent_.lock(); *agent)
        return (*agent)->emit(std::move(alert.alert_type), std::move(alert.payload), std::move(reply));
    log_.warn("[Alert] {} not delivered: no notification link ({})", alert.alert_type,
              json_text(core::redacted(std::move(alert.payload))));
}

void Notifier::request_snapshot() const {
    if (const auto agent = agent_.lock(); *agent) (*agent)->request_snapshot();
}

}  // namespace mavlix::app
