/*
 * Runs the camera stream's ffmpeg processes and reports their lives as events. `Spawn` adds a
 * member and starts a task that sends its start, its stderr lines and its exit, in that order,
 * before removing it. The relay's output goes to the hub and the preview's to a JPEG splitter.
 * Stopping kills the members and then waits on `member_left_` until those tasks have emptied the
 * list.
 */
#include "runtime/groups/process_group.h"

#include "base/redact.h"
#include "media/jpeg_splitter.h"

namespace mavlix::runtime {
namespace {

namespace event = core::event;
using Kind = core::StreamProcessKind;

constexpr auto stop_wait = 8s;
constexpr std::size_t preview_read_bytes = 65'536;

// Must return literals, as the registry's tracker holds on to the view.
std::string_view role_of(Kind kind) {
    if (kind == Kind::Preview) return "preview";
    return kind == Kind::Ravure ? "relay" : "hls";
}

// A process ended by a signal does not count as failed, so killing one does not log its stderr
// tail as errors.
bool has_failed(const media::ExitInfo& exit) { return !exit.signal && exit.code != 0; }

}  // namespace

void ProcessGroup::carry_out(const core::command::Spawn& request) {
    const auto& [_, token, kind, args] = request;
    // The hub is started with the first relay and kept for later ones. If it could not listen, the
    // next relay tries again.
    if (kind == Kind::Ravure && !hub_) start_hub();

    const media::SpawnSpec spec{.program = context_.config.ffmpeg, .args = args, .stdout_piped = kind != Kind::Hls};
    auto child = media::ChildProc::spawn(context_.strand, spec, context_.registry.tracker(role_of(kind)));
    // Sent from a task, since this function cannot wait.
    if (!child) return start("spawn failure", report({token, event::SpawnFailed{kind, child.error()}}));

    // Taken out before the child is moved into the list, because the output is read by another
    // task than the one that watches the process.
    auto output = std::exchange(child->output, std::nullopt);
    start("stream process", stderr_task(members_.insert(members_.end(), {std::move(*child)}), kind, token));
    if (kind == Kind::Preview) start("preview", preview_task(std::move(*output), token));
    if (kind == Kind::Ravure && hub_) hub_->attach(std::move(*output));
}

void ProcessGroup::carry_out(const core::command::KillPid& request) {
    // Looked up among the present members, so the id of a process that has already left matches
    // nothing here.
    for (const auto& member : members_)
        if (member.child.pid() == request.pid) member.child.kill();
}

// Stops the live encoders too, as they are members of the same list. Unlike `close`, it keeps the
// hub for the next relay.
void ProcessGroup::carry_out(const core::command::StopGroup& request) {
    kill_members();
    start("group stop", stop_task(request.token));
}

Task<> ProcessGroup::close(Duration limit) {
    kill_members();
    hub_.reset();
    co_await wait_until_empty(limit);
}

void ProcessGroup::start_hub() {
    const host::Endpoint address{context_.config.fanout_bind, core::consumer_port(port_)};
    if (auto hub = media::FanoutHub::start(context_.strand, port_, address, context_.log())) {
        hub_ = std::move(*hub);
        // An encoder that is cut off would hang in its upload, or send scoreboard and sound over a still picture.
        hub_->on_cut_off = [this](Instant connected) { kill_live_member_connected_at(connected); };
    } else {
        context_.log().error("[TCP Server {}] failed to listen on {}: {}", port_, address.port(),
                             hub.error().message());
    }
}

void ProcessGroup::kill_members() {
    for (const auto& member : members_) member.child.kill();
}

void ProcessGroup::remove(Members::iterator member) {
    members_.erase(member);
    // After the erase, so that a woken waiter sees the shorter list.
    member_left_.notify();
}

// Returns when the list is empty or the limit has passed, and does not say which.
Task<> ProcessGroup::wait_until_empty(Duration limit) {
    co_await member_left_.wait_until([this] { return members_.empty(); }, monotonic_now() + limit);
}

Task<> ProcessGroup::stderr_task(Members::iterator member, Kind kind, core::Generation token) {
    auto& child = member->child;
    co_await report({token, event::Started{kind, child.pid()}});
    while (auto line = co_await child.stderr_lines.next())
        co_await report({token, event::StderrLine{kind, std::move(*line)}});

    // If the channel closes without an exit, a default `ExitInfo` stands in, so that `Exited` is
    // sent and the member removed all the same.
    const auto exit = (co_await child.exit.next()).value_or(media::ExitInfo{});
    if (has_failed(exit))
        for (const auto& line : exit.stderr_tail)
            context_.log().error("[RtspStream {}] {} stderr: {}", port_, display_name(kind), redact::redact_line(line));
    // Sent before the member is removed, so a stop that sees the list empty reports `GroupStopped`
    // after the exits.
    co_await report({token, event::Exited{kind, child.pid(), exit.runtime, exit.code, exit.signal}});
    remove(member);
}

Task<> ProcessGroup::preview_task(host::Pipe output, core::Generation token) {
    // Kept across reads, because a frame may be split between two of them, and one read may also
    // complete several.
    media::JpegSplitter splitter;
    std::string buffer(preview_read_bytes, '\0');
    while (const auto count = co_await output.read_some(buffer)) {
        for (auto& frame : splitter.push({buffer.data(), count})) {
            context_.outputs.ui_event(port_, std::move(frame));
            // The picture itself goes to the outputs; the stream only learns that one came.
            co_await report({token, event::PreviewFrame{}});
        }
    }
}

Task<> ProcessGroup::stop_task(core::Generation token) {
    // Past this wait `GroupStopped` is sent even if members remain, so a process that will not end
    // cannot hold up the stream for good.
    co_await wait_until_empty(stop_wait);
    co_await report({token, event::GroupStopped{}});
}

}  // namespace mavlix::runtime
