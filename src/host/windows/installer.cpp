#include "host/installer.h"

#include "base/crypto.h"
#include "host/files.h"

namespace mavlix::host {

ReleaseKind release_kind() { return {"windows", "x86_64", "nsis"}; }

// The package is the installer. It waits in the program's own folder: whoever can change it there could change the
// program too.
Task<Result<>> install_package(std::string package, std::filesystem::path executable, Duration limit) {
    const auto folder = executable.parent_path();
    const auto installer = folder / fmt::format("update-{}.exe", random_id(8));
    const auto written = co_await blocking([&] { return write_file(installer, package); });
    auto installed = written ? co_await run_installer(installer, {"/S", "/D=" + folder.string()}, limit)
                             : fail("{}: {}", installer.string(), written.error().message());
    std::error_code left_behind;
    std::filesystem::remove(installer, left_behind);
    co_return installed;
}

}  // namespace mavlix::host
