/*
 * Hands out the version and revision that the build defines as macros.
 */
#include "base/version.h"

namespace mavlix {

std::string_view app_version() { return MAVLIX_VERSION; }

std::string_view source_revision() { return MAVLIX_REVISION; }

}  // namespace mavlix
