/*
 * Runs one broadcast from start to finish: it tags the log, fetches the club's YouTube
 * credentials, and hands everything to a LiveSession that it awaits. Without credentials it ends
 * early, and no session is made.
 */
#include "app/live/go_live_task.h"

#include "app/live/live_log.h"
#include "app/live/live_session.h"
#include "backend/live.h"

namespace mavlix::app {
namespace {

Task<std::optional<youtube::OAuthCredentials>> fetch_credentials(const LiveContext& context) {
    // With no API address nothing is fetched, and the caller sees the same empty result as for
    // missing credentials.
    if (context.config.youtube_api_url.empty()) co_return std::nullopt;
    co_return youtube::OAuthCredentials::from_json(
        co_await backend::fetch_youtube_settings(context.api, context.club.id));
}

}  // namespace

Task<> go_live_task(LiveContext context, Channel<core::LiveInput> events) {
    context.log = live_log(context.log, context.request.port);
    auto credentials = co_await fetch_credentials(context);
    if (!credentials) {
        context.log.error("YouTube credentials are not configured for this club");
        co_return context.ui.show_toast("YouTube is not set up for this club. Contact MAV-LIX support.",
                                        link::ToastKind::Error);
    }

    LiveSession session{std::move(context), std::move(*credentials), std::move(events)};
    co_await session.run();
}

}  // namespace mavlix::app
