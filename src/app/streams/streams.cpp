#include "app/streams/streams.h"

#include "app/streams/branding.h"
#include "host/environment.h"
#include "link/mapping_tile.h"

#include <algorithm>

namespace mavlix::app {

std::uint16_t first_stream_port() { return host::env_port("MAVLIX_FIRST_PORT", 9001); }

Task<> Streams::start_streams() {
    active_ = core::assign_ports(context_.settings.camera_mappings(), context_.first_port);
    context_.log.info("[Streams] starting {} camera(s)", active_.size());
    show_tiles();

    co_await context_.runtime.send(read_stream_options());
    co_await refresh_clip_config();
    context_.microphones.clear();
    for (const auto& court : snapshot_active()) co_await start_court(court);
}

Task<> Streams::stop_streams() {
    context_.microphones.clear();
    for (const auto& court : snapshot_active()) co_await context_.runtime.send(runtime::RemoveCamera{court.port});
}

Task<> Streams::restart_streams() {
    co_await stop_streams();
    co_await start_streams();
}

std::optional<Json> Streams::find_by_port(std::uint16_t port) const {
    const auto court = std::ranges::find(active_, port, &core::PortMapping::port);
    if (court == active_.end()) return std::nullopt;
    return std::make_optional(court->mapping);
}

core::ClipConfig Streams::court_overlay_config() const {
    const auto& settings = context_.settings;
    const StoredClub club{settings.club_id(), settings.get(store::keys::courts_list),
                          settings.get(store::keys::sponsors_list)};
    return resolve_court_branding(settings.directory(), club, active_, core::VideoEncoderChoice::named(encoder_));
}

Task<> Streams::refresh_clip_config() const {
    co_await context_.runtime.send(runtime::SetClipPipeline{court_overlay_config()});
}

Task<> Streams::set_encoder(std::string name) {
    encoder_ = std::move(name);
    co_await refresh_clip_config();
}

runtime::SetStreamOptions Streams::read_stream_options() const {
    return {.tcp = context_.settings.stream_protocol() != "UDP",
            .full_preview = json_string(context_.settings.get(store::keys::preview_mode)) == "full"};
}

void Streams::show_tiles() const {
    std::vector<link::Tile> tiles;
    for (const auto& [port, mapping] : active_) tiles.push_back(link::tile_from_mapping(port, mapping));
    context_.ui_state.set_tiles(std::move(tiles));
}

Task<> Streams::start_court(const core::PortMapping& court) const {
    if (auto microphone = core::MicSettings::from_json(court.mapping))
        context_.microphones.start_mic(court.port, std::move(*microphone));

    const auto camera = core::camera_device_entry(court.mapping);
    if (!camera)
        co_return context_.log.warn("[Streams] mapping for port {} has no camera address; skipped", court.port);
    context_.devices.camera_for_court(court.port,
                                      {camera->host, camera->username, camera->password, *camera->onvif_port});
    co_await context_.runtime.send(runtime::AddCamera{court.port, *camera});
}

}  // namespace mavlix::app
