#pragma once

#include "base/task.h"
#include "host/pipe.h"
#include "host/program.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mavlix::host {

/// What to start. A stream that is not piped is the null device; standard error is always piped.
struct SpawnSpec {
    std::filesystem::path program;  ///< a bare name is looked for on the search path
    std::vector<std::string> args;
    bool stdin_piped = false;
    bool stdout_piped = false;
};

/// How much a child can write to its standard output before it has to wait for us: two seconds of a camera.
inline constexpr int output_pipe_bytes = 1 << 20;

/// How a child ended. Both `code` and `signal` are missing when the system would not tell.
struct ExitStatus {
    static constexpr int killed = 9;

    std::optional<int> code;    ///< 128 + n when somebody else ended it with signal n
    std::optional<int> signal;  ///< `killed`, and only when the kill was ours
    std::optional<Duration> cpu_time;
};

/// A supervised child. It has a job object (a process group on POSIX) to itself, and never outlives this object
/// or the service. It is reached through this object alone, so a process id that is used again is never hit.
class ChildProcess {
public:
    struct Started;

    /// Call it from a task: on POSIX a child dies with the thread that started it.
    static Result<Started> start(const Executor& strand, const SpawnSpec& spec);

    ChildProcess(ChildProcess&&) noexcept;
    ~ChildProcess();

    ProcessId id() const;

    /// Ends the child and all that it started. Does nothing once it has ended. Safe on any thread.
    void kill();

    /// Waits for the end, which also ends what the child left running. To be called once.
    Task<ExitStatus> wait();

private:
    struct Native;

    explicit ChildProcess(std::unique_ptr<Native> native);

    std::unique_ptr<Native> native_;
};

struct ChildProcess::Started {
    ChildProcess process;
    std::optional<Pipe> input;
    std::optional<Pipe> output;
    Pipe errors;
};

}  // namespace mavlix::host
