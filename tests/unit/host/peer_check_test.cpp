/*
 * Checks that blocked peer checks cannot pile up. Accepted sockets are admitted by coroutines on
 * one strand, while the checks run on a pool; OldestMakesRoom holds 16 admissions and lets the
 * oldest go for a newer one. The test blocks the checks on a promise, watches the sockets close
 * from the client side, then fulfils the promise and compares how many checks had begun.
 */
#include "base/task_set.h"
#include "host/tcp.h"
#include "support/captured_log.h"
#include "support/tasks.h"

#include <gtest/gtest.h>

#include <future>

namespace mavlix::host {
namespace {

Task<> admit(TcpSocket socket, std::function<bool(const Endpoint&, const Endpoint&)> check) {
    co_await check_peer(socket, std::move(check));
}

Task<bool> is_closed_soon(TcpSocket& client) {
    std::array<char, 1> byte{};
    const auto read = co_await with_timeout(2s, read_some(client, byte));
    // A timeout leaves read empty and means still open; the end of the stream or a read error
    // gives 0 and counts as closed.
    co_return read && read->value_or(0) == 0;
}

// Checks that never end, as on a machine whose table of connections is huge, must neither hold the sockets of the
// admissions that give way nor fill the pool.
TEST(PeerCheck, AnAdmissionThatGivesWayLetsGoOfItsSocketAndItsCheck) {
    test::run([]() -> Task<> {
        const auto strand = co_await this_strand;
        const auto log = test::CapturedLog{}.logger();
        auto listener = listen_on(strand, loopback(0)).value();
        std::promise<void> release;
        const auto released = release.get_future().share();
        const auto begun = std::make_shared<std::atomic<int>>(0);
        // Captures by value: a check still blocked in the pool keeps the shared future and the
        // counter alive after its admission is gone.
        const auto stuck = [released, begun](const Endpoint&, const Endpoint&) {
            ++*begun;
            released.wait();
            return true;
        };

        std::vector<TcpSocket> clients;
        {
            OldestMakesRoom admissions{16};
            // Seventeen admissions for sixteen places, so the first one must give way.
            for (int n = 0; n <= 16; ++n) {
                clients.push_back((co_await connect_to(listener.local_endpoint())).value());
                admissions.add(spawn(strand, "admission", admit(co_await accept_next(listener, log, ""), stuck)));
            }
            EXPECT_TRUE(co_await is_closed_soon(clients.front())) << "the oldest gave way";
            auto another = (co_await connect_to(listener.local_endpoint())).value();
            // The check itself would answer true, so false means that no answer came.
            EXPECT_FALSE(co_await check_peer(co_await accept_next(listener, log, ""), stuck)) << "the pool is full";
        }
        for (std::size_t n = 1; n < clients.size(); ++n) EXPECT_TRUE(co_await is_closed_soon(clients[n])) << n;

        // Taken before the release, as a check still queued could begin only after it and would
        // raise the count.
        const auto begun_before = begun->load();
        release.set_value();
        auto client = (co_await connect_to(listener.local_endpoint())).value();
        const auto quick = [](const Endpoint&, const Endpoint&) { return true; };
        EXPECT_TRUE(co_await check_peer(co_await accept_next(listener, log, ""), quick));
        EXPECT_EQ(begun->load(), begun_before) << "checks that nobody waited for any more were dropped unbegun";
        EXPECT_LT(begun_before, 16);
    }());
}

}  // namespace
}  // namespace mavlix::host
