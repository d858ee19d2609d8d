#include "base/version.h"

namespace mavlix {

std::string_view app_version() { return MAVLIX_VERSION; }

}  // namespace mavlix
