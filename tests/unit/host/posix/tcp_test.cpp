/*
 * Checks accepting connections and telling whose they are. One test takes the free descriptors
 * away for a moment and expects the accept to be tried again; the others connect over IPv4 and
 * IPv6, as this user and as another, and ask peer_is_same_user. Connecting as another user needs
 * root, as it changes the thread's file-system user.
 */
#include "host/tcp.h"

#include "host/posix/descriptor.h"
#include "support/captured_log.h"
#include "support/tasks.h"

#include <gmock/gmock.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/socket.h>

namespace mavlix::host {
namespace {

TEST(Tcp, AcceptsAgainOnceDescriptorsAreFree) {
    const test::CapturedLog captured;
    test::run([](Logger log) -> Task<> {
        auto listener = listen_on(co_await this_strand, loopback(0)).value();
        // Connected before the limit drops, because a new socket needs a descriptor; the
        // connection then waits in the listener's queue.
        const auto client = co_await connect_to(listener.local_endpoint());

        rlimit usual{};
        ::getrlimit(RLIMIT_NOFILE, &usual);
        const auto restore_soon = [](rlimit limit) -> Task<> {
            co_await sleep_for(100ms);
            ::setrlimit(RLIMIT_NOFILE, &limit);
        };
        spawn(co_await this_strand, "relief", restore_soon(usual));
        // Only the soft limit becomes 0. Keeping the hard one lets the process raise the soft
        // limit again without privileges, and descriptors already open stay usable.
        const rlimit none{0, usual.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &none);

        const auto accepted = co_await accept_next(listener, log, "[Test]");
        EXPECT_TRUE(peer_is_same_user(accepted));
    }(captured.logger()));
    // Exactly one line, so the attempts during those 100 ms must not each be logged.
    EXPECT_THAT(captured.lines(), ::testing::ElementsAre(::testing::StartsWith("[Test] Cannot accept")));
}

TEST(Tcp, KnowsOurOwnUserOnListenersOfEitherFamily) {
    const test::CapturedLog captured;
    // A listener on :: sees an IPv4 client under a mapped IPv6 address, which must still be
    // matched to its connection.
    const struct {
        std::string_view listener, client;
    } cases[]{{"127.0.0.1", "127.0.0.1"}, {"::1", "::1"}, {"::", "127.0.0.1"}, {"::", "::1"}};
    for (const auto& [listener_address, client_address] : cases) {
        test::run([](std::string at, std::string from, Logger log) -> Task<> {
            auto listener = listen_on(co_await this_strand, {asio::ip::make_address(at), 0}).value();
            const auto client = co_await connect_to({asio::ip::make_address(from), listener.local_endpoint().port()});
            EXPECT_TRUE(peer_is_same_user(co_await accept_next(listener, log, "[Test]"))) << at << " from " << from;
        }(std::string{listener_address}, std::string{client_address}, captured.logger()));
    }
}

/// A connection made by another user: a socket belongs to the file-system user of the thread that opens it.
host::Descriptor connect_as_nobody(const Endpoint& to) {
    constexpr uid_t nobody = 65534;
    // setfsuid returns the former id, which is put back once the socket exists. It applies to the
    // calling thread alone.
    const auto ours = static_cast<uid_t>(::setfsuid(nobody));
    host::Descriptor client{::socket(to.address().is_v4() ? AF_INET : AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    ::setfsuid(ours);
    // The owner was fixed when the socket was made, so connecting under our own id again does not
    // change it.
    EXPECT_EQ(::connect(client.number(), to.data(), static_cast<socklen_t>(to.size())), 0);
    return client;
}

TEST(Tcp, RefusesAnotherUsersConnectionOnListenersOfEitherFamily) {
    ASSERT_EQ(::geteuid(), 0U) << "only root may open a socket as another user: run the tests as root, as CI does";
    const test::CapturedLog captured;
    const struct {
        std::string_view listener, client;
    } cases[]{{"127.0.0.1", "127.0.0.1"}, {"::1", "::1"}, {"::", "127.0.0.1"}};
    for (const auto& [listener_address, client_address] : cases) {
        test::run([](std::string at, std::string from, Logger log) -> Task<> {
            auto listener = listen_on(co_await this_strand, {asio::ip::make_address(at), 0}).value();
            const auto client = connect_as_nobody({asio::ip::make_address(from), listener.local_endpoint().port()});
            EXPECT_FALSE(peer_is_same_user(co_await accept_next(listener, log, "[Test]"))) << at << " from " << from;
        }(std::string{listener_address}, std::string{client_address}, captured.logger()));
    }
}

}  // namespace
}  // namespace mavlix::host
