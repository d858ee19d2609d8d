#pragma once

#include <string>

namespace mavlix {

/// The fewest digits that read back as the same number, never with an exponent: 4, -0.1, 0.0000001.
std::string plain_decimal(double value);

}  // namespace mavlix
