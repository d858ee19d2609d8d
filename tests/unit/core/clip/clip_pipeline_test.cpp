/*
 * Drives the clip pipeline from button press to saved clip without touching a file or running
 * FFmpeg. Each call returns effects, and the test plays their executor by reporting made-up
 * outcomes back. An accepted press goes through save, on_waited, on_cut_done and on_exported, in
 * that order and under one ClipId. Cooldowns, the export queue and the running jobs live in the
 * pipeline, so earlier calls in a test shape the later ones.
 */
#include "core/clip/clip_pipeline.h"

#include "base/text.h"
#include "support/actions.h"

#include <gmock/gmock.h>

namespace mavlix::core {
namespace {

using namespace clip_effect;
using test::holds;
using test::only;
using testing::HasSubstr;
using testing::Not;

// This is 2024-05-01 18:30:12.345 UTC; its milliseconds come back in the merged file names, as in
// merged_2024-05-01T18-30-12-345Z.
constexpr WallTime evening = from_unix_ms(1'714'588'212'345);
const ClipMapping centre{"c1", "Centre", "3", 9001};
const ClipMapping side{"c2", "Side", "4", 9002};

class Clips : public testing::Test {
protected:
    Clips() { pipeline.replace_config(config); }

    ClipEffects press(const ClipMapping& court, Duration after = 0s, bool recording = true) {
        // Read on both clocks alike: the wall clock stands where the monotonic one puts it.
        const ClipRequest request{
            .time = "2024-05-01T18:30:12", .press = evening + after, .footage = footage::Live{Instant{24h} + after}};
        return pipeline.save(court, request, "out", recording);
    }

    // Only for presses that must be taken: a refused one yields no WaitForFootage, and at(0) then
    // ends the test.
    ClipId accepted(const ClipMapping& court, Duration after = 0s) {
        return only<WaitForFootage>(press(court, after)).at(0).id;
    }

    // Takes a job through waiting and cutting. The 5 ms is the offset into the merged footage and
    // shows up as -ss 0.005 in the command. The result holds an Export only if no other export is
    // running; otherwise the job queues.
    ClipEffects cut(ClipId id, AudioAnswer audio = AudioAnswer::HasAudio,
                    std::optional<std::filesystem::path> commentary = {}) {
        EXPECT_TRUE(holds<Cut>(pipeline.on_waited(id)));
        return pipeline.on_cut_done(id, CutOutput{"merged.ts", std::move(commentary), {5ms, clip_length}, audio});
    }

    static std::string command(const ClipEffects& effects) { return join(only<Export>(effects).at(0).args, " "); }
    static std::string line(const ClipEffects& effects) { return only<LogLine>(effects).at(0).text; }

    ClipConfig config{
        {centre, side}, {{"3", "c1"}, {"3", "c2"}, {"5", "c9"}}, VideoEncoderChoice{}, {{9001, {.logo = "logo.png"}}}};
    ClipPipeline pipeline;
};

TEST_F(Clips, AButtonLeadsToTheStreamOfItsFirstCourt) {
    // Both courts share button 3, and the first listed wins. An unknown button and a known one
    // whose court has no stream get different messages.
    EXPECT_EQ(pipeline.find_stream_for_button("3"), centre);
    EXPECT_EQ(pipeline.find_stream_for_button("7").error(), "No court configured for button 7.");
    EXPECT_THAT(pipeline.find_stream_for_button("5").error(),
                HasSubstr("No stream is running for court c9 (button 5)"));
    EXPECT_EQ(pipeline.find_stream_for_port(9003).error(), "No mapping found for port 9003.");
}

TEST_F(Clips, OnlyAnAcceptedPressStartsItsCourtsCooldown) {
    // If a refusal started the cooldown, the accepted press of centre below, at the same moment,
    // would be ignored.
    EXPECT_EQ(only<ClipFailed>(press(centre, 0s, false)).at(0).message, "Stream is not recording");
    for (const auto& id : {std::string{"../up"}, std::string{"a b"}, std::string{"é"}, std::string(101, 'x')})
        EXPECT_THAT(line(press({id, "", "3", 9001})), HasSubstr("Refusing clip filename \"Court-")) << id;

    accepted(centre);
    // Cooldowns are kept per court, so side is taken at the same instant as centre. Loading the
    // configuration again must not reset them.
    accepted(side);
    pipeline.replace_config(config);
    // The cooldown is 5 s and the remainder is rounded up: after 1 ms 4.999 s reads as 5, after
    // 4999 ms 0.001 s reads as 1. At exactly 5 s the press is taken.
    EXPECT_EQ(line(press(centre, 1ms)), "Save ignored: cooldown active. Wait 5 seconds.");
    EXPECT_EQ(line(press(centre, 4999ms)), "Save ignored: cooldown active. Wait 1 seconds.");
    accepted(centre, 5s);
    EXPECT_EQ(pipeline.jobs_running(), 3);
}

TEST_F(Clips, AClockThatIsPutBackDoesNotLockTheButton) {
    accepted(centre);
    // Dated 2 s before the last press, this one has 5 + 2 = 7 s to wait. An hour back is too far
    // to be a cooldown and is taken at once.
    EXPECT_EQ(line(press(centre, -2s)), "Save ignored: cooldown active. Wait 7 seconds.");
    EXPECT_TRUE(holds<WaitForFootage>(press(centre, -1h)));
}

TEST_F(Clips, TheCooldownOfThisRunsPressesGoesByTheMonotonicClockWhereverTheWallClockIsSet) {
    const Instant first{100s};
    // Moves the clocks apart: after advances both, wall_step shifts only the wall clock.
    const auto press_at = [&](Duration after, Duration wall_step) {
        return pipeline.save(centre,
                             {.time = "2024-05-01T18:30:12",
                              .press = evening + after + wall_step,
                              .footage = footage::Live{first + after}},
                             "out", true);
    };
    struct Case {
        Duration after, wall_step;
        std::optional<std::string> ignored;
    };
    // In the first case the wall clock shows 3 s and the monotonic one 8 s, so the press is taken.
    // In the fourth the wall clock shows 6 s, yet 1 s of waiting is left because only 4 s have
    // passed.
    const std::vector<Case> cases{
        {8s, -5s, {}},
        {13s, -10s, {}},
        {5s, -1h, {}},
        {4s, 2s, "Wait 1 seconds."},
        {1s, -10s, "Wait 4 seconds."},
        {2500ms, 1h, "Wait 3 seconds."},
    };
    for (const auto& [after, wall_step, ignored] : cases) {
        // A new pipeline drops the cooldown and jobs of the case before, and the configuration
        // with them, so that has to be loaded again.
        pipeline = {};
        pipeline.replace_config(config);
        ASSERT_TRUE(holds<WaitForFootage>(press_at(0s, 0s)));
        const auto second = press_at(after, wall_step);
        if (ignored)
            EXPECT_EQ(line(second), "Save ignored: cooldown active. " + *ignored) << after << " " << wall_step;
        else
            EXPECT_TRUE(holds<WaitForFootage>(second)) << after << " " << wall_step;
    }
}

TEST_F(Clips, ExportsRunOneAtATimeInTheOrderOfTheirCuts) {
    const auto first = accepted(side), second = accepted(centre), third = accepted(side, 5s);
    // The press made last is cut first and takes the free export slot; the other two queue in the
    // order of their cuts, not of their presses.
    EXPECT_THAT(command(cut(third)), HasSubstr("-ss 0.005 -i merged.ts -t 45.850 -c:v copy"));
    EXPECT_FALSE(holds<Export>(cut(second)) || holds<Export>(cut(first)));

    // A failed export frees the slot like a successful one, or the queue would stand still. This
    // clip was a plain copy already, so there is no second attempt.
    EXPECT_EQ(only<Export>(pipeline.on_exported(third, fail("disk full"))).at(0).id, second);
    const auto done = pipeline.on_exported(second, {});
    EXPECT_EQ(only<Export>(done).at(0).id, first);

    // The colons of the time become hyphens in the file name, while created_at keeps them.
    const std::string name = "Court-c1-3-2024-05-01T18-30-12.mp4";
    const Json record{{"courtId", "c1"},       {"courtName", "Centre"},
                      {"description", ""},     {"sponsors", Json::array()},
                      {"tags", Json::array()}, {"file", (std::filesystem::path{"out"} / name).string()},
                      {"filename", name},      {"created_at", "2024-05-01T18:30:12"}};
    EXPECT_EQ(only<Saved>(done).at(0).record, record);
    // The job ended with the first report, so a repeated one must not save the clip twice.
    EXPECT_TRUE(pipeline.on_exported(second, {}).empty());
}

TEST_F(Clips, AFailedBurnInFallsBackToACopyAndOnlyItsFailureLosesTheClip) {
    const auto id = accepted(centre);
    EXPECT_THAT(command(cut(id, AudioAnswer::HasAudio, "merged.pcm")), HasSubstr("-i logo.png"));

    // The retry reads the same merged footage, so nothing may be removed yet and no failure
    // reported. Cleaning up waits for the second failure.
    const auto retry = pipeline.on_exported(id, fail("no card"));
    EXPECT_THAT(command(retry), HasSubstr("-c:v copy"));
    EXPECT_TRUE(only<Export>(retry).at(0).audio_check);
    EXPECT_FALSE(holds<RemoveFile>(retry) || holds<ClipFailed>(retry));

    const auto lost = pipeline.on_exported(id, fail("disk full"));
    EXPECT_EQ(only<ClipFailed>(lost).at(0).message, "FFmpeg convert failed: disk full");
    EXPECT_EQ(only<RemoveFile>(lost).size(), 3) << "footage, commentary and what there is of the clip";
    EXPECT_EQ(pipeline.jobs_running(), 0);
}

TEST_F(Clips, CommentaryIsNotMixedWithTheAudioOfASilentCamera) {
    const auto id = accepted(side);
    // With no audio in input 0, a filter that names [0:a] would make FFmpeg fail, so the
    // commentary from input 1 is used alone.
    EXPECT_THAT(command(cut(id, AudioAnswer::HasNone, "merged.pcm")),
                testing::AllOf(HasSubstr("[1:a]"), Not(HasSubstr("[0:a]"))));
    // The first export has to be reported done, or the next cut would queue and return no command
    // to look at. Unreadable is not taken for silence: the camera's audio is still mixed in.
    pipeline.on_exported(id, {});
    EXPECT_THAT(command(cut(accepted(side, 5s), AudioAnswer::Unreadable, "merged.pcm")), HasSubstr("amix"));
}

TEST_F(Clips, AWipedBufferFailsTheClipsNotYetCutFromItAndSparesTheRest) {
    const auto exporting = accepted(side), merged = accepted(centre), waiting = accepted(centre, 5s);
    const auto elsewhere = accepted(side, 5s);
    // This export takes the slot, so the next cut leaves its job merged but queued, the state in
    // which a wipe must no longer hurt it.
    cut(exporting);
    cut(merged);

    // Jobs keep the settings they were accepted with: the queued clip of centre is still exported
    // with logo.png, although its mapping is gone and the logo has changed.
    pipeline.replace_config({.encoder = VideoEncoderChoice{}, .extras = {{9001, {.logo = "other-court.png"}}}});
    // The wipe names the merged files of both jobs on port 9001, the one already cut and the one 5
    // s later. Side's jobs have the same times but belong to port 9002 and are not listed.
    EXPECT_THAT(pipeline.on_buffer_wipe(9001),
                testing::ElementsAre("merged_2024-05-01T18-30-12-345Z", "merged_2024-05-01T18-30-17-345Z"));

    // The wipe itself does not report the loss; the waiting job fails once its wait is over,
    // without asking for a cut.
    const auto failed = pipeline.on_waited(waiting);
    EXPECT_TRUE(holds<ClipFailed>(failed) && !holds<Cut>(failed));
    EXPECT_TRUE(holds<Cut>(pipeline.on_waited(elsewhere)));
    EXPECT_THAT(command(pipeline.on_exported(exporting, {})), HasSubstr("-i logo.png"));
}

TEST_F(Clips, AStoredPressIsForgottenOnlyWithItsOutcomeAndOneFromBeforeTheStartIsCutFromItsSparedBuffer) {
    // Unlike press, this gives the request a PressId, the key by which the outcome is matched to
    // the stored press.
    const auto stored = [&](const ClipMapping& court, PressId press, FootageSource footage, bool recording,
                            Duration after) {
        return pipeline.save(court, {"2024-05-01T18:30:12", evening + after, Requester::Button, press, footage}, "out",
                             recording);
    };
    EXPECT_THAT(only<PressFailed>(stored(centre, 1, footage::Live{}, false, 0s)),
                testing::ElementsAre(testing::Field(&PressFailed::reason, "Stream is not recording")));
    // A second press within the cooldown shares the clip of the first: forgotten, but no loss.
    stored(side, 5, footage::Live{}, true, -10s);
    const auto shared = stored(side, 6, footage::Live{}, true, -9s);
    EXPECT_THAT(only<PressShared>(shared), testing::ElementsAre(testing::Field(&PressShared::press, 6)));
    EXPECT_FALSE(holds<PressFailed>(shared));

    // From before the start: no recording needed, no wait, and a wipe of the new buffer leaves it alone.
    const auto recovered = only<WaitForFootage>(stored(centre, 2, footage::Spared{}, false, 0s)).at(0);
    EXPECT_EQ(recovered.delay, 0s);
    EXPECT_TRUE(pipeline.on_buffer_wipe(9001).empty());
    const auto waited = pipeline.on_waited(recovered.id);
    // Spared footage does not come from the running stream, so the stream gets no clip mark.
    EXPECT_TRUE(std::holds_alternative<footage::Spared>(only<Cut>(waited).at(0).footage) &&
                !holds<MarkStreamClip>(waited));
    const CutOutput merged{"merged.ts", {}, {5ms, clip_length}, AudioAnswer::HasAudio};
    // Once merged, the footage is handed over to be kept under its press.
    EXPECT_THAT(only<KeepCut>(pipeline.on_cut_done(recovered.id, merged)),
                testing::ElementsAre(testing::Field(&KeepCut::press, 2)));
    EXPECT_EQ(only<Saved>(pipeline.on_exported(recovered.id, {})).at(0).press, 2);

    // One whose footage is gone fails, and says which press it was.
    const auto lost = only<WaitForFootage>(stored(side, 3, footage::Spared{}, false, 0s)).at(0).id;
    pipeline.on_waited(lost);
    const auto failed = only<PressFailed>(pipeline.on_cut_done(lost, Failure{"footage gone"}));
    EXPECT_THAT(failed, testing::ElementsAre(testing::AllOf(testing::Field(&PressFailed::stored, 3),
                                                            testing::Field(&PressFailed::court, "c2"),
                                                            testing::Field(&PressFailed::time, "2024-05-01T18:30:12"),
                                                            testing::Field(&PressFailed::reason, "footage gone"))));

    // A stop keeps a stored press for the next start, and fails only one that the store could not take.
    stored(centre, 4, footage::Live{}, true, 10s);
    // Made without a PressId, this is the one job the stop has to report as lost, both as a press
    // and as a clip.
    accepted(side, 10s);
    const auto stopped = pipeline.abandon_all();
    EXPECT_THAT(only<PressFailed>(stopped), testing::ElementsAre(testing::Field(&PressFailed::stored, std::nullopt)));
    EXPECT_THAT(only<ClipFailed>(stopped), testing::ElementsAre(testing::Field(&ClipFailed::port, 9002)));
    EXPECT_EQ(pipeline.jobs_running(), 0);
}

TEST_F(Clips, FootageMergedBeforeAStopIsExportedAsItWasCutAndNotKeptAgain) {
    const CutOutput kept{"merged_x.ts", "merged_x.pcm", {1200ms, clip_length}, AudioAnswer::HasNone};
    const auto id =
        only<WaitForFootage>(
            pipeline.save(centre, {"2024-05-01T18:30:12", evening, Requester::Button, 7, footage::MergedBefore{kept}},
                          "out", false))
            .at(0)
            .id;
    // Merged footage still takes the usual steps, so on_waited asks for a Cut that carries the
    // earlier result along.
    const auto waited = pipeline.on_waited(id);
    EXPECT_EQ(std::get<footage::MergedBefore>(only<Cut>(waited).at(0).footage).cut, kept);
    // The executor may find the file in another place; the export must read the path reported
    // back, not the one first stored.
    auto found = kept;
    found.merged_path = "spared/merged_x.ts";
    const auto cut = pipeline.on_cut_done(id, found);
    EXPECT_FALSE(holds<KeepCut>(cut));
    // The offset of 1200 ms survives as -ss 1.200. Centre has a logo, and here -ss stands directly
    // before -t, whereas a plain copy has the input between them.
    EXPECT_THAT(command(cut), testing::AllOf(HasSubstr("-i spared/merged_x.ts"), HasSubstr("-ss 1.200 -t 45.850")));
}

TEST_F(Clips, EveryButtonPressThatGivesNoClipIsReportedAndNoOperatorRequestIs) {
    const ClipRequest unstored{"2024-05-01T18:30:12", evening};
    const ClipRequest operator_request{"2024-05-01T18:30:12", evening, Requester::Operator};
    const auto refusals = [&](const ClipRequest& request) {
        // The three ways to be turned away before a job exists: no court for the button, no
        // recording, and an id unfit for a file name. None starts a cooldown, so both rounds and
        // the accepted press below can use centre.
        return std::vector<ClipEffects>{
            ClipPipeline::refuse_unmapped(request, "No court configured for button 7."),
            pipeline.save(centre, request, "out", false),
            pipeline.save({"a b", "", "3", 9001}, request, "out", true),
        };
    };
    for (const auto& effects : refusals(unstored)) EXPECT_THAT(only<PressFailed>(effects), testing::SizeIs(1));
    for (const auto& effects : refusals(operator_request)) EXPECT_FALSE(holds<PressFailed>(effects));

    const auto id = accepted(centre);
    pipeline.on_waited(id);
    // A failure after acceptance is reported as well, and the empty stored field shows that this
    // press has no entry to clear.
    EXPECT_THAT(only<PressFailed>(pipeline.on_cut_done(id, Failure{"No space left on device"})),
                testing::ElementsAre(testing::AllOf(testing::Field(&PressFailed::court, "c1"),
                                                    testing::Field(&PressFailed::stored, std::nullopt))));
}

}  // namespace
}  // namespace mavlix::core
