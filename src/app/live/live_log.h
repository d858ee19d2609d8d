#pragma once

#include "base/logger.h"

#include <cstdint>
#include <string>

namespace mavlix::app {

/// The log of the broadcast on `port`: it tags each line, and hides the secrets of any address in it.
Logger live_log(Logger log, std::uint16_t port);

/// A log that also writes `mark` in place of `secret`, which peers and ffmpeg may quote in any form of words.
Logger hiding(Logger log, std::string secret, std::string mark);

}  // namespace mavlix::app
