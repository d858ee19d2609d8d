#include "app/maintenance/remote_restart.h"

#include "support/captured_log.h"
#include "support/tasks.h"

#include <gmock/gmock.h>

namespace mavlix::app {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

constexpr WallTime now = from_unix_ms(1'700'000'000'000);

TEST(RemoteRestart, IsRefusedTooSoonDuringABroadcastOrWithNoOneToTakeIt) {
    const struct {
        std::optional<WallTime> last;
        bool live, force;
        std::size_t room;
        std::string_view answer;
    } cases[]{
        {std::nullopt, false, false, 1, "accepted"},
        {now - 10min, false, false, 1, "accepted"},
        {now - 10min + 1ms, true, true, 1, "refused-too-soon"},
        {now + 1h, false, false, 1, "refused-too-soon"},
        {std::nullopt, true, false, 1, "refused-live"},
        {std::nullopt, true, true, 1, "accepted"},
        {std::nullopt, false, false, 0, "refused-not-ready"},
    };
    for (const auto& [last, live, force, room, answer] : cases) {
        const test::CapturedLog log;
        Notifier notifier{log.logger()};
        auto [sender, restarts] = make_channel<core::RestartReason>(room);
        notifier.remote_restart.replace({last, last, sender});
        if (live) notifier.record_live_session({.port = 9001});

        remote_restart::decide(notifier, log.logger(), {"r\n1", "Ann\n", force}, now);
        EXPECT_EQ(log.lines().at(0),
                  fmt::format(R"([Remote restart] Ann\n asked (r\n1, force {}): {})", force, answer));
        EXPECT_EQ(restarts.try_next().has_value(), answer == "accepted");
        EXPECT_EQ(notifier.remote_restart.lock()->last, answer == "accepted" ? now : last);
    }
}

TEST(RemoteRestart, IsLoggedBeforeItIsQueued) {
    auto [sender, restarts] = make_channel<core::RestartReason>(1);
    std::optional<core::RestartReason> queued_by_then;
    const Logger log{[&](LogLevel, std::string_view text) {
        if (text.starts_with("[Remote restart]")) queued_by_then = restarts.try_next();
    }};
    Notifier notifier{log};
    notifier.remote_restart.replace({std::nullopt, std::nullopt, sender});

    EXPECT_EQ(remote_restart::decide(notifier, log, {"r1", "Ann", false}, now), core::RestartDecision::Accepted);
    ASSERT_FALSE(queued_by_then.has_value());
    EXPECT_TRUE(std::holds_alternative<core::restart::Remote>(restarts.try_next().value()));
}

TEST(RemoteRestart, TakesOnlyAShortTextForItsIdentifierAndLogsEveryFieldCut) {
    const std::string long_id(128, 'x');
    const auto accents = [](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += "\u00e9";
        return text;
    };
    const struct {
        core::RestartRequest request;
        std::string_view answer;
    } cases[]{
        {{long_id, "Ann"}, "accepted"},
        {{accents(128), "Ann"}, "accepted"},  // characters count, not bytes
        {{accents(129), "Ann"}, "refused-invalid"},
        {{long_id + "x", "Ann"}, "refused-invalid"},
        {{"7", "Ann", false, false}, "refused-invalid"},
        {{std::string(900'000, 'r'), std::string(900'000, 'b')}, "refused-invalid"},
    };
    for (const auto& [request, answer] : cases) {
        const test::CapturedLog log;
        Notifier notifier{log.logger()};
        auto [sender, restarts] = make_channel<core::RestartReason>(1);
        notifier.remote_restart.replace({std::nullopt, std::nullopt, sender});

        EXPECT_EQ(core::answer_text(remote_restart::decide(notifier, log.logger(), request, now)), answer);
        EXPECT_THAT(log.lines().at(0), ::testing::EndsWith(answer));
        EXPECT_LT(log.lines().at(0).size(), 500u);
    }
}

Task<> answer_clip_counts(Receiver<runtime::RuntimeMessage> questions, std::vector<std::size_t> counts) {
    for (const auto count : counts) std::get<runtime::CountClipJobs>(*co_await questions.next()).reply.try_send(count);
}

TEST(RemoteRestart, WaitsForClipsButNotForARuntimeThatHasEnded) {
    const auto lines_for = [](std::vector<std::size_t> counts) {
        const test::CapturedLog log;
        Notifier notifier{log.logger()};
        auto [sender, restarts] = make_channel<core::RestartReason>(1);
        auto [runtime, questions] = make_channel<runtime::RuntimeMessage>(1);
        spawn(test::scheduler().make_strand(), "runtime", answer_clip_counts(std::move(questions), std::move(counts)));

        const RestartContext context{log.logger(), notifier, core::CommandLine{{}}, sender};
        test::run(remote_restart::finish_clips(context, runtime::RuntimeHandle{runtime}, {"r1", "Ann"}));
        EXPECT_EQ(std::get<core::restart::RemoteReady>(restarts.try_next().value()).request_id, "r1");
        return log.lines();
    };
    EXPECT_THAT(lines_for({}), ElementsAre());
    EXPECT_THAT(lines_for({2, 0}), ElementsAre("Remote restart: waiting for 2 clips being saved",
                                               StartsWith("Remote restart: clips saved after ")));
}

}  // namespace
}  // namespace mavlix::app
