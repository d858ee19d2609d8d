#include "ui/process/link_client.h"

#include "link/wire/frames.h"
#include "link/wire/messages.h"

namespace mavlix::ui {
namespace {

constexpr auto connect_limit = 5s;
constexpr auto hang_look_period = 100ms;

void apply_frame(const link::Frame& frame, link::LinkShared& shared) {
    if (frame.type == link::FrameType::Snapshot) {
        if (auto snapshot = link::decode_snapshot(frame.body)) shared.ui_state.apply_snapshot(std::move(*snapshot));
    } else if (frame.type == link::FrameType::Preview) {
        if (const auto preview = link::decode_preview(frame.body))
            shared.previews.put(preview->port, std::string{preview->image});
    }
}

/// Until the window's thread runs, and something has come to read.
Task<Result<>> wait_for_frame(host::TcpSocket& socket, const UiPulse& pulse) {
    auto readable = co_await host::wait_until_readable(socket);
    while (readable && !pulse.alive(monotonic_now())) co_await sleep_for(hang_look_period);
    co_return readable;
}

}  // namespace

Task<Result<host::TcpSocket>> connect_to_service(host::Endpoint service) {
    auto socket = co_await with_timeout(connect_limit, host::connect_to(service));
    if (!socket) co_return fail("connection timed out");
    if (!*socket) co_return fail(socket->error());
    if (const auto greeted = co_await host::write_all(**socket, link::greeting); !greeted)
        co_return fail(greeted.error());
    co_return std::move(*socket);
}

Task<> run_client(host::TcpSocket socket, link::LinkShared& shared, const UiPulse& pulse) {
    // Not a race: after its last command the window reads on until the service hangs up, and so knows it arrived.
    const ScopedTask writer =
        spawn(co_await this_strand, "link-writer", link::write_command_frames(socket, shared.commands.receiver));
    for (;;) {
        if (!co_await wait_for_frame(socket, pulse)) break;
        const auto frame = co_await link::read_frame(socket);
        if (!frame) break;
        apply_frame(*frame, shared);
    }

    shared.ui_state.mark_service_stopped();
    writer->cancel();
    std::ignore = co_await writer->join();
}

}  // namespace mavlix::ui
