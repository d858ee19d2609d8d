#include "link/session.h"

#include "link/wire/frames.h"
#include "link/wire/messages.h"

namespace mavlix::link {
namespace {

constexpr auto tick_period = 250ms;

/// Sends one window whatever it has not seen yet.
class Publisher {
public:
    // A window that links later was not there to be raised.
    Publisher(host::TcpSocket& socket, LinkShared& shared)
        : socket_{socket}, shared_{shared}, show_requests_{shared.ui_state.show_requests()} {}

    /// Ends when a write fails.
    Task<> run() {
        for (;;) {
            const auto next_tick = monotonic_now() + tick_period;
            if (!co_await send_snapshot() || !co_await send_previews()) co_return;
            co_await sleep_until(next_tick);
        }
    }

private:
    Task<Result<>> send_snapshot() {
        // The counts first: the state that a request belongs to is then in the copy.
        const auto requests = shared_.ui_state.resend_requests();
        const auto shows = shared_.ui_state.show_requests();
        auto snapshot = shared_.ui_state.snapshot();
        snapshot.show_requested = std::exchange(show_requests_, shows) != shows;
        // A request to show is sent even when the last snapshot carried one too, or the second of two requests in
        // quick succession would wait for some other change to reach the window.
        const bool asked = std::exchange(resend_requests_, requests) != requests || snapshot.show_requested;
        if (!asked && snapshot == last_) co_return Result<>{};

        auto written = co_await write_frame(socket_, FrameType::Snapshot, encode_snapshot(snapshot));
        last_ = std::move(snapshot);
        co_return written;
    }

    Task<Result<>> send_previews() {
        for (const auto& [port, preview] : shared_.previews.copy()) {
            if (std::exchange(generations_[port], preview.generation) == preview.generation) continue;
            auto written = co_await write_frame(socket_, FrameType::Preview, encode_preview({port, *preview.image}));
            if (!written) co_return written;
        }
        co_return Result<>{};
    }

    host::TcpSocket& socket_;
    LinkShared& shared_;
    std::optional<Snapshot> last_;
    std::uint64_t resend_requests_ = 0;
    std::uint64_t show_requests_;
    std::map<CourtPort, std::uint64_t> generations_;
};

}  // namespace

Task<> serve_session(host::TcpSocket socket, LinkShared& shared, Logger log, LinkActivity& activity) {
    Publisher publisher{socket, shared};
    co_await race(read_command_frames(socket, shared.commands.sender, log, shared.unreadable_commands, activity),
                  publisher.run());
}

}  // namespace mavlix::link
