/*
 * Starts and stops the YouTube stream of the court on a given port. Going live gathers the stored
 * club, the port's mapping and its branding, and hands them with the command's borrowed services
 * to `StreamControl` in one call. Stopping only sends that port a message.
 */
#include "app/commands/handlers.h"
#include "app/live/live_context.h"
#include "app/live/stream_control.h"
#include "app/streams/streams.h"

namespace mavlix::app::commands {
namespace {

// The court is read from the stored mapping of the port, while the rest is what the operator
// entered.
core::GoLiveRequest request_for(const link::GoLive& command, const Json& mapping) {
    return {.court_name = json_field_text(mapping, "courtName"),
            .court_id = json_field_text(mapping, "courtId"),
            .sport_type = command.sport_type,
            .tournament = command.tournament,
            .description = command.description,
            .duration_min = command.duration_min,
            .port = command.port,
            .scoreboard = command.scoreboard};
}

}  // namespace

Task<> handle(const CommandContext& context, const link::GoLive& command) {
    const auto club_id = context.club_at_backend();
    // A club here also means that there is an `api`, since `club_at_backend` gives none without
    // one. The dereferences of `api` and `scoreboard` below rest on this check, so it has to stay
    // ahead of them.
    if (!club_id) co_return context.show_error("Sign in to a club to stream to YouTube.");

    auto& settings = context.settings;
    context.live.start_live(
        co_await this_strand,
        {.request = request_for(command, context.streams.find_by_port(command.port).value_or(Json())),
         .club = {*club_id, json_field_text(settings.club_details(), "name"), settings.youtube_privacy()},
         .branding = context.streams.court_overlay_config().extras[command.port],
         .encoder = core::VideoEncoderChoice::named(context.streams.encoder()),
         .site_url = context.production ? context.config.site_url : context.config.dev_site_url,
         .config = context.config,
         .api = *context.api,
         .runtime = context.runtime,
         .log = context.log,
         .ui = context.ui,
         .notifier = context.notifier,
         .microphones = context.microphones,
         .scoreboard = *context.scoreboard});
}

Task<> handle(const CommandContext& context, const link::StopLive& command) {
    co_return context.live.send(command.port, core::live::Stop{core::LiveStopReason::StopButton});
}

}  // namespace mavlix::app::commands
