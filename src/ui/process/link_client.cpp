/*
 * Keeps the window's end of the connection to the service. After the greeting, one coroutine reads
 * frames into the shared state while a second one writes the queued commands to the same socket.
 * The end of reading ends both.
 */
#include "ui/process/link_client.h"

#include "link/wire/frames.h"
#include "link/wire/messages.h"

namespace mavlix::ui {
namespace {

constexpr auto connect_limit = 5s;

void apply_frame(const link::Frame& frame, link::LinkShared& shared, const ShowRelay& relay) {
    if (frame.type == link::FrameType::Snapshot) {
        auto snapshot = link::decode_snapshot(frame.body);
        // A snapshot that cannot be decoded is skipped; the previous state stays and reading goes
        // on.
        if (!snapshot) return;
        const bool show = snapshot->show_requested;
        shared.ui_state.apply_snapshot(std::move(*snapshot));
        // Passed on only after the snapshot is applied, so that the tick it sets off finds the
        // request.
        if (show) relay.pass();
    } else if (frame.type == link::FrameType::Preview) {
        if (const auto preview = link::decode_preview(frame.body))
            shared.previews.put(preview->port, std::string{preview->image});
    }
}

}  // namespace

Task<Result<host::TcpSocket>> connect_to_service(host::Endpoint service) {
    auto socket = co_await with_timeout(connect_limit, host::connect_to(service));
    // The outer result fails when the time is up, the inner one when the connection itself failed.
    if (!socket) co_return fail("connection timed out");
    if (!*socket) co_return fail(socket->error());
    if (const auto greeted = co_await host::write_all(**socket, link::greeting); !greeted)
        co_return fail(greeted.error());
    co_return std::move(*socket);
}

Task<> run_client(host::TcpSocket socket, link::LinkShared& shared, const ShowRelay& relay) {
    // Not a race: after its last command the window reads on until the service hangs up, and so knows it arrived.
    const ScopedTask writer =
        spawn(co_await this_strand, "link-writer", link::write_command_frames(socket, shared.commands.receiver));
    while (const auto frame = co_await link::read_frame(socket)) apply_frame(*frame, shared, relay);

    shared.ui_state.mark_service_stopped();
    // The writer uses the socket in this frame, so it must have ended before the frame goes.
    writer->cancel();
    std::ignore = co_await writer->join();
}

}  // namespace mavlix::ui
