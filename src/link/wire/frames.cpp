#include "link/wire/frames.h"

#include "link/wire/little_endian.h"
#include "link/wire/messages.h"

namespace mavlix::link {
namespace {

constexpr std::size_t header_size = 5;

struct Header {
    FrameType type;
    std::uint32_t size;
};

Result<Header> header_of(std::string_view header) {
    const auto size = from_little_endian<std::uint32_t>(header.substr(1));
    if (size > max_frame_body) return fail("message too large");
    return Header{static_cast<FrameType>(header.front()), size};
}

Task<Result<Header>> read_header(host::TcpSocket& socket) {
    const auto header = co_await host::read_exactly(socket, header_size);
    if (!header) co_return fail(header.error());
    co_return header_of(*header);
}

/// The rest of a frame whose first byte has come. The body of a frame that is no command is passed over unread.
Task<Result<Frame>> read_rest_of_frame(host::TcpSocket& socket, char type) {
    const auto rest = co_await host::read_exactly(socket, header_size - 1);
    if (!rest) co_return fail(rest.error());
    const auto header = header_of(type + *rest);
    if (!header) co_return fail(header.error());
    if (header->type != FrameType::Command) {
        if (auto skipped = co_await host::skip_exactly(socket, header->size); !skipped) co_return fail(skipped.error());
        co_return Frame{header->type, {}};
    }
    auto body = co_await host::read_exactly(socket, header->size);
    if (!body) co_return fail(body.error());
    co_return Frame{header->type, std::move(*body)};
}

}  // namespace

Task<Result<>> write_frame(host::TcpSocket& socket, FrameType type, std::string_view body) {
    // One write, or the body would wait for the header's acknowledgement; but no copy, as a state that many links
    // share may be large.
    const auto header = static_cast<char>(type) + to_little_endian(static_cast<std::uint32_t>(body.size()));
    co_return co_await host::write_all(socket, header, body);
}

Task<Result<Frame>> read_frame(host::TcpSocket& socket) {
    const auto header = co_await read_header(socket);
    if (!header) co_return fail(header.error());
    auto body = co_await host::read_exactly(socket, header->size);
    if (!body) co_return fail(body.error());
    co_return Frame{header->type, std::move(*body)};
}

Task<> read_command_frames(host::TcpSocket& socket, Sender<Command> commands, const Logger& log, RateLimit& notes,
                           LinkActivity& activity) {
    while (const auto type = co_await host::read_exactly(socket, 1)) {
        activity.in_frame = true;
        auto frame = co_await with_timeout(frame_limit, read_rest_of_frame(socket, type->front()));
        activity.in_frame = false;
        if (!frame && notes.allows(monotonic_now()))
            log.warn("[Link] A frame did not come whole within {} s, so its link was closed", frame_limit.count());
        if (!frame || !*frame) break;
        if ((*frame)->type != FrameType::Command) continue;
        auto command = decode_command((*frame)->body);
        const auto size = (*frame)->body.size();
        // Else a long body would stay for as long as its command takes to handle.
        frame.reset();
        if (command && std::holds_alternative<Shown>(*command)) {
            ++activity.shown;
            activity.shown_changed.notify();
        } else if (command) {
            co_await commands.send(std::move(*command));
        } else if (notes.allows(monotonic_now()))  // its content may hold a password
            log.warn("[Link] A command frame of {} bytes could not be read", size);
    }
}

Task<> write_command_frames(host::TcpSocket& socket, Receiver<Command>& commands) {
    while (const auto command = co_await commands.next())
        if (!co_await write_frame(socket, FrameType::Command, encode_command(*command))) break;
    boost::system::error_code already_closed;
    socket.shutdown(host::TcpSocket::shutdown_send, already_closed);
}

}  // namespace mavlix::link
