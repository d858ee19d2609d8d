#pragma once

#include "runtime/messages.h"

namespace mavlix::runtime {

/// The one way to reach the runtime. Cheap to copy, safe on any strand.
/// Once the runtime has ended, messages are dropped and questions get no answer.
class RuntimeHandle {
public:
    explicit RuntimeHandle(Sender<RuntimeMessage> sender) : sender_{std::move(sender)} {}

    /// Waits for room, not for the effect. Messages of one sender keep their order.
    Task<> send(RuntimeMessage message) const;

    Task<std::optional<std::size_t>> clip_jobs_running() const;
    Task<std::optional<host::Endpoint>> live_address(std::uint16_t port) const;

    /// Of that encoder; none when it is not running or the system does not say.
    Task<std::optional<std::size_t>> live_backlog(std::uint16_t port, LiveKey key) const;

    /// May take half a minute. `Unreadable` also stands for no answer.
    Task<core::AudioAnswer> camera_audio(std::uint16_t port) const;

private:
    Sender<RuntimeMessage> sender_;
};

}  // namespace mavlix::runtime
