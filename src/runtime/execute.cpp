/*
 * Carries out the commands of a stream in the order given. `execute` waits for `PrepareStream`, so
 * a process spawned by a later command finds its directory ready; the rest go through `carry_out`,
 * which does not wait. There the type of the command picks its owner: the camera's tasks, the
 * port's process group, the outputs or the runtime itself.
 */
#include "runtime/runtime.h"

#include "base/overloaded.h"
#include "runtime/stream_dir.h"

namespace mavlix::runtime {
namespace {

namespace command = core::command;

// Holds if `Owner` has an accessible `carry_out` that takes the command, so the overloads of a
// class are its routing table.
template <class Command, class Owner>
concept carried_out_by = requires(Owner& owner, const Command& command) { owner.carry_out(command); };

}  // namespace

// The list is taken by value, since the loop refers into it across its waits.
Task<> Runtime::execute(core::RuntimeCommands commands) {
    for (const auto& next : commands) {
        if (const auto* prepare = std::get_if<command::PrepareStream>(&next))
            co_await prepare_stream(prepare->port);
        else
            carry_out(next);
    }
}

Task<> Runtime::prepare_stream(std::uint16_t port) {
    const auto directory = stream_dir(context_.config.hls_root, port);
    // Asked on the strand, before the blocking work starts: the clips must name what they still
    // need while the old buffer is there.
    const auto spared = clips_.on_buffer_wipe(port);
    co_await blocking([&] { prepare_stream_dir(directory, spared); });
}

void Runtime::carry_out(const core::RuntimeCommand& next) {
    auto& outputs = context_.outputs;
    std::visit(Overloaded{
                   [&](const LogLine& line) { outputs.log().write(line); },
                   [&](const carried_out_by<CameraTasks> auto& wait) {
                       // Dropped with a warning if the camera is not found.
                       if (auto* camera = camera_at(wait.port)) camera->tasks.carry_out(wait);
                   },
                   [&](const carried_out_by<ProcessGroup> auto& order) { group(order.port).carry_out(order); },
                   [&](const std::convertible_to<StreamReport> auto& report) { outputs.stream_event(report); },
                   [&](const command::ReportRuntimePause& pause) { extend_pause(pause.key); },
                   [&](const command::Alert& alert) {
                       // An alert needs the stream's context, so without its camera it is not
                       // sent.
                       if (const auto* camera = camera_at(alert.port))
                           outputs.alert(alert.data, alert.message, camera->stream.alert_context(wall_now()));
                   },
                   [](const command::PrepareStream&) {},  // the one command that waits: see `execute`
               },
               next);
}

Runtime::Camera* Runtime::camera_at(std::uint16_t port) {
    const auto camera = cameras_.find(port);
    if (camera != cameras_.end()) return &camera->second;
    // A camera's commands come from the camera itself, so this is a fault; the other courts' streams go on.
    context_.outputs.log().warn("[Runtime] no camera on port {} for a command of its own; ignored", port);
    return nullptr;
}

// A pause is only ever lengthened. With one that ends at 50, a request that reaches 60 takes over
// both time and key, while one that reaches 50 or less changes nothing and the first key stays.
void Runtime::extend_pause(core::RuntimePauseKey key) {
    const auto until = now_ + core::runtime_pause_length;
    if (!pause_ || until > pause_->until) pause_ = {until, key};
}

}  // namespace mavlix::runtime
