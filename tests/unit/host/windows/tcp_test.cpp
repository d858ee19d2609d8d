#include "host/tcp.h"

#include "support/captured_log.h"
#include "support/tasks.h"

#include <gtest/gtest.h>

namespace mavlix::host {
namespace {

TEST(Tcp, HoldsItsPortAloneAndKnowsAPeerOfItsOwnUser) {
    const test::CapturedLog captured;
    test::run([](Logger log) -> Task<> {
        const auto strand = co_await this_strand;
        auto listener = listen_on(strand, loopback(0)).value();
        EXPECT_TRUE(is_address_in_use(listen_on(strand, listener.local_endpoint()).error()));

        auto client = (co_await connect_to(listener.local_endpoint())).value();
        // Wine knows the owner of a socket only once it has been used.
        EXPECT_TRUE(co_await write_all(client, "hello"));
        EXPECT_TRUE(peer_is_same_user(co_await accept_next(listener, log, "[Test]")));
    }(captured.logger()));
}

}  // namespace
}  // namespace mavlix::host
