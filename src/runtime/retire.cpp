#include "runtime/runtime.h"

namespace mavlix::runtime {
namespace {

constexpr auto exit_wait = 10s;

const core::CameraEvent* event_of_port(const RuntimeMessage& message, std::uint16_t port) {
    const auto* const news = std::get_if<CameraEvent>(&message);
    return news && news->port == port ? &news->event : nullptr;
}

bool is_exit(const core::CameraEvent& event) {
    const auto* const process = std::get_if<core::ProcEvent>(&event);
    return process && std::holds_alternative<core::event::Exited>(process->what);
}

}  // namespace

Task<> Runtime::retire_outputs(std::uint16_t port) {
    auto* const stream = find_stream(port);
    if (!stream) co_return;

    co_await execute(stream->stop_streams_cleanup());
    co_await remove_group(port);
    defer_waiting_messages();
    log_last_exits(port, *stream);

    // The port's next camera counts its generations from the start, and would take these for its own.
    std::erase_if(pending_, [port](const auto& message) { return event_of_port(message, port) != nullptr; });
    cameras_.erase(port);
}

Task<> Runtime::remove_group(std::uint16_t port) {
    co_await race(group(port).close(exit_wait), defer_messages());
    groups_.erase(port);
}

/// Keeps room in the inbox, through which the processes report their ends.
Task<> Runtime::defer_messages() {
    for (;;) {
        co_await inbox_.receiver.ready();
        defer_waiting_messages();
    }
}

void Runtime::defer_waiting_messages() {
    while (auto message = inbox_.receiver.try_next()) pending_.push_back(std::move(*message));
}

/// A retired stream may still say how its processes ended, but can start or report nothing.
void Runtime::log_last_exits(std::uint16_t port, core::CameraStream& stream) {
    for (const auto& message : pending_) {
        const auto* const event = event_of_port(message, port);
        if (!event || !is_exit(*event)) continue;
        for (const auto& command : stream.init_cam(*event, monotonic_now(), supervisor_context(port)))
            if (const auto* const line = std::get_if<LogLine>(&command)) context_.log().write(*line);
    }
}

}  // namespace mavlix::runtime
