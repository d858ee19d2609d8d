#include "host/installer.h"

#include "base/crypto.h"
#include "host/files.h"
#include "host/program.h"

namespace mavlix::host {
namespace {

Result<> run_silently(const std::filesystem::path& installer, const std::filesystem::path& folder) {
    const std::string arguments[]{"/S", "/D=" + folder.string()};
    const auto running = LaunchedProgram::launch(installer, arguments);
    if (!running) return fail(running.error());
    const auto code = running->wait();
    if (!code) return fail(code.error());
    if (*code != 0) return fail("the installer exited with code {}", *code);
    return {};
}

}  // namespace

ReleaseKind release_kind() { return {"windows", "x86_64", "nsis"}; }

// The package is the installer. It waits in the program's own folder: whoever can change it there could change the
// program too.
Result<> install_package(std::string_view package, const std::filesystem::path& executable) {
    const auto installer = executable.parent_path() / fmt::format("update-{}.exe", random_id(8));
    const auto written = write_file(installer, package);
    auto installed = written ? run_silently(installer, executable.parent_path())
                             : fail("{}: {}", installer.string(), written.error().message());
    std::error_code left_behind;
    std::filesystem::remove(installer, left_behind);
    return installed;
}

}  // namespace mavlix::host
