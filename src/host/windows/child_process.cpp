/*
 * Starts a child process with its standard streams on named pipes or on NUL, confines it in a job
 * and waits for its end. `start` makes the three streams, creates the process suspended, puts it
 * in the job, and only then lets it run and hands our pipe ends to the caller. `kill` and `wait`
 * work through Native, which owns the job and the process handle. Ending the job also ends what
 * the child has started, and destroying Native does the same.
 */
#include "host/child_process.h"

#include "base/crypto.h"
#include "host/windows/create_process.h"
#include "host/windows/process_times.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/windows/object_handle.hpp>

namespace mavlix::host {
namespace {

/// The exit code that marks our own kill: "KILL".
constexpr DWORD kill_code = 0x4B494C4C;

constexpr DWORD small_pipe_bytes = 65'536;

/// One of a child's standard streams. `ours` is open only when it is piped.
struct Stream {
    Handle theirs;
    Handle ours;
};

enum class Flow { ToChild, FromChild };

// The calls that open files and pipes report failure as INVALID_HANDLE_VALUE, while the tests here
// look for null.
Handle owned(HANDLE handle) { return Handle{handle == INVALID_HANDLE_VALUE ? nullptr : handle}; }

Handle open_existing(const std::wstring& name, Flow flow) {
    // The flow is seen from the child, which reads its input and writes its output. Write access
    // alone would not let it query the attributes of its own output handle.
    const DWORD access = flow == Flow::ToChild ? GENERIC_READ : GENERIC_WRITE | FILE_READ_ATTRIBUTES;
    return owned(
        ::CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
}

/// Only a named pipe can be overlapped at our end and plain at the child's.
IoResult<Stream> make_stream(bool piped, Flow flow, DWORD room) {
    Stream stream;
    // The random name keeps the pipes of several children apart. Should the name exist already,
    // FILE_FLAG_FIRST_PIPE_INSTANCE makes the creation fail instead of joining that pipe.
    const auto name = piped ? to_wide(fmt::format(R"(\\.\pipe\mavlix-{})", random_id(24))) : L"NUL";
    if (piped) {
        const DWORD direction = flow == Flow::ToChild ? PIPE_ACCESS_OUTBOUND : PIPE_ACCESS_INBOUND;
        stream.ours =
            owned(::CreateNamedPipeW(name.c_str(), direction | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                     PIPE_TYPE_BYTE | PIPE_REJECT_REMOTE_CLIENTS, 1, room, room, 0, nullptr));
        if (!stream.ours) return std::unexpected{last_error()};
    }
    // Our end has to exist before this can open the other one. Opening it connects the two, so no
    // separate wait for a client is needed.
    stream.theirs = open_existing(name, flow);
    if (!stream.theirs) return std::unexpected{last_error()};
    return stream;
}

std::optional<Pipe> our_end(const Executor& strand, Stream& stream) {
    if (!stream.ours) return std::nullopt;
    // Ownership moves to the Pipe; the Stream no longer closes this handle.
    return Pipe{strand, reinterpret_cast<std::intptr_t>(stream.ours.release())};
}

/// A job that ends the process when its handle closes, as it does when the service dies. Null when Windows refuses.
Handle confine(HANDLE process) {
    Handle job{::CreateJobObjectW(nullptr, nullptr)};
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!job || !::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
        !::AssignProcessToJobObject(job.get(), process))
        return nullptr;
    return job;
}

}  // namespace

struct ChildProcess::Native {
    ~Native() { kill(); }

    /// Without a job, the child alone: better than a station that does not record.
    void kill() const {
        if (!job || !::TerminateJobObject(job.get(), kill_code)) ::TerminateProcess(handle, kill_code);
    }

    ProcessId id;
    Handle job;
    asio::windows::object_handle process;
    // Initialised from `process`, so it has to stay declared after it. The copy lets the const
    // `kill` use the handle, since `native_handle` is not const.
    HANDLE handle = process.native_handle();
};

Result<ChildProcess::Started> ChildProcess::start(const Executor& strand, const SpawnSpec& spec) {
    auto input = make_stream(spec.stdin_piped, Flow::ToChild, small_pipe_bytes);
    auto output = make_stream(spec.stdout_piped, Flow::FromChild, output_pipe_bytes);
    auto errors = make_stream(true, Flow::FromChild, small_pipe_bytes);
    for (const auto* stream : {&input, &output, &errors})
        if (!*stream) return fail(stream->error().message());

    // Suspended, so that it is in its job before it can start anything.
    auto child =
        create_process(spec.program, spec.args, {input->theirs.get(), output->theirs.get(), errors->theirs.get()},
                       CREATE_SUSPENDED | CREATE_NO_WINDOW);
    if (!child) return fail(child.error().message());
    auto job = confine(child->process.get());
    ::ResumeThread(child->main_thread.get());

    auto native = std::make_unique<Native>(child->id, std::move(job),
                                           asio::windows::object_handle{strand, child->process.release()});
    // Standard error is always piped, so its end can be dereferenced unchecked. The child's ends
    // close when this function returns; our reads can then see the end of the stream once no other
    // process holds them.
    return Started{ChildProcess{std::move(native)}, our_end(strand, *input), our_end(strand, *output),
                   *our_end(strand, *errors)};
}

ChildProcess::ChildProcess(std::unique_ptr<Native> native) : native_{std::move(native)} {}
// Defaulted here, where Native is complete. A moved-from object holds no Native, so its `id`,
// `kill` and `wait` must not be called.
ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;
ChildProcess::~ChildProcess() = default;

ProcessId ChildProcess::id() const { return native_->id; }

void ChildProcess::kill() { native_->kill(); }

Task<ExitStatus> ChildProcess::wait() {
    const auto [error] = co_await native_->process.async_wait(asio::as_tuple(asio::use_awaitable));
    co_await cancellation_point();

    DWORD code{};
    const bool known = !error && ::GetExitCodeProcess(native_->handle, &code);
    // Comes after the exit code has been read. The child itself has normally ended by now, and
    // this ends the processes it left behind in the job.
    native_->kill();
    if (!known) co_return ExitStatus{};

    ExitStatus exit{.cpu_time = cpu_time_of(native_->handle)};
    // Both ways of killing pass this code, which sets our kill apart from other exits. Other codes
    // are reinterpreted as signed: 0xC0000005 becomes -1073741819.
    if (code == kill_code)
        exit.signal = ExitStatus::killed;
    else
        exit.code = static_cast<int>(code);
    co_return exit;
}

}  // namespace mavlix::host
