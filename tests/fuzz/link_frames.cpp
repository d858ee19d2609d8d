#include "base/scheduler.h"
#include "fuzz.h"
#include "link/wire/frames.h"
#include "link/wire/messages.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cassert>

namespace mavlix {
namespace {

using namespace link;

void check_body(std::string_view body) {
    if (const auto command = decode_command(body)) assert(decode_command(encode_command(*command)) == command);
    if (const auto preview = decode_preview(body)) assert(encode_preview(*preview) == body);
    if (const auto snapshot = decode_snapshot(body))
        assert(decode_snapshot(encode_snapshot(*snapshot)).transform(encode_snapshot) == encode_snapshot(*snapshot));
}

/// A socket whose peer has sent the bytes and left. Ports would run out, so it is a local one in disguise.
host::TcpSocket socket_holding(const Executor& executor, std::string_view bytes) {
    int ends[2]{};
    socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
    send(ends[1], bytes.data(), bytes.size(), MSG_DONTWAIT);
    close(ends[1]);
    return {executor, asio::ip::tcp::v4(), ends[0]};
}

Task<> check_stream(std::string_view bytes) {
    constexpr std::size_t header_size = 5;
    auto socket = socket_holding(co_await this_strand, bytes);
    while (const auto frame = co_await read_frame(socket)) {
        assert(frame->body == bytes.substr(header_size, frame->body.size()));
        bytes.remove_prefix(header_size + frame->body.size());
        check_body(frame->body);
    }
}

}  // namespace

void fuzz::check(std::string_view input) {
    static Scheduler scheduler{1};
    const auto ended = scheduler.run("frames", check_stream(input));
    assert(ended);

    // Without a length to keep true, changes get much further into a body.
    check_body(input);
}

}  // namespace mavlix
