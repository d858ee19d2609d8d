#pragma once

#include "base/guarded.h"
#include "base/task.h"

#include <functional>
#include <memory>
#include <vector>

namespace mavlix {

/// A condition variable for tasks: any thread changes something, then notifies; waiting tasks look again.
class Wakeup {
public:
    void notify();

    /// Waits until `ready` holds, asking it now and after each notification. False when the deadline came first.
    Task<bool> wait_until(std::move_only_function<bool()> ready, Instant deadline = Instant::max());

private:
    struct Waiter;

    Guarded<std::vector<std::weak_ptr<Waiter>>> waiters_;
};

}  // namespace mavlix
