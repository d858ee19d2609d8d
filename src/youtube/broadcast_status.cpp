/*
 * Takes a broadcast from ready to live by polling YouTube and asking for one transition at a time.
 * Each poll reads the lifecycle and the state of the stream from one answer, and the pair decides
 * whether to wait, to ask for a transition or to stop. Ending and deleting are single calls. The
 * first call that fails ends the sequence with its error; nothing is tried again here.
 */
#include "youtube/broadcast_status.h"

#include "base/encoding.h"

namespace mavlix::youtube {
namespace {

// Twelve reads have eleven waits between them: 55 s of sleep at the default interval of 5 s,
// besides the time that the calls take.
constexpr int max_reads = 12;

struct BroadcastStatus {
    std::string lifecycle;
    bool stream_active;
};

// Keeps the error of a failed call and drops the body of a good one, which no caller here needs.
Result<> without_answer(const Result<Json>& answer) { return answer ? Result<>{} : fail(answer.error()); }

Task<Result<>> transition(YouTubeClient& client, const std::string& broadcast_id, std::string status) {
    const auto path = fmt::format("/liveBroadcasts/transition?broadcastStatus={}&id={}&part=status", status,
                                  percent_encode(broadcast_id));
    co_return without_answer(co_await client.send("POST", path, "transition to " + status));
}

Task<Result<BroadcastStatus>> read_status(YouTubeClient& client, const std::string& broadcast_id) {
    const auto path = "/liveBroadcasts?part=status,contentDetails&id=" + percent_encode(broadcast_id);
    const auto answer = co_await client.send("GET", path, "poll");
    if (!answer) co_return fail(answer.error());

    const auto items = json_array_or_empty(json_field(*answer, "items"));
    // An answer can succeed and still list no broadcast; without this check, front() below would
    // be called on an empty array.
    if (items.empty()) co_return fail("Broadcast {} not found", broadcast_id);
    const auto& monitor = json_field(json_field(items.front(), "contentDetails"), "monitorStream");
    co_return BroadcastStatus{json_field_text(json_field(items.front(), "status"), "lifeCycleStatus"),
                              json_field_text(monitor, "streamStatus") == "active"};
}

}  // namespace

Task<Result<>> go_live_when_healthy(YouTubeClient& client, std::string broadcast_id, PollPace pace) {
    for (int read = 1; read <= max_reads; ++read) {
        if (read > 1) co_await sleep_for(pace.poll_interval);
        const auto status = co_await read_status(client, broadcast_id);
        if (!status) co_return fail(status.error());

        // The broadcast is already past the first transition, so only the second is asked for, and
        // without the pause.
        if (status->lifecycle == "testing") co_return co_await transition(client, broadcast_id, "live");
        if (status->lifecycle == "ready" && status->stream_active) {
            if (auto testing = co_await transition(client, broadcast_id, "testing"); !testing) co_return testing;
            co_await sleep_for(pace.testing_delay);
            co_return co_await transition(client, broadcast_id, "live");
        }
        // An active stream seen here belongs to a lifecycle other than ready or testing, and it
        // ends the wait with no transition asked for.
        if (status->lifecycle == "live" || status->stream_active) co_return Result<>{};
    }
    co_return fail("Stream did not become healthy after 60 seconds. YouTube may not be receiving stream data.");
}

Task<Result<>> end_broadcast(YouTubeClient& client, std::string broadcast_id) {
    co_return co_await transition(client, broadcast_id, "complete");
}

Task<Result<>> delete_broadcast(YouTubeClient& client, std::string broadcast_id) {
    const auto path = "/liveBroadcasts?id=" + percent_encode(broadcast_id);
    co_return without_answer(co_await client.send("DELETE", path, "delete broadcast"));
}

}  // namespace mavlix::youtube
