#pragma once

#include "base/logger.h"
#include "base/result.h"
#include "base/task.h"

#include <filesystem>

namespace mavlix::app {

/// Writes where the program runs from, and whether an update can be put in its place. Blocks.
void check_install_location(const Result<std::filesystem::path>& executable, bool updates_configured,
                            const Logger& log);

/// The operator's answer to the offer to move the program into the Applications folder. Neither of our systems runs
/// programs from an application bundle, so a move finds nothing to move; one that is asked for while another is still
/// under way is refused.
void start_move_to_applications(const Executor& strand, const Logger& log);

bool move_to_applications_under_way();

}  // namespace mavlix::app
