#include "app/streams/camera_devices.h"

#include "onvif/client.h"
#include "onvif/isapi.h"

namespace mavlix::app {

void CameraDevices::camera_for_court(std::uint16_t port, onvif::CameraLogin login) {
    devices_.lock()->insert_or_assign(port, Device{std::move(login)});
}

Task<Result<bool>> CameraDevices::probe(std::uint16_t port, bool new_client, bool read_clock) {
    const auto camera = device(port, new_client);
    if (!camera) co_return fail(camera.error());
    co_return co_await camera->client->probe(read_clock);
}

Task<Result<CameraDevices::StreamUris>> CameraDevices::stream_uris(std::uint16_t port) {
    const auto camera = device(port);
    if (!camera) co_return fail(camera.error());
    const auto uris = co_await camera->client->stream_uris();
    if (!uris) co_return fail(uris.error());
    co_return StreamUris{uris->main, uris->sub};
}

Task<Result<CameraDevices::TimeSync>> CameraDevices::sync_time(std::uint16_t port) {
    const auto camera = device(port);
    if (!camera) co_return fail(camera.error());
    const auto clock = co_await onvif::sync_time(camera->login, log_);
    if (!clock) co_return fail(clock.error());
    co_return TimeSync{clock->previous_mode, clock->time_zone, clock->local_time};
}

Result<CameraDevices::Device> CameraDevices::device(std::uint16_t port, bool new_client) {
    const auto devices = devices_.lock();
    const auto found = devices->find(port);
    if (found == devices->end()) return fail("camera not configured");
    auto& [login, client] = found->second;
    if (new_client || !client) client = std::make_shared<onvif::Client>(login);
    return found->second;
}

}  // namespace mavlix::app
