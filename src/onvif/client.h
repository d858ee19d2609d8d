#pragma once

#include "onvif/media.h"
#include "onvif/session.h"

#include <optional>
#include <string>

namespace mavlix::onvif {

/// As the camera gave them: unchecked, and without a login.
struct StreamUris {
    std::string main;
    std::optional<std::string> sub;
};

/// Asks one camera about its streams, and remembers what it has learnt. For one strand.
class Client {
public:
    explicit Client(CameraLogin camera) : session_{std::move(camera)} {}

    /// Asks for the camera's services and profiles afresh. Tells whether it has a usable video profile.
    Task<Result<bool>> probe(bool read_clock);

    /// Probes first, unless an earlier probe has found a profile.
    Task<Result<StreamUris>> stream_uris();

private:
    struct Streams {
        MediaService media;
        StreamProfiles profiles;
    };

    Task<Result<std::vector<MediaService>>> media_services();
    Task<Result<std::string>> stream_uri(const MediaService& media, std::string_view profile);

    Session session_;
    std::optional<Streams> streams_;
};

}  // namespace mavlix::onvif
