#include "host/child_process.h"

#include "base/guarded.h"
#include "host/posix/descriptor.h"
#include "host/posix/last_error.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <array>
#include <csignal>

namespace mavlix::host {
namespace {

constexpr int exit_code_of_signal_zero = 128;

/// One of a child's standard streams. `ours` is open only when it is piped.
struct Stream {
    Descriptor theirs;
    Descriptor ours;
};

enum class Flow { ToChild, FromChild };

Stream make_stream(bool piped, Flow flow) {
    if (!piped) return {.theirs = Descriptor{::open("/dev/null", O_RDWR | O_CLOEXEC)}};
    std::array ends{-1, -1};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) return {};
    if (flow == Flow::FromChild) std::swap(ends[0], ends[1]);
    return {Descriptor{ends[0]}, Descriptor{ends[1]}};
}

std::optional<Pipe> our_end(const Executor& strand, Stream& stream) {
    if (!stream.ours.is_open()) return std::nullopt;
    ::fcntl(stream.ours.number(), F_SETFL, O_NONBLOCK);
    return Pipe{strand, stream.ours.release()};
}

/// Standard input, output and error, then the pipe on which a failed start is reported.
using Streams = std::array<Stream, 4>;
constexpr int report_descriptor = 3;

/// Runs between `fork` and `exec`, where nothing may allocate or take a lock.
[[noreturn]] void become(char* const* argv, const Streams& streams, pid_t parent) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(EXIT_FAILURE);  // it died before the line above
    ::signal(SIGPIPE, SIG_DFL);

    for (int target = 0; const auto& stream : streams) ::dup2(stream.theirs.number(), target++);
    ::fcntl(report_descriptor, F_SETFD, FD_CLOEXEC);
    ::closefrom(report_descriptor + 1);  // libraries open descriptors without close-on-exec

    ::execvp(argv[0], argv);
    const int error = errno;
    std::ignore = ::write(report_descriptor, &error, sizeof error);
    ::_exit(EXIT_FAILURE);
}

/// Why `exec` failed. The pipe closes without a word when it did not.
std::error_code await_exec(Stream report) {
    report.theirs = Descriptor{};
    int error = 0;
    while (::read(report.ours.number(), &error, sizeof error) < 0 && errno == EINTR) continue;
    return {error, std::generic_category()};
}

Duration to_duration(timeval time) {
    return std::chrono::seconds{time.tv_sec} + std::chrono::floor<Duration>(std::chrono::microseconds{time.tv_usec});
}

}  // namespace

struct ChildProcess::Native {
    /// Until a child is reaped, its id and that of its group can belong to no other process.
    struct Fate {
        bool killed = false;
        bool reaped = false;
    };

    explicit Native(pid_t child) : pid{child} {}
    ~Native() { reap(); }

    ExitStatus reap() {
        const auto known = fate.lock();
        if (std::exchange(known->reaped, true)) return {};
        kill_group();

        int status{};
        rusage usage{};
        while (::wait4(pid, &status, 0, &usage) < 0)
            if (errno != EINTR) return {};

        ExitStatus exit{.cpu_time = to_duration(usage.ru_utime) + to_duration(usage.ru_stime)};
        if (WIFEXITED(status))
            exit.code = WEXITSTATUS(status);
        else if (known->killed && WTERMSIG(status) == SIGKILL)
            exit.signal = ExitStatus::killed;
        else
            exit.code = exit_code_of_signal_zero + WTERMSIG(status);
        return exit;
    }

    void kill_group() const {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);  // it may have left its group
    }

    const pid_t pid;
    Descriptor ended;  ///< readable once the child has ended
    Guarded<Fate> fate;
};

Result<ChildProcess::Started> ChildProcess::start(const Executor& strand, const SpawnSpec& spec) {
    std::vector<char*> argv{const_cast<char*>(spec.program.c_str())};
    for (const auto& argument : spec.args) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    Streams streams{make_stream(spec.stdin_piped, Flow::ToChild), make_stream(spec.stdout_piped, Flow::FromChild),
                    make_stream(true, Flow::FromChild), make_stream(true, Flow::FromChild)};
    for (const auto& stream : streams)
        if (!stream.theirs.is_open()) return fail(last_error().message());
    auto& [input, output, errors, report] = streams;
    if (spec.stdout_piped) ::fcntl(output.ours.number(), F_SETPIPE_SZ, output_pipe_bytes);

    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) return fail(last_error().message());
    if (child == 0) become(argv.data(), streams, parent);

    auto native = std::make_unique<Native>(child);
    if (const auto error = await_exec(std::move(report))) return fail(error.message());
    native->ended = Descriptor{static_cast<int>(::syscall(SYS_pidfd_open, child, 0))};
    if (!native->ended.is_open()) return fail(last_error().message());

    return Started{ChildProcess{std::move(native)}, our_end(strand, input), our_end(strand, output),
                   *our_end(strand, errors)};
}

ChildProcess::ChildProcess(std::unique_ptr<Native> native) : native_{std::move(native)} {}
ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;
ChildProcess::~ChildProcess() = default;

ProcessId ChildProcess::id() const { return static_cast<ProcessId>(native_->pid); }

void ChildProcess::kill() {
    const auto fate = native_->fate.lock();
    if (fate->reaped) return;
    fate->killed = true;
    native_->kill_group();
}

Task<ExitStatus> ChildProcess::wait() {
    co_await wait_until_ready(native_->ended, Readiness::Readable);
    co_return native_->reap();
}

}  // namespace mavlix::host
