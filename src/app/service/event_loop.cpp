#include "app/commands/handlers.h"
#include "app/maintenance/remote_restart.h"
#include "app/maintenance/scheduled_restart.h"
#include "app/service/service.h"

namespace mavlix::app {

Task<Service::Stop> Service::wait_for_stop() {
    for (;;)
        if (auto stop = co_await take_next_event()) co_return std::move(*stop);
}

Task<std::optional<Service::Stop>> Service::take_next_event() {
    co_await race(stop_signals_.ready(), restarts_.receiver.ready(), link_.commands.receiver.ready());

    // In a fixed order, the rarer source first: each command is awaited whole, and a stop or a restart taken from a
    // random start would often wait behind the queued commands.
    if (const auto signal = stop_signals_.try_next()) co_return Stop{std::string{*signal}, std::nullopt};
    if (auto reason = restarts_.receiver.try_next()) co_return co_await on_restart_request(std::move(*reason));
    if (auto command = link_.commands.receiver.try_next()) co_return co_await on_command(std::move(*command));
    co_return std::nullopt;
}

Task<std::optional<Service::Stop>> Service::on_command(link::Command command) {
    if (std::holds_alternative<link::Quit>(command)) co_return Stop{"Quit", std::nullopt};
    if (std::holds_alternative<link::Restart>(command)) co_return co_await on_restart_request(core::restart::Manual{});

    const CommandContext context{.log = log_,
                                 .config = launch_.config,
                                 .production = !launch_.command_line.dev(),
                                 .api = api_,
                                 .settings = *settings_,
                                 .ui = link_.ui_state,
                                 .notifier = notifier_,
                                 .streams = *streams_,
                                 .runtime = runtime_->handle(),
                                 .live = live_,
                                 .microphones = *microphones_,
                                 .scoreboard = scoreboard_ ? &*scoreboard_ : nullptr};
    // As a task of its own, so that a panic ends the command and not the recording.
    std::ignore =
        co_await spawn(co_await this_strand, "command", commands::handle_command(context, std::move(command))).join();
    co_return std::nullopt;
}

Task<std::optional<Service::Stop>> Service::on_restart_request(core::RestartReason reason) {
    const auto strand = co_await this_strand;
    if (const auto* remote = std::get_if<core::restart::Remote>(&reason)) {
        spawn(strand, "remote restart", remote_restart::finish_clips(restart_context_, runtime_->handle(), *remote));
        co_return std::nullopt;
    }

    // These two start the new copy first, and this one carries on if they cannot.
    if (const auto* ready = std::get_if<core::restart::RemoteReady>(&reason))
        if (!remote_restart::execute(restart_context_, *settings_, ready->request_id)) co_return std::nullopt;
    if (const auto* scheduled = std::get_if<core::restart::Scheduled>(&reason))
        if (!scheduled_restart::execute(strand, restart_context_, *settings_, *scheduled)) co_return std::nullopt;
    co_return Stop{fmt::format("{} restart", core::label(reason)), std::move(reason)};
}

}  // namespace mavlix::app
