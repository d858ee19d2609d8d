#include "app/update/install_location.h"

#include "host/file.h"
#include "host/paths.h"
#include "host/program.h"

#include <atomic>

namespace mavlix::app {
namespace {

std::atomic<bool> move_under_way = false;

/// Whether a file can be made beside the executable, as an update must. Only trying tells: permissions, a read-only
/// volume and the system's own protection of program folders all have their say.
Result<> can_write_in(const std::filesystem::path& folder) {
    const auto probe = folder / fmt::format(".mavlix-write-test-{}", host::process_id());
    if (auto file = host::File::open(probe, host::File::Mode::Create); !file) return fail(file.error().message());
    std::error_code ignored;
    std::filesystem::remove(probe, ignored);
    return {};
}

/// The application bundle that the program runs from: none, on our systems.
std::optional<std::filesystem::path> bundle_of(const std::filesystem::path&) { return std::nullopt; }

Task<> move_to_applications_task(std::filesystem::path executable) {
    // Without a bundle there is nothing to move, and nothing to tell.
    std::ignore = co_await blocking([&] { return bundle_of(executable); });
    move_under_way = false;
}

}  // namespace

void check_install_location(const Result<std::filesystem::path>& executable, bool updates_configured,
                            const Logger& log) {
    if (!executable) return log.warn("[Install] Cannot tell where the program runs from: {}", executable.error());
    const auto folder = executable->parent_path();
    if (host::paths::is_dev_build_path(*executable))
        return log.info("[Install] Running from {}, a build folder: it does not update itself", folder.string());
    if (const auto writable = can_write_in(folder); !writable)
        return log.warn("[Install] Running from {}, which cannot be written ({}): updates cannot be installed",
                        folder.string(), writable.error());
    log.info("[Install] Running from {}: updates {}", folder.string(),
             updates_configured ? "can be installed in place" : "are not configured for this build");
}

void start_move_to_applications(const Executor& strand, const Logger& log) {
    if (move_under_way.exchange(true)) return log.info("[Install] A move to Applications is already under way");
    spawn(strand, "move to applications", move_to_applications_task(host::executable_path().value_or("")));
}

bool move_to_applications_under_way() { return move_under_way; }

}  // namespace mavlix::app
