#include "host/installer.h"

#include "host/files.h"

#include <sys/utsname.h>

namespace mavlix::host {

ReleaseKind release_kind() {
    utsname system{};
    ::uname(&system);
    return {"linux", system.machine, "executable"};
}

// The package is the new executable itself, and there is no installer to wait for.
Task<Result<>> install_package(std::string package, std::filesystem::path executable, Duration /*limit*/) {
    const auto replaced =
        co_await blocking([&] { return write_file_atomically(executable, package, File::Mode::CreateProgram); });
    if (!replaced) co_return fail("{}: {}", executable.string(), replaced.error().message());
    co_return Result<>{};
}

}  // namespace mavlix::host
