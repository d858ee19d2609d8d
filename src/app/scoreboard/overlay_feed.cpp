#include "app/scoreboard/overlay_feed.h"

namespace mavlix::app {
namespace {

// ffmpeg opens its inputs in turn, and studies the camera's for 20 s before it comes to this one.
constexpr auto reader_wait_limit = 60s;
constexpr std::string_view tag = "[ScoreboardOverlayBridge]";

/// Whatever waits in the socket is an old score by the time it is read, so it holds no more than one frame.
void keep_fresh(host::TcpSocket& socket, std::size_t frame_bytes) {
    boost::system::error_code ignored;
    socket.set_option(host::TcpSocket::send_buffer_size{static_cast<int>(frame_bytes)}, ignored);
    socket.set_option(asio::ip::tcp::no_delay{true}, ignored);
}

}  // namespace

std::optional<OverlayPipe> OverlayFeed::open_pipe() {
    if (!frame_) return std::nullopt;
    auto listener = host::listen_on(strand_, host::loopback(0));
    if (!listener) return std::nullopt;

    const OverlayPipe pipe{frame_->size.width, frame_->size.height, listener->local_endpoint().port()};
    writers_.add(spawn(strand_, "overlay pipe", write_frames(std::move(*listener))));
    return pipe;
}

Task<> OverlayFeed::write_frames(host::TcpListener listener) {
    auto socket = co_await with_timeout(reader_wait_limit, host::accept_next(listener, log_, tag));
    if (!socket) co_return;
    listener.close();

    log_.info("{} Attached direct FFmpeg overlay pipe for session {} (bgra {}x{})", tag, session_id_,
              frame_->size.width, frame_->size.height);
    keep_fresh(*socket, frame_->bgra.size());
    for (auto frame = frame_; co_await host::write_all(*socket, frame->bgra);) frame = frame_;
}

}  // namespace mavlix::app
