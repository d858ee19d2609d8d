#include "host/installer.h"

#include "host/files.h"

#include <sys/utsname.h>

namespace mavlix::host {

ReleaseKind release_kind() {
    utsname system{};
    ::uname(&system);
    return {"linux", system.machine, "executable"};
}

// The package is the new executable itself.
Result<> install_package(std::string_view package, const std::filesystem::path& executable) {
    if (const auto replaced = write_file_atomically(executable, package, File::Mode::CreateProgram); !replaced)
        return fail("{}: {}", executable.string(), replaced.error().message());
    return {};
}

}  // namespace mavlix::host
