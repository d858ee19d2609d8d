#include "host/program.h"

#include <thread>

namespace mavlix::host {
namespace {

using Clock = std::chrono::steady_clock;

// Short next to the limits that callers give, and cheap: one look at the process each time.
constexpr std::chrono::milliseconds look_period{20};
// After its end is asked for, so that it leaves no zombie; the system could hold it longer, and then it is left.
constexpr std::chrono::seconds reap_limit{1};

bool ends_by(const LaunchedProgram& program, Clock::time_point deadline) {
    while (!program.ended()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(look_period);
    }
    return true;
}

}  // namespace

Result<std::uint32_t> LaunchedProgram::wait_at_most(std::chrono::milliseconds limit) const {
    if (ends_by(*this, Clock::now() + limit)) return *ended();
    kill();
    std::ignore = ends_by(*this, Clock::now() + reap_limit);
    return fail("it had not ended after {} ms", limit.count());
}

}  // namespace mavlix::host
