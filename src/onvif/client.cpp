/*
 * Finds a camera's video streams: it asks for the media services, takes the first whose profiles
 * yield a choice, and fetches the stream addresses for it. The choice is kept in `streams_`, so
 * later calls for addresses skip the search until another probe clears it. A service that merely
 * fails to list its profiles is passed over for the next, while a graver error there ends the
 * search.
 */
#include "onvif/client.h"

#include "base/text.h"

namespace mavlix::onvif {
namespace {

using enum SoapError::Kind;

/// A camera that merely does not know one operation may still know the next.
bool is_hopeless(const SoapResult& answer) { return !answer && answer.error().kind != Failed; }

xml::Node or_null(const SoapResult& answer) { return answer ? answer->root() : xml::Node{}; }

}  // namespace

// True once a service yields a choice. Otherwise the last service tried decides between false and
// its error; with no service to try it is false.
Task<Result<bool>> Client::probe(bool read_clock) {
    // Cleared first, so that a probe that fails leaves no earlier choice behind.
    streams_.reset();
    if (read_clock) {
        const auto clock = co_await session_.read_clock();
        // Other clock errors are let pass, as the camera did answer.
        if (!clock && clock.error().kind == Unreachable) co_return fail(clock.error().message);
    }
    const auto services = co_await media_services();
    if (!services) co_return fail(services.error());

    Result<bool> outcome = false;
    for (const auto& media : *services) {
        const auto profiles = co_await session_.call(media.get_profiles());
        if (is_hopeless(profiles)) co_return fail(profiles.error().message);
        if (!profiles) {
            outcome = fail(profiles.error().message);
            continue;
        }
        const auto sources = co_await session_.call(media.get_video_sources());
        // If the sources could not be read, the choice is made with an empty node in their place.
        if (auto chosen = choose_profiles(*profiles, or_null(sources))) {
            streams_ = Streams{media, std::move(*chosen)};
            co_return true;
        }
        outcome = false;
    }
    co_return outcome;
}

Task<Result<StreamUris>> Client::stream_uris() {
    if (!streams_)
        if (const auto probed = co_await probe(false); !probed) co_return fail(probed.error());
    // Still needed after a successful probe, which may have returned false.
    if (!streams_) co_return fail("the camera has no usable video profile");
    // A copy, so that a probe run during the awaits below cannot pull the choice away.
    const auto [media, profiles] = *streams_;

    const auto main = co_await stream_uri(media, profiles.main);
    if (!main) co_return fail(main.error());
    StreamUris uris{.main = *main};

    // The sub-stream only spares the preview some work: no reason to leave a court unrecorded.
    if (profiles.sub)
        if (const auto sub = co_await stream_uri(media, *profiles.sub)) uris.sub = *sub;
    co_return uris;
}

Task<Result<std::vector<MediaService>>> Client::media_services() {
    const auto url = session_.device_url();
    const auto services =
        co_await session_.call({url, device_service, "GetServices", "<IncludeCapability>false</IncludeCapability>"});
    if (is_hopeless(services)) co_return fail(services.error().message);

    const auto capabilities =
        co_await session_.call({url, device_service, "GetCapabilities", "<Category>All</Category>"});
    auto found = find_media_services(session_.camera(), or_null(services), or_null(capabilities));
    // A failed GetCapabilities matters only if GetServices brought no media service either. If
    // both were answered without one, the list is returned empty.
    if (found.empty() && !capabilities) co_return fail(capabilities.error().message);
    co_return found;
}

Task<Result<std::string>> Client::stream_uri(const MediaService& media, std::string_view profile) {
    const auto answer = co_await session_.call(media.get_stream_uri(profile));
    if (!answer) co_return fail(answer.error().message);
    const auto uri = xml::find_text(*answer, "Uri");
    if (uri.empty()) co_return fail("GetStreamUri returned no Uri");
    co_return replace_all(uri, "&amp;", "&");  // some cameras escape it twice
}

}  // namespace mavlix::onvif
