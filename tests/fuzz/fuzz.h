#pragma once

#include <string_view>

namespace mavlix::fuzz {

/// What each fuzzer defines: reads one input, and asserts what must hold whatever the bytes were.
void check(std::string_view input);

}  // namespace mavlix::fuzz
