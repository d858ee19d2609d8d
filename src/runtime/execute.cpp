#include "runtime/runtime.h"

#include "base/overloaded.h"
#include "runtime/stream_dir.h"

namespace mavlix::runtime {
namespace {

namespace command = core::command;

template <class Command, class Owner>
concept carried_out_by = requires(Owner& owner, const Command& command) { owner.carry_out(command); };

}  // namespace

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
    const auto spared = clips_.on_buffer_wipe(port);
    co_await blocking([&] { prepare_stream_dir(directory, spared); });
}

void Runtime::carry_out(const core::RuntimeCommand& next) {
    auto& outputs = context_.outputs;
    std::visit(Overloaded{
                   [&](const LogLine& line) { outputs.log().write(line); },
                   [&](const carried_out_by<CameraTasks> auto& wait) { cameras_.at(wait.port).tasks.carry_out(wait); },
                   [&](const carried_out_by<ProcessGroup> auto& order) { group(order.port).carry_out(order); },
                   [&](const std::convertible_to<StreamReport> auto& report) { outputs.stream_event(report); },
                   [&](const command::ReportRuntimePause& pause) { extend_pause(pause.key); },
                   [&](const command::Alert& alert) {
                       outputs.alert(alert.data, alert.message,
                                     cameras_.at(alert.port).stream.alert_context(context_.clock.wall()));
                   },
                   [](const command::PrepareStream&) {},  // the one command that waits: see `execute`
               },
               next);
}

void Runtime::extend_pause(core::RuntimePauseKey key) {
    const auto until = now_ + core::runtime_pause_length;
    if (!pause_ || until > pause_->until) pause_ = {until, key};
}

}  // namespace mavlix::runtime
