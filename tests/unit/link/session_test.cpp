#include "link/session.h"

#include "link/wire/frames.h"
#include "link/wire/messages.h"
#include "support/captured_log.h"
#include "support/tasks.h"

#include <gtest/gtest.h>

namespace mavlix::link {
namespace {

LinkActivity unwatched;

/// The window's end of a new session.
Task<host::TcpSocket> open_session(LinkShared& shared, TaskHandle& session, Logger log = test::CapturedLog{}.logger(),
                                   LinkActivity& activity = unwatched) {
    const auto strand = co_await this_strand;
    auto listener = host::listen_on(strand, host::loopback(0)).value();
    auto window = (co_await host::connect_to(listener.local_endpoint())).value();
    session =
        spawn(strand, "session", serve_session(co_await host::accept_next(listener, log, ""), shared, log, activity));
    co_return window;
}

/// Whether the next snapshot, within a second, asks to raise the window; none when no snapshot comes.
Task<std::optional<bool>> next_show_request(host::TcpSocket& window) {
    for (;;) {
        const auto frame = co_await with_timeout(1s, read_frame(window));
        if (!frame) co_return std::nullopt;
        if (frame->value().type == FrameType::Snapshot)
            co_return decode_snapshot(frame->value().body).value().show_requested;
    }
}

/// A preview as its port and image; any other frame as "state".
Task<std::string> next_frame(host::TcpSocket& window) {
    const auto frame = (co_await read_frame(window)).value();
    if (frame.type != FrameType::Preview) co_return "state";
    const auto preview = decode_preview(frame.body).value();
    co_return fmt::format("{}:{}", preview.port, preview.image);
}

Task<> watch_changes() {
    LinkShared shared;
    shared.previews.put(2, "b");
    shared.previews.put(1, "stale");
    shared.previews.put(1, "a");
    TaskHandle session;
    auto window = co_await open_session(shared, session);
    for (const auto* expected : {"state", "1:a", "2:b"}) EXPECT_EQ(co_await next_frame(window), expected);

    shared.previews.put(2, "c");
    EXPECT_EQ(co_await next_frame(window), "2:c");
    shared.ui_state.request_resend();
    EXPECT_EQ(co_await next_frame(window), "state");

    window.close();
    EXPECT_TRUE(co_await session.join());
}

TEST(LinkSession, SendsEverythingAtFirstAndThenOnlyWhatIsNew) { test::run(watch_changes()); }

Task<> stall_one_window() {
    LinkShared shared;
    shared.previews.put(1, std::string(15'000'000, 'x'));  // more than the sockets' buffers hold
    TaskHandle stalled_session, other_session;
    auto stalled = co_await open_session(shared, stalled_session);
    auto other = co_await open_session(shared, other_session);
    co_await read_frame(other);
    co_await read_frame(other);

    shared.previews.put(1, "new");
    EXPECT_EQ(co_await next_frame(other), "1:new");
    co_await write_frame(stalled, FrameType::Command, encode_command(Discover{}));
    EXPECT_EQ(co_await shared.commands.receiver.next(), Command{Discover{}});

    stalled.shutdown(host::TcpSocket::shutdown_send);
    other.close();
    EXPECT_TRUE(co_await stalled_session.join());
    EXPECT_TRUE(co_await other_session.join());
}

TEST(LinkSession, AWindowThatStopsReadingHoldsNothingUp) { test::run(stall_one_window()); }

Task<> raise_two_windows() {
    LinkShared shared;
    shared.previews.put(1, std::string(15'000'000, 'x'));  // holds the busy window's session in its write
    TaskHandle quick_session, busy_session;
    auto quick = co_await open_session(shared, quick_session);
    auto busy = co_await open_session(shared, busy_session);
    EXPECT_EQ(co_await next_show_request(quick), false);
    co_await read_frame(quick);

    for (int request = 1; request <= 2; ++request) {
        shared.ui_state.request_show();
        EXPECT_EQ(co_await next_show_request(quick), true) << request;
    }
    EXPECT_EQ(co_await next_show_request(quick), false);

    EXPECT_EQ(co_await next_show_request(busy), false);
    co_await read_frame(busy);
    EXPECT_EQ(co_await next_show_request(busy), true) << "the request that another link passed on";
    EXPECT_EQ(co_await next_show_request(busy), false);
    EXPECT_EQ(co_await next_show_request(busy), std::nullopt);

    quick.close();
    busy.close();
    EXPECT_TRUE(co_await quick_session.join());
    EXPECT_TRUE(co_await busy_session.join());
}

TEST(LinkSession, EveryLinkPassesOnEachRequestToShowItsWindow) { test::run(raise_two_windows()); }

Task<> answer_requests_to_show(LinkActivity& activity) {
    LinkShared shared;
    TaskHandle session;
    auto window = co_await open_session(shared, session, test::CapturedLog{}.logger(), activity);
    for (const auto& command : {Command{Shown{}}, Command{Shown{}}, Command{Discover{}}})
        co_await write_frame(window, FrameType::Command, encode_command(command));
    EXPECT_EQ(co_await shared.commands.receiver.next(), Command{Discover{}});
    window.close();
    EXPECT_TRUE(co_await session.join());
    EXPECT_EQ(shared.commands.receiver.try_next(), std::nullopt);
}

TEST(LinkSession, CountsTheAnswersToRequestsToShowAndPassesThemNoFurther) {
    LinkActivity activity;
    test::run(answer_requests_to_show(activity));
    EXPECT_EQ(activity.shown, 2);
}

Task<> send_unreadable_commands(const test::CapturedLog& log) {
    LinkShared shared;
    TaskHandle session;
    auto window = co_await open_session(shared, session, log.logger());
    for (const auto* body : {R"({"SaveClip":"password"})", "{"}) co_await write_frame(window, FrameType::Command, body);
    co_await write_frame(window, FrameType::Command, encode_command(Discover{}));
    EXPECT_EQ(co_await shared.commands.receiver.next(), Command{Discover{}});
    window.close();
    EXPECT_TRUE(co_await session.join());
}

TEST(LinkSession, SaysOnceThatACommandCouldNotBeReadAndNotWhatItHeld) {
    const test::CapturedLog log;
    test::run(send_unreadable_commands(log));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[Link] A command frame of 23 bytes could not be read"});
}

}  // namespace
}  // namespace mavlix::link
