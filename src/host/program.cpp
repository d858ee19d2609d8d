#include "host/program.h"

#include "base/clock.h"

#include <thread>

namespace mavlix::host {
namespace {

// Short next to the limits that callers give, and cheap: one look at the process each time.
constexpr Duration look_period = 20ms;
// After its end is asked for, so that it leaves no zombie; the system could hold it longer, and then it is left.
constexpr Duration reap_limit = 1s;

bool ends_by(const LaunchedProgram& program, Instant deadline) {
    while (!program.ended()) {
        if (monotonic_now() >= deadline) return false;
        std::this_thread::sleep_for(look_period);
    }
    return true;
}

}  // namespace

Result<std::uint32_t> LaunchedProgram::wait_at_most(std::chrono::milliseconds limit) const {
    if (ends_by(*this, monotonic_now() + limit)) return *ended();
    kill();
    std::ignore = ends_by(*this, monotonic_now() + reap_limit);
    return fail("it had not ended after {} ms", limit.count());
}

}  // namespace mavlix::host
