#pragma once

#include "base/task.h"
#include "onvif/soap.h"

namespace mavlix::onvif {

inline constexpr std::string_view device_service = "http://www.onvif.org/ver10/device/wsdl";

/// Carries calls to one camera, and finds out by trying which kind of login it wants.
class Session {
public:
    explicit Session(CameraLogin camera) : camera_{std::move(camera)} {}

    const CameraLogin& camera() const { return camera_; }
    std::string device_url() const { return camera_.url("/onvif/device_service"); }

    Task<SoapResult> call(SoapCall call);

    /// Learns what time the camera thinks it is: it refuses a WS-Security token dated by any other clock.
    Task<SoapResult> read_clock();

private:
    /// A Digest challenge is answered with either, since some cameras want both.
    enum class Token { None, WsSecurity };

    Task<SoapResult> send(const SoapCall& call, Token token) const;

    CameraLogin camera_;
    Token token_ = Token::None;
    Duration clock_lead_{};
};

}  // namespace mavlix::onvif
