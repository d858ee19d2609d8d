#include "link/wire/frames.h"

#include "link/wire/little_endian.h"
#include "link/wire/messages.h"

namespace mavlix::link {
namespace {

constexpr std::size_t header_size = 5;
constexpr std::uint32_t max_body_size = 16 * 1024 * 1024;

}  // namespace

Task<Result<>> write_frame(host::TcpSocket& socket, FrameType type, std::string_view body) {
    // One write, or the body would wait for the header's acknowledgement.
    auto frame = static_cast<char>(type) + to_little_endian(static_cast<std::uint32_t>(body.size()));
    co_return co_await host::write_all(socket, frame.append(body));
}

Task<Result<Frame>> read_frame(host::TcpSocket& socket) {
    const auto header = co_await host::read_exactly(socket, header_size);
    if (!header) co_return fail(header.error());
    const auto size = from_little_endian<std::uint32_t>(std::string_view{*header}.substr(1));
    if (size > max_body_size) co_return fail("message too large");

    auto body = co_await host::read_exactly(socket, size);
    if (!body) co_return fail(body.error());
    co_return Frame{static_cast<FrameType>(header->front()), std::move(*body)};
}

Task<> read_command_frames(host::TcpSocket& socket, Sender<Command> commands) {
    while (const auto frame = co_await read_frame(socket)) {
        if (frame->type != FrameType::Command) continue;
        if (auto command = decode_command(frame->body)) co_await commands.send(std::move(*command));
    }
}

Task<> write_command_frames(host::TcpSocket& socket, Receiver<Command>& commands) {
    while (const auto command = co_await commands.next())
        if (!co_await write_frame(socket, FrameType::Command, encode_command(*command))) break;
    boost::system::error_code already_closed;
    socket.shutdown(host::TcpSocket::shutdown_send, already_closed);
}

}  // namespace mavlix::link
