#pragma once

#include "base/guarded.h"
#include "base/logger.h"
#include "onvif/camera_login.h"
#include "runtime/camera_hooks.h"

#include <cstdint>
#include <map>
#include <memory>

namespace mavlix::onvif {
class Client;
}

namespace mavlix::app {

/// Knows which camera serves each stream port, and makes the runtime's requests of it.
class CameraDevices final : public runtime::CameraHooks {
public:
    explicit CameraDevices(Logger log) : log_{std::move(log)} {}

    /// Forgets all that was learnt about the port's previous camera. Safe on any thread.
    void camera_for_court(std::uint16_t port, onvif::CameraLogin login);

    Task<Result<bool>> probe(std::uint16_t port, bool new_client, bool read_clock) override;
    Task<Result<StreamUris>> stream_uris(std::uint16_t port) override;
    Task<Result<TimeSync>> sync_time(std::uint16_t port) override;

private:
    struct Device {
        onvif::CameraLogin login;
        std::shared_ptr<onvif::Client> client;  // a request under way keeps the one it began with
    };

    Result<Device> device(std::uint16_t port, bool new_client = false);

    Logger log_;
    Guarded<std::map<std::uint16_t, Device>> devices_;
};

}  // namespace mavlix::app
