#pragma once

#include "base/result.h"

#include <string>

namespace mavlix::host {

/// Mozilla's list of public certificate authorities, as PEM text. It may read a file, so it blocks.
/// Linux has the list as its bundle, for which SSL_CERT_FILE may name another; the Windows build carries a copy.
Result<std::string> public_root_certificates();

}  // namespace mavlix::host
