#include "host/installer.h"

#include "base/crypto.h"
#include "host/files.h"

namespace mavlix::host {

ReleaseKind release_kind() { return {"windows", "x86_64", "nsis"}; }

// The package is the installer, which replaces the files itself: a copy of the running executable is kept, so that a
// new build that does not come up can be undone. The installer waits in the program's own folder: whoever can change
// it there could change the program too.
Task<Result<>> install_package(std::filesystem::path package, std::filesystem::path executable, Duration limit) {
    const auto folder = executable.parent_path();
    const auto installer = folder / fmt::format("update-{}.exe", random_id(8));
    const auto copied = co_await blocking([&]() -> Result<> {
        std::error_code error;
        std::filesystem::copy_file(executable, previous_build(executable),
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) return fail("cannot keep the previous build: {}", error.message());
        std::filesystem::copy_file(package, installer, std::filesystem::copy_options::overwrite_existing, error);
        if (error) return fail("{}: {}", installer.string(), error.message());
        return {};
    });
    auto installed = copied ? co_await run_installer(installer, {"/S", "/D=" + folder.string()}, limit) : copied;
    std::error_code left_behind;
    std::filesystem::remove(installer, left_behind);
    if (!installed) drop_previous_build(executable);
    co_return installed;
}

}  // namespace mavlix::host
