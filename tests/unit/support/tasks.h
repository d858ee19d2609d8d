#pragma once

#include "base/scheduler.h"

#include <stdexcept>

namespace mavlix::test {

/// One scheduler for all tests, never destroyed, so that no task outlives it.
inline Scheduler& scheduler() {
    static auto* const shared = new Scheduler{3};
    return *shared;
}

/// Runs a task to its end and gives its value. A task that panics or hangs fails the test.
template <class T>
T run(Task<T> task) {
    auto outcome = scheduler().run("test", with_timeout(60s, std::move(task)));
    if (!outcome) throw std::runtime_error{outcome.error()};
    if (!*outcome) throw std::runtime_error{"the task did not end"};
    if constexpr (!std::is_void_v<T>) return std::move(**outcome);
}

}  // namespace mavlix::test
