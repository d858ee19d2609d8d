/*
 * Prepares a live broadcast through the YouTube API. create_live() inserts the broadcast, then
 * equip_broadcast() makes a stream, checks its RTMP address and key, binds it to the broadcast and
 * puts the broadcast in a playlist. Binding needs the ids of both, so they come first. Errors
 * travel up as Result values, and when equipping fails, the broadcast is deleted again.
 */
#include "youtube/broadcast_setup.h"

#include "base/encoding.h"
#include "base/text.h"
#include "youtube/broadcast_status.h"

#include <algorithm>

namespace mavlix::youtube {
namespace {

Json broadcast_body(const BroadcastPlan& plan) {
    // The broadcast starts by itself once the stream delivers but does not stop by itself, so a
    // gap in the feed does not end it. YouTube expects the privacy in lower case: "Unlisted" is
    // sent as "unlisted".
    return {{"snippet",
             {{"title", plan.title},
              {"description", plan.description},
              {"scheduledStartTime", iso_timestamp(plan.scheduled_start)}}},
            {"contentDetails",
             {{"enableAutoStart", true},
              {"enableAutoStop", false},
              {"enableDvr", true},
              {"enableContentEncryption", false},
              {"enableEmbed", false},
              {"recordFromStart", true},
              {"startWithSlate", false},
              {"latencyPreference", "low"}}},
            {"status", {{"privacyStatus", to_lower(plan.privacy)}, {"selfDeclaredMadeForKids", false}}}};
}

Json stream_body(const BroadcastPlan& plan) {
    return {{"snippet", {{"title", plan.title}, {"description", plan.description}}},
            {"cdn", {{"frameRate", "30fps"}, {"ingestionType", "rtmp"}, {"resolution", "1440p"}}},
            {"contentDetails", {{"isReusable", false}}}};
}

Json playlist_body(const std::string& title) {
    // The plan's privacy applies to the broadcast alone; a playlist made here is public.
    return {{"snippet", {{"title", title}, {"description", "Live streams from " + title}}},
            {"status", {{"privacyStatus", "public"}}}};
}

Json playlist_item_body(const std::string& playlist_id, const std::string& video_id) {
    return {
        {"snippet", {{"playlistId", playlist_id}, {"resourceId", {{"kind", "youtube#video"}, {"videoId", video_id}}}}}};
}

/// The address becomes ffmpeg's output, where any other would name a file or another protocol.
bool is_rtmp_address(std::string_view address) {
    for (const std::string_view scheme : {"rtmp://", "rtmps://"})
        if (address.starts_with(scheme)) {
            // What follows the scheme must begin with a host, so a third slash straight after it
            // is refused.
            const auto host_and_path = address.substr(scheme.size());
            return is_one_word(host_and_path) && !host_and_path.starts_with('/');
        }
    return false;
}

// What insert() hands back: an id that is not empty, and the whole resource for callers that need
// more of it.
struct Inserted {
    std::string id;
    Json resource;
};

// Path, operation and body are taken by value, so the coroutine owns them while it is suspended;
// the client is a reference and must outlive the task.
Task<Result<Inserted>> insert(YouTubeClient& client, std::string path, std::string op, Json body) {
    // Unlike the path and the body, op is not moved, as the message below still needs it.
    auto answer = co_await client.send("POST", std::move(path), op, std::move(body));
    if (!answer) co_return fail(answer.error());
    auto id = json_field_text(*answer, "id");
    if (id.empty()) co_return fail("YouTube {} returned no id", op);
    co_return Inserted{std::move(id), std::move(*answer)};
}

Task<Result<std::string>> find_or_create_playlist(YouTubeClient& client, const std::string& title) {
    const auto listed =
        co_await client.send("GET", "/playlists?part=snippet&mine=true&maxResults=50", "list playlists");
    if (!listed) co_return fail(listed.error());

    const auto playlists = json_array_or_empty(json_field(*listed, "items"));
    // The title must match exactly, and the first playlist that does is taken.
    const auto match = std::ranges::find_if(playlists, [&](const Json& playlist) {
        return json_string(json_field(json_field(playlist, "snippet"), "title")) == title;
    });
    // A match without a usable id counts as none, and a playlist is created instead.
    if (match != playlists.end())
        if (const auto id = json_string(json_field(*match, "id"))) co_return *id;

    const auto created =
        co_await insert(client, "/playlists?part=snippet,status", "create playlist", playlist_body(title));
    if (!created) co_return fail(created.error());
    co_return created->id;
}

// Returns at the first error without undoing anything; deleting the broadcast is left to
// create_live().
Task<Result<LiveSetup>> equip_broadcast(YouTubeClient& client, const std::string& broadcast_id,
                                        const BroadcastPlan& plan) {
    const auto stream = co_await insert(client, "/liveStreams?part=snippet,cdn,contentDetails,status", "insert stream",
                                        stream_body(plan));
    if (!stream) co_return fail(stream.error());
    const auto& ingestion = json_field(json_field(stream->resource, "cdn"), "ingestionInfo");
    LiveSetup setup{broadcast_id, json_field_text(ingestion, "ingestionAddress"),
                    json_field_text(ingestion, "streamName")};
    // Checked before binding, so an unusable answer ends the setup before anything more is changed
    // at YouTube.
    if (!is_rtmp_address(setup.ingest_address)) co_return fail("YouTube insert stream returned no RTMP address");
    if (!is_one_word(setup.stream_key)) co_return fail("YouTube insert stream returned no stream name");

    // Encoded so that an id stays within its parameter: "a&b" is sent as "a%26b".
    const auto bind_path = fmt::format("/liveBroadcasts/bind?part=id,contentDetails&id={}&streamId={}",
                                       percent_encode(broadcast_id), percent_encode(stream->id));
    if (const auto bound = co_await client.send("POST", bind_path, "bind"); !bound) co_return fail(bound.error());

    const auto playlist_id = co_await find_or_create_playlist(client, plan.playlist_title);
    if (!playlist_id) co_return fail(playlist_id.error());
    // A broadcast outside its playlist is still worth having.
    std::ignore = co_await client.send("POST", "/playlistItems?part=snippet", "add to playlist",
                                       playlist_item_body(*playlist_id, broadcast_id));
    co_return setup;
}

}  // namespace

// A broadcast's id is also the id of its video, so it serves here and as the playlist item's
// videoId.
std::string LiveSetup::watch_url() const { return "https://www.youtube.com/watch?v=" + percent_encode(broadcast_id); }

Task<Result<LiveSetup>> create_live(YouTubeClient& client, const BroadcastPlan& plan) {
    const auto broadcast = co_await insert(client, "/liveBroadcasts?part=snippet,contentDetails,status",
                                           "insert broadcast", broadcast_body(plan));
    if (!broadcast) co_return fail(broadcast.error());

    // Held while the broadcast is deleted. The result of the deletion is dropped, so the caller
    // gets the error that stopped the setup.
    auto setup = co_await equip_broadcast(client, broadcast->id, plan);
    // Or the club's channel would announce it for ever.
    if (!setup) std::ignore = co_await delete_broadcast(client, broadcast->id);
    co_return setup;
}

}  // namespace mavlix::youtube
