#include "app/update/install_location.h"

#include "host/program.h"

#include <atomic>

namespace mavlix::app {
namespace {

std::atomic<bool> move_under_way = false;

/// The application bundle that the program runs from: none, on our systems.
std::optional<std::filesystem::path> bundle_of(const std::filesystem::path&) { return std::nullopt; }

Task<> move_to_applications_task(std::filesystem::path executable) {
    // Without a bundle there is nothing to move, and nothing to tell.
    std::ignore = co_await blocking([&] { return bundle_of(executable); });
    move_under_way = false;
}

}  // namespace

void start_move_to_applications(const Executor& strand, const Logger& log) {
    if (move_under_way.exchange(true)) return log.info("[Install] A move to Applications is already under way");
    spawn(strand, "move to applications", move_to_applications_task(host::executable_path().value_or("")));
}

bool move_to_applications_under_way() { return move_under_way; }

}  // namespace mavlix::app
