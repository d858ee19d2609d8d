#pragma once

#include "base/task_set.h"
#include "core/stream/runtime_command.h"
#include "media/children/child_proc.h"
#include "media/fanout/fanout_hub.h"
#include "runtime/runtime_context.h"

#include <list>
#include <memory>
#include <span>

namespace mavlix::runtime {

/// Of the live encoders started at these times, oldest first, the one that the hub accepted at `connected`: the
/// youngest that had started by then. An encoder connects within a second of its start, and the attempts of a court
/// follow each other by several seconds, so a newer attempt is never taken for the one that fell behind.
std::optional<std::size_t> owner_of_connection(std::span<const Instant> starts, Instant connected);

/// The ffmpeg processes of one port, which are stopped together, and the hub that connects them.
/// A process is a member from its start until its end has been reported.
class ProcessGroup {
public:
    ProcessGroup(RuntimeContext& context, std::uint16_t port) : context_{context}, port_{port} {}
    ProcessGroup(const ProcessGroup&) = delete;
    ProcessGroup& operator=(const ProcessGroup&) = delete;

    // process_group.cpp: the camera stream's processes.
    void carry_out(const core::command::Spawn& request);
    void carry_out(const core::command::KillPid& request);
    void carry_out(const core::command::StopGroup& request);

    /// Kills every member and closes the hub, then waits until their ends have been reported, or for `limit`.
    Task<> close(Duration limit);

    // live_members.cpp: the live encoders.
    void start_live(StartLive request);
    void stop_live(LiveKey key);
    void carry_out(const core::command::RecastDied& news) const;
    std::optional<host::Endpoint> live_addr() const;
    std::optional<host::ProcessId> live_pid(LiveKey key) const;

private:
    struct Member {
        media::ChildProc child;
        std::optional<LiveKey> live_key;
        Instant started = monotonic_now();
    };
    using Members = std::list<Member>;

    void start_hub();
    void kill_members();
    void kill_live_member_connected_at(Instant connected);
    void remove(Members::iterator member);
    void start(std::string name, Task<> task) { tasks_.add(spawn(context_.strand, std::move(name), std::move(task))); }

    Task<> report(core::ProcEvent event) const { return context_.handle.send(CameraEvent{port_, std::move(event)}); }
    Task<> wait_until_empty(Duration limit);

    Task<> stderr_task(Members::iterator member, core::StreamProcessKind kind, core::Generation token);
    Task<> preview_task(host::Pipe output, core::Generation token);
    Task<> stop_task(core::Generation token);
    Task<> live_watch_task(Members::iterator member, Sender<EncoderEvent> events);

    RuntimeContext& context_;
    std::uint16_t port_;
    Members members_;  // oldest first
    Wakeup member_left_;
    std::unique_ptr<media::FanoutHub> hub_;
    TaskSet tasks_;
};

}  // namespace mavlix::runtime
