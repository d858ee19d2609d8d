#pragma once

#include "base/logger.h"
#include "base/task.h"

namespace mavlix::app {

/// The operator's answer to the offer to move the program into the Applications folder. Neither of our systems runs
/// programs from an application bundle, so a move finds nothing to move; one that is asked for while another is still
/// under way is refused.
void start_move_to_applications(const Executor& strand, const Logger& log);

bool move_to_applications_under_way();

}  // namespace mavlix::app
