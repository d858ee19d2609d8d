#pragma once

#include "base/task.h"
#include "core/buttons/button_report.h"
#include "net/http_message.h"

#include <optional>
#include <string>
#include <string_view>

namespace mavlix::net {

/// What the button controllers have to say. Called on the server's strand, and only for those that hold the key.
class LanEvents {
public:
    virtual ~LanEvents() = default;

    /// The button is not checked against the courts: those may change while the server runs.
    virtual void button_pressed(const std::string& button) = 0;
    virtual void heartbeat() = 0;
    virtual void controller_seen(const core::ButtonReport& report) = 0;
    virtual void button_failed(const core::ButtonReport& report) = 0;

    /// Waits until every press so far is kept where a crash cannot lose it.
    virtual Task<> presses_kept() = 0;
};

inline constexpr std::size_t lan_body_limit = 4096;

struct LanRequest {
    std::string method;
    std::string target;
    Fields headers;
    std::optional<std::string> body;  ///< none when it is longer than `lan_body_limit`
};

struct LanResponse {
    unsigned status;
    TextBody body;
};

/// The meaning of GET "/court/{court}" and POST "/court", apart from any socket.
class ButtonRouter {
public:
    /// With an empty key every request is refused.
    ButtonRouter(std::string key, LanEvents& events) : key_{std::move(key)}, events_{events} {}

    LanResponse answer(const LanRequest& request) const;

    /// To be awaited before the answer goes out: it promises the press a clip.
    Task<> presses_kept() const { return events_.presses_kept(); }

private:
    LanResponse answer_press(const LanRequest& request, std::string_view court) const;
    LanResponse answer_report(const LanRequest& request) const;
    bool is_key(std::string_view offered) const;

    std::string key_;
    LanEvents& events_;
};

}  // namespace mavlix::net
