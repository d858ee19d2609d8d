/*
 * Hands each input from libFuzzer to the check that the fuzzer defines.
 */
#include "fuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mavlix::fuzz::check({reinterpret_cast<const char*>(data), size});
    return 0;
}
