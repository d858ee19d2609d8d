/*
 * Keeps one entry per device id, made or refreshed by each report and listed for the health
 * snapshot. No timer clears the map: both public calls drop expired entries before they do their
 * work.
 */
#include "core/buttons/controllers.h"

namespace mavlix::core {
namespace {

constexpr auto expiry = 15min;

// More than any club has. Firmware that makes up a new id for each report must not swell the health snapshot.
constexpr std::size_t most_controllers = 128;

}  // namespace

void ControllerMap::seen(const ButtonReport& report, Moment now) {
    if (report.device_id.empty() || report.device_id == "unknown") return;
    expire(now.at);
    // Must follow expire(), which frees places. With 128 entries a known id is still updated,
    // while a new one is ignored.
    if (controllers_.size() >= most_controllers && !controllers_.contains(report.device_id)) return;

    auto& controller = controllers_[report.device_id];
    controller.last_report = now;
    if (!report.device_ip.empty()) controller.ip = report.device_ip;
    // Court 0 only dates the heartbeat and never enters `courts`; a press leaves the heartbeat's
    // date alone.
    if (report.court == heartbeat_court)
        controller.last_heartbeat = now.wall;
    else
        controller.courts.insert(report.court);
}

Json ControllerMap::expire_and_list(Instant now) {
    expire(now);
    Json list = Json::array();
    for (const auto& [device_id, controller] : controllers_)
        list.push_back({{"deviceId", device_id},
                        {"ip", json_or_null(controller.ip)},
                        {"courts", controller.courts},
                        {"lastReportAt", iso_timestamp(controller.last_report.wall)},
                        {"lastHeartbeatAt", json_or_null(controller.last_heartbeat.transform(iso_timestamp))}});
    return list;
}

// An entry goes as soon as its age reaches exactly 15 minutes.
void ControllerMap::expire(Instant now) {
    std::erase_if(controllers_, [&](const auto& entry) { return now - entry.second.last_report.at >= expiry; });
}

}  // namespace mavlix::core
