/*
 * Measures the bytes this process has sent and no peer has acknowledged. A loopback connection
 * whose receiving side never reads is filled until the kernel takes no more, and the count before
 * is compared with the count after.
 */
#include "host/send_queue.h"

#include "host/posix/descriptor.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace mavlix::host {
namespace {

TEST(SendQueue, CountsWhatAPeerThatDoesNotReadHasLeftUnacknowledged) {
    const Descriptor listener{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    const int small = 4096;  // taken over by the connection it accepts, so that its window stays small
    ::setsockopt(listener.number(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    // Port 0 lets the kernel pick one; getsockname below writes it back into address for the
    // connect.
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener.number(), reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(listener.number(), 1), 0);
    ::getsockname(listener.number(), reinterpret_cast<sockaddr*>(&address), &length);
    // Non-blocking, since send must fail once the buffers are full instead of waiting for a peer
    // that never reads.
    const Descriptor client{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    ::connect(client.number(), reinterpret_cast<sockaddr*>(&address), length);
    const Descriptor peer{::accept(listener.number(), nullptr, nullptr)};
    ASSERT_TRUE(peer.is_open());
    // The count covers the whole process, so what its other connections hold is taken as the base.
    const auto idle = unacknowledged_bytes(static_cast<ProcessId>(::getpid()));
    ASSERT_TRUE(idle);

    std::array<char, 65536> bytes{};
    std::size_t written = 0;
    while (true) {
        const auto sent = ::send(client.number(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) break;
        written += static_cast<std::size_t>(sent);
    }
    const auto held = unacknowledged_bytes(static_cast<ProcessId>(::getpid()));
    ASSERT_TRUE(held);
    // Part of what was written sits acknowledged in the peer's small receive buffer, so the count
    // may fall short of the total, but more than half must still be ours.
    EXPECT_GT(*held, *idle + written / 2) << written;
    EXPECT_LE(*held, *idle + written);

    EXPECT_FALSE(unacknowledged_bytes(0x7fff'fff0)) << "no such process";
}

}  // namespace
}  // namespace mavlix::host
