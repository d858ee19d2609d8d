// Each step of a clip is a task on the runtime's strand that hands its result straight to the pipeline, so clips go on
// while the supervisor is held up by a retirement.
#include "base/overloaded.h"
#include "runtime/runtime.h"

namespace mavlix::runtime {

namespace effect = core::clip_effect;

Task<> Runtime::on(SetClipPipeline message) {
    clips_.replace_config(std::move(message.config));
    co_return;
}

Task<> Runtime::on(ClipForButton message) {
    request_clip(clips_.find_stream_for_button(message.button), std::move(message.press));
    co_return;
}

Task<> Runtime::on(ClipForPort message) {
    request_clip(clips_.find_stream_for_port(message.port), std::move(message.press));
    co_return;
}

Task<> Runtime::on(CountClipJobs message) {
    message.reply.try_send(clips_.jobs_running());
    co_return;
}

// Both kinds of press end here. One that maps to no court still yields effects, so a refusal is
// carried out in the same way as a clip.
void Runtime::request_clip(const Result<core::ClipMapping>& court, core::ClipRequest press) {
    if (!court) return run_clip_effects(core::ClipPipeline::refuse_unmapped(press, court.error()));
    const auto* const stream = find_stream(court->port);
    // A port without a stream counts as not recording; the pipeline is asked all the same and
    // decides what follows.
    const bool recording = stream && stream->is_recording();
    run_clip_effects(clips_.save(*court, std::move(press), clip_steps_.clip_dir(court->port), recording));
}

// Carries out the pipeline's effects in their order. The slow ones are only started here, as
// tasks, and when one ends it asks the pipeline for the next effects and comes back to this
// function, which is how a clip moves forward. The visitor has no catch-all, so a new effect type
// does not compile until it is handled here.
void Runtime::run_clip_effects(const core::ClipEffects& effects) {
    // The set keeps the tasks alive after this function returns. The effects are references into a
    // list that may be gone by then, so each step takes its own copy.
    const auto start = [&](Task<> step) { clip_tasks_.add(spawn(context_.strand, "clip", std::move(step))); };
    const Overloaded carry_out{
        [&](const LogLine& line) { context_.log().write(line); },
        [&](const effect::WaitForFootage& wait) { start(wait_clip_end_task(wait)); },
        [&](const effect::Cut& cut) { start(cut_task(cut)); },
        [&](const effect::Export& job) { start(export_task(job)); },
        [&](const effect::RemoveFile& removal) { start(clip_steps_.remove(removal.path)); },
        [&](const effect::Saved& saved) { context_.outputs.clip_saved(saved.record, saved.press); },
        [&](const effect::KeepCut& kept) { context_.outputs.keep_cut(kept.press, kept.cut); },
        [&](const effect::ClipFailed& failure) { context_.outputs.stream_event(failure); },
        [&](const effect::PressFailed& failure) { context_.outputs.press_failed(failure); },
        [&](const effect::PressShared& shared) { context_.outputs.forget_press(shared.press); },
        [&](const effect::MarkStreamClip& mark) {
            // The stream may have been removed since the press, and then there is nothing to mark.
            if (auto* const stream = find_stream(mark.port)) stream->mark_clip(now_);
        },
    };
    for (const auto& next : effects) std::visit(carry_out, next);
}

Task<> Runtime::wait_clip_end_task(effect::WaitForFootage wait) {
    co_await sleep_for(wait.delay);
    run_clip_effects(clips_.on_waited(wait.id));
}

Task<> Runtime::cut_task(effect::Cut cut) {
    const auto* const stream = find_stream(cut.port);
    // The stream is used only before the first wait, as it may be gone by the time the cut is
    // done. The arrivals are shared, so they outlast it; without a stream they are null.
    auto arrivals = stream ? stream->segment_arrivals() : nullptr;
    // The check looks its job up by id on each call and so holds no reference into the pipeline,
    // whose jobs may change during the merge.
    auto output =
        co_await clip_steps_.cut(cut, [this, id = cut.id] { return clips_.check_buffer(id); }, std::move(arrivals));
    run_clip_effects(clips_.on_cut_done(cut.id, std::move(output)));
}

// `job` lives in this coroutine's frame, which matters because `export_clip` takes it by reference
// and waits while using it.
Task<> Runtime::export_task(effect::Export job) {
    const auto result = co_await clip_steps_.export_clip(job);
    run_clip_effects(clips_.on_exported(job.id, result));
}

}  // namespace mavlix::runtime
