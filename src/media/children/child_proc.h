#pragma once

#include "base/channel.h"
#include "host/child_process.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mavlix::media {

using host::SpawnSpec;

/// Is told when a child starts and when it has ended, whatever became of its owner. Either half may be empty.
struct ProcTracker {
    std::function<void(host::ProcessId)> add;
    std::function<void(host::ProcessId, std::optional<Duration> cpu_time)> remove;
};

/// All that is known of a child once it has ended.
struct ExitInfo : host::ExitStatus {
    Duration runtime{};
    std::vector<std::string> stderr_tail;  ///< the last 50 lines, oldest first and not redacted
};

/// A running child whose standard error is always drained, so that it never blocks on it.
/// The child is killed when this goes: a cancelled task leaves no ffmpeg behind.
class ChildProc {
public:
    static Result<ChildProc> spawn(const Executor& strand, const SpawnSpec& spec, ProcTracker tracker = {});

    ChildProc(ChildProc&&) noexcept = default;
    ~ChildProc() { kill(); }

    host::ProcessId pid() const { return process_->id(); }

    /// Ends the child and all that it started; `exit` follows. Harmless once it has ended.
    void kill() const;

    std::optional<host::Pipe> input;
    std::optional<host::Pipe> output;

    /// Ends before `exit` comes. Lines are lost only when thousands of them wait unread.
    Receiver<std::string> stderr_lines;

    /// Gives one message.
    Receiver<ExitInfo> exit;

private:
    ChildProc(host::ChildProcess::Started& started, Receiver<std::string> lines, Receiver<ExitInfo> exit_info);

    std::shared_ptr<host::ChildProcess> process_;  // shared with the task that waits for it
};

}  // namespace mavlix::media
