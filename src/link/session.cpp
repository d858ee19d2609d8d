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
        // The counts first: the state that a request belongs to is then in the edition.
        const auto requests = shared_.ui_state.resend_requests();
        const auto shows = shared_.ui_state.show_requests();
        const auto edition = shared_.published.latest();
        const bool show = std::exchange(show_requests_, shows) != shows;
        // A request to show is sent even when the last snapshot carried one too, or the second of two requests in
        // quick succession would wait for some other change to reach the window. The state then comes again without
        // it, so that the window raises itself once.
        const bool asked = std::exchange(resend_requests_, requests) != requests || show || showed_;
        if (!asked && sent_ == edition.number) co_return Result<>{};
        sent_ = edition.number;
        showed_ = show;
        if (!show) co_return co_await write_frame(socket_, FrameType::Snapshot, *edition.body);
        auto raising = decode_snapshot(*edition.body).value_or(Snapshot{});
        raising.show_requested = true;
        co_return co_await write_frame(socket_, FrameType::Snapshot, encode_snapshot(raising));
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
    std::uint64_t sent_ = 0;  ///< The number of the edition last sent.
    bool showed_ = false;     ///< The last snapshot sent asked the window to show itself.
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
