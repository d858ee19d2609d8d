#include "host/installer.h"

#include "host/files.h"

#include <sys/utsname.h>

namespace mavlix::host {
namespace {

/// A second name for the running build, which costs nothing and survives the rename of the new one over it.
Result<> keep_previous(const std::filesystem::path& executable) {
    const auto previous = previous_build(executable);
    std::error_code error;
    std::filesystem::remove(previous, error);
    std::filesystem::create_hard_link(executable, previous, error);
    if (error)
        std::filesystem::copy_file(executable, previous, std::filesystem::copy_options::overwrite_existing, error);
    if (error) return fail("cannot keep the previous build: {}: {}", previous.string(), error.message());
    return {};
}

/// Copied beside the executable and renamed over it: a power cut leaves the old or the new.
Result<> replace(const std::filesystem::path& package, const std::filesystem::path& executable) {
    const auto incoming = executable.parent_path() / fmt::format(".{}.incoming", executable.filename().string());
    std::error_code error;
    std::filesystem::copy_file(package, incoming, std::filesystem::copy_options::overwrite_existing, error);
    if (!error)
        std::filesystem::permissions(incoming,
                                     std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                         std::filesystem::perms::others_exec,
                                     error);
    // The removal has an error code of its own, or its success would stand in for the failure in the message.
    std::error_code ignored;
    if (error) {
        std::filesystem::remove(incoming, ignored);
        return fail("{}: {}", incoming.string(), error.message());
    }
    if (auto flushed = flush_file(incoming); !flushed)
        return fail("{}: {}", incoming.string(), flushed.error().message());
    if (auto renamed = rename_durably(incoming, executable); !renamed) {
        std::filesystem::remove(incoming, ignored);
        return fail("{}: {}", executable.string(), renamed.error().message());
    }
    return {};
}

}  // namespace

ReleaseKind release_kind() {
    utsname system{};
    ::uname(&system);
    return {"linux", system.machine, "executable"};
}

// The package is the new executable itself, and there is no installer to wait for.
Task<Result<>> install_package(std::filesystem::path package, std::filesystem::path executable, Duration /*limit*/) {
    co_return co_await blocking([&]() -> Result<> {
        if (auto kept = keep_previous(executable); !kept) return kept;
        auto replaced = replace(package, executable);
        if (!replaced) drop_previous_build(executable);
        return replaced;
    });
}

}  // namespace mavlix::host
