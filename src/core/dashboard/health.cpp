/*
 * Turns a `HealthRecord` into the JSON of one health snapshot, leaving the record as it is and
 * taking the capture time from the caller. `snapshot_json` first builds the camera and live stream
 * lists through the helpers, then moves them into the result. An optional value that is missing
 * goes out as null, so its key is still there.
 */
#include "core/dashboard/health.h"

#include "base/version.h"

namespace mavlix::core {
namespace {

// The first match wins: a stream that restarts is "reconnecting" even if it has had no data yet.
// Drop cycles count only once data has come, so a stream with 2 of them that still waits for data
// is "initializing".
std::string_view camera_state(const StreamSummary& stream) {
    if (!stream.first_data) return "offline";
    if (stream.restarting) return "reconnecting";
    if (!*stream.first_data) return "initializing";
    return stream.drop_cycles > 0 ? "degraded" : "streaming";
}

Json camera_entry(const StreamSummary& stream) {
    // A camera without a stream is known by its own port, not by the stream's.
    return {{"hostname", stream.name.empty() ? "unknown" : stream.name},
            {"port", stream.first_data ? Json(stream.port) : json_or_null(stream.onvif_port)},
            {"state", camera_state(stream)}};
}

Json live_stream_ref_json(const LiveStreamRef& live) {
    return {{"courtId", live.court_id},
            {"port", live.port},
            {"videoId", live.video_id},
            {"privacy", live.privacy},
            {"liveSince", iso_timestamp(live.live_since)},
            {"endsAt", json_or_null(live.ends_at.transform(iso_timestamp))}};
}

}  // namespace

Json snapshot_json(const HealthRecord& health, WallTime captured_at) {
    // Both lists start as arrays, so that a station without cameras or live courts sends [] and
    // not null.
    Json cameras = Json::array();
    for (const auto& stream : health.cameras) cameras.push_back(camera_entry(stream));
    Json live_streams = Json::array();
    // The map yields the courts by ascending port. The port sent is the entry's own, not the key.
    for (const auto& [port, live] : health.live_sessions) live_streams.push_back(live_stream_ref_json(live));

    const bool restarted = !health.last_midnight_restart.empty();
    const auto& machine = health.machine;
    return {{"heartbeatOk", !health.heartbeat.down},
            {"heartbeatDegraded", health.heartbeat.degraded},
            {"consecutiveLateHeartbeats", health.heartbeat.late_in_a_row},
            {"lastHeartbeatOkAt", iso_timestamp(health.heartbeat.last_heartbeat.wall)},
            {"lastMidnightRestartAt", restarted ? Json(health.last_midnight_restart) : Json()},
            {"midnightRestartState", restarted ? "restarted" : "pending"},
            {"cameras", std::move(cameras)},
            {"appVersion", app_version()},
            {"platform", json_or_null(machine.platform)},
            {"arch", json_or_null(machine.arch)},
            {"osVersion", json_or_null(machine.os_version)},
            {"cpuModel", json_or_null(machine.cpu_model)},
            {"rosetta", false},
            {"freeMem", json_or_null(machine.free_memory_gib)},
            {"totalMem", json_or_null(machine.total_memory_gib)},
            {"machineId", json_or_null(machine.machine_id)},
            {"encoder", json_or_null(machine.encoder)},
            {"buttonControllers", health.button_controllers},
            {"liveStreams", std::move(live_streams)},
            {"capturedAt", iso_timestamp(captured_at)}};
}

}  // namespace mavlix::core
