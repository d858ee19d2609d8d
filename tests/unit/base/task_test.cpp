#include "base/task.h"

#include "base/channel.h"
#include "base/panic.h"
#include "base/task_set.h"
#include "support/tasks.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

namespace mavlix {
namespace {

using test::run;
using ::testing::HasSubstr;

Task<int> after(Duration wait, int value) {
    co_await sleep_for(wait);
    co_return value;
}

Task<> set_after(Duration wait, bool& flag) {
    co_await sleep_for(wait);
    flag = true;
}

Task<> break_invariant() {
    ensure(false, "rtsp://admin:secret@camera/");
    co_return;
}

Task<> count_up(Sender<int> numbers, int last) {
    for (int i = 1; i <= last; ++i) co_await numbers.send(i);
}

TEST(Task, TimeoutGivesTheValueOrCancelsTheWait) {
    EXPECT_EQ(run(with_timeout(1h, after(1ms, 7))), 7);
    EXPECT_EQ(run(with_timeout(1ms, after(1h, 7))), std::nullopt);
    EXPECT_EQ(run(with_timeout(1ms, with_timeout(1h, after(1h, 7)))), std::nullopt);
}

TEST(Task, APanicEndsOnlyItsTaskAndShowsNoSecret) {
    const auto outcome = run(spawn(test::scheduler().make_strand(), "faulty", break_invariant()).join());
    EXPECT_EQ(outcome.error(), "task 'faulty' panicked: rtsp://admin:****@camera/");
    EXPECT_THROW(run(race(sleep_for(1h), break_invariant())), std::runtime_error);
}

TEST(Task, ACancelledTaskGoesNoFurtherEvenIfItsWaitWasOver) {
    run([]() -> Task<> {
        for (const bool started : {false, true}) {
            bool went_on = false;
            const auto task = spawn(co_await this_strand, "child", set_after(20ms, went_on));
            if (started) co_await sleep_for(1ms);
            if (went_on) continue;
            std::this_thread::sleep_for(40ms);
            task.cancel();
            EXPECT_THAT((co_await task.join()).error(), HasSubstr("cancelled"));
            EXPECT_FALSE(went_on);
        }
    }());
}

TEST(Task, BlockingWorkIsWaitedForEvenWhenCancelled) {
    EXPECT_EQ(run(blocking([] { return 7; })), 7);
    EXPECT_THROW(run(blocking([] { panic("broken"); })), std::runtime_error);

    std::atomic<bool> ended = false;
    run(with_timeout(20ms, blocking([&] {
                         std::this_thread::sleep_for(100ms);
                         ended = true;
                     })));
    EXPECT_TRUE(ended);
}

TEST(Channel, LosesNothingAcrossThreadsAndTimeouts) {
    constexpr int senders = 4, last = 500;
    auto [sender, receiver] = make_channel<int>(2);
    for (int i = 0; i < senders; ++i) spawn(test::scheduler().make_strand(), "sender", count_up(sender, last));
    sender = {};

    const int sum = run([](Receiver<int> numbers) -> Task<int> {
        int total = 0;
        while (!numbers.ended())
            if (const auto number = co_await with_timeout(0ms, numbers.next())) total += number->value_or(0);
        co_return total;
    }(std::move(receiver)));
    EXPECT_EQ(sum, senders * last * (last + 1) / 2);
}

TEST(Channel, RefusesWhenFullOrClosed) {
    auto [sender, receiver] = make_channel<int>(1);
    EXPECT_EQ(run(receiver.next(monotonic_now() + 1ms)), std::nullopt);
    EXPECT_EQ(sender.try_send(1), SendStatus::Sent);
    EXPECT_EQ(sender.try_send(2), SendStatus::Full);
    EXPECT_EQ(run(with_timeout(1ms, sender.send(2))), std::nullopt);

    receiver.close();
    EXPECT_EQ(sender.try_send(3), SendStatus::Closed);
    EXPECT_FALSE(run(sender.send(3)));
}

TEST(Channel, AReservedPlaceIsKeptUntilItIsFilledOrGivenUp) {
    auto [sender, receiver] = make_channel<int>(1);
    auto permit = sender.try_reserve();
    ASSERT_TRUE(permit);
    EXPECT_FALSE(sender.try_reserve());
    EXPECT_EQ(sender.try_send(1), SendStatus::Full);
    EXPECT_EQ(receiver.try_next(), std::nullopt) << "nothing is there before the send";

    std::move(*permit).send(2);
    EXPECT_EQ(receiver.try_next(), 2);
    permit.reset();
    EXPECT_EQ(sender.try_send(3), SendStatus::Sent) << "a spent permit frees nothing twice";
    EXPECT_EQ(receiver.try_next(), 3);

    sender.try_reserve().reset();
    EXPECT_EQ(sender.try_send(4), SendStatus::Sent) << "one given up frees its place";
    receiver.close();
    EXPECT_FALSE(sender.try_reserve());
}

TEST(BusiestSourceMakesRoom, AFullSetLosesTheOldestTaskOfTheSourceThatHoldsMost) {
    // Four slots; the sources of the tasks in the order they came, and which of them still run after one more.
    const struct {
        std::string_view held;
        char newcomer;
        std::string_view running;
    } cases[]{
        {"aaab", 'c', "-+++"},  // the flood loses its oldest, the lone peer stays
        {"baaa", 'b', "+-++"},  // even when the lone peer came first and the newcomer is its own
        {"abab", 'c', "-+++"},  // of sources that hold as many, the one with the oldest task
        {"bbbb", 'a', "-+++"},  // a lone newcomer takes the place of the oldest
        {"abc", 'a', "+++"},    // room to spare
    };
    for (const auto& [held, newcomer, running] : cases) {
        const auto seen = run([](std::string_view sources, char last) -> Task<std::string> {
            const auto strand = co_await this_strand;
            BusiestSourceMakesRoom<char> room{4};
            std::vector<TaskHandle> tasks;
            for (const char source : sources) {
                tasks.push_back(spawn(strand, "idle", sleep_for(1h)));
                room.add(source, tasks.back());
            }
            room.add(last, spawn(strand, "newcomer", sleep_for(1h)));
            co_await sleep_for(1ms);
            std::string marks;
            for (const auto& task : tasks) marks += task.running() ? '+' : '-';
            co_return marks;
        }(held, newcomer));
        EXPECT_EQ(seen, running) << held << " then " << newcomer;
    }
}

}  // namespace
}  // namespace mavlix
