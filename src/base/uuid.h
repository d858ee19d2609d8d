#pragma once

#include "base/clock.h"

#include <string>

namespace mavlix {

/// Version 4, in lower case.
std::string random_uuid();

/// Version 7, in lower case: it begins with the time, so later ones sort later.
std::string time_ordered_uuid(WallTime now);

}  // namespace mavlix
