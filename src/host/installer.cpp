#include "host/installer.h"

#include "host/child_process.h"
#include "host/file.h"

namespace mavlix::host {
namespace {

// A job or a process group dies at once; this is only in case the system does not say so.
constexpr auto kill_limit = 5s;

// The end of a process is awaited to its end on every system, so the limit kills rather than cancels.
Task<> end_after(Duration limit, ChildProcess& process, bool& ended) {
    co_await sleep_for(limit);
    ended = true;
    process.kill();
}

}  // namespace

std::filesystem::path previous_build(const std::filesystem::path& executable) {
    auto name = executable.stem().string() + ".previous" + executable.extension().string();
    return executable.parent_path() / name;
}

Result<> restore_previous_build(const std::filesystem::path& executable) {
    const auto previous = previous_build(executable);
    if (auto restored = rename_durably(previous, executable); !restored)
        return fail("{}: {}", previous.string(), restored.error().message());
    return {};
}

void drop_previous_build(const std::filesystem::path& executable) {
    std::error_code ignored;
    std::filesystem::remove(previous_build(executable), ignored);
}

Task<Result<>> run_installer(std::filesystem::path installer, std::vector<std::string> arguments, Duration limit) {
    auto started = ChildProcess::start(co_await this_strand, {.program = installer, .args = std::move(arguments)});
    if (!started) co_return fail("cannot start the installer: {}", started.error());

    auto& process = started->process;
    std::optional<ExitStatus> status;
    bool ended = false;
    co_await race(store_into(status, process.wait()), end_after(limit, process, ended));
    if (ended) {
        if (!status) std::ignore = co_await with_timeout(kill_limit, process.wait());
        co_return fail("the installer did not finish within {:g} s", std::chrono::duration<double>{limit}.count());
    }
    if (!status->code) co_return fail("the installer was ended");
    if (*status->code != 0) co_return fail("the installer exited with code {}", *status->code);
    co_return Result<>{};
}

}  // namespace mavlix::host
