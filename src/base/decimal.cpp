#include "base/decimal.h"

#include <array>
#include <charconv>

namespace mavlix {

std::string plain_decimal(double value) {
    std::array<char, 400> digits{};  // the smallest double has 324 places
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
    return {digits.data(), written.ptr};
}

}  // namespace mavlix
