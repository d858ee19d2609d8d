#pragma once

#include "base/task_set.h"
#include "core/camera/camera_seeds.h"
#include "core/camera/camera_stream.h"
#include "runtime/camera_tasks.h"
#include "runtime/clip_steps.h"
#include "runtime/groups/process_group.h"
#include "runtime/runtime_context.h"

#include <deque>
#include <map>

namespace mavlix::runtime {

/// The supervisor: it owns the camera streams and every ffmpeg that serves them. It takes one message at a time,
/// lets the state machine concerned decide, and carries the decision out. What waits runs in a task of its own
/// and reports back with a message.
class Runtime {
public:
    Runtime(Executor strand, RuntimeConfig config, CameraHooks& hooks, Outputs& outputs);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    const RuntimeHandle& handle() const { return context_.handle; }

    /// To be spawned on the strand that it was given. Ends after `Shutdown`.
    Task<> run();

private:
    /// A camera's decisions, and the answers that they wait for.
    struct Camera {
        Camera(core::CameraStream decisions, RuntimeContext& context, std::uint16_t port)
            : stream{std::move(decisions)}, tasks{context, port} {}

        core::CameraStream stream;
        CameraTasks tasks;
    };

    /// While it lasts no camera is blamed for its silence, because the whole station stood still.
    struct RuntimePause {
        Instant until;
        core::RuntimePauseKey key;
    };

    // runtime.cpp
    Task<RuntimeMessage> next_message();
    Task<> on(AddCamera message);
    Task<> on(RemoveCamera message);
    Task<> on(CameraEvent message);
    Task<> on(SetStreamOptions message);
    Task<> on(PauseHealthChecks message);
    Task<> on(ResumeHealthChecks message);
    Task<> on(Wake message);
    Task<> on(Shutdown message);
    core::CameraStream* find_stream(std::uint16_t port);
    ProcessGroup& group(std::uint16_t port);
    core::SupervisorContext supervisor_context(std::uint16_t port) const;
    void publish_streams();

    // clips.cpp
    Task<> on(SetClipPipeline message);
    Task<> on(ClipForButton message);
    Task<> on(ClipForPort message);
    Task<> on(CountClipJobs message);
    void request_clip(const Result<core::ClipMapping>& court, core::ClipRequest press);
    void run_clip_effects(const core::ClipEffects& effects);
    Task<> wait_clip_end_task(core::clip_effect::WaitForFootage wait);
    Task<> cut_task(core::clip_effect::Cut cut);
    Task<> export_task(core::clip_effect::Export job);

    // live.cpp
    Task<> on(StartLive message);
    Task<> on(StopLiveEncoder message);
    Task<> on(LiveEnded message);
    Task<> on(SetLive message);
    Task<> on(LiveAddress message);
    Task<> on(LiveBacklog message);
    Task<> on(ProbeCameraAudio message);

    // execute.cpp
    Task<> execute(core::RuntimeCommands commands);
    Task<> prepare_stream(std::uint16_t port);
    void carry_out(const core::RuntimeCommand& command);
    Camera* camera_at(std::uint16_t port);
    void extend_pause(core::RuntimePauseKey key);

    // retire.cpp
    Task<> retire_outputs(std::uint16_t port);
    Task<> remove_group(std::uint16_t port);
    Task<> defer_messages();
    void defer_waiting_messages();
    void log_last_exits(std::uint16_t port, core::CameraStream& stream);

    static constexpr std::size_t inbox_size = 4096;

    Channel<RuntimeMessage> inbox_ = make_channel<RuntimeMessage>(inbox_size);
    std::deque<RuntimeMessage> pending_;  // taken from the inbox during a retirement, and older than what it holds
    RuntimeContext context_;
    Instant now_;  // when the message at hand was taken
    bool running_ = true;

    std::map<std::uint16_t, Camera> cameras_;
    std::map<std::uint16_t, ProcessGroup> groups_;
    std::map<std::uint16_t, SetLive> live_flags_;
    std::optional<RuntimePause> pause_;
    std::vector<core::StreamSummary> last_streams_;
    core::CameraSeeds seeds_;
    TaskSet audio_probes_;

    core::ClipPipeline clips_;
    ClipSteps clip_steps_{context_};
    TaskSet clip_tasks_;
};

}  // namespace mavlix::runtime
