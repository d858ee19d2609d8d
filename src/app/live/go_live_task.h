#pragma once

#include "app/live/live_context.h"
#include "core/live/live_events.h"

namespace mavlix::app {

/// One court's broadcast, from the operator's request to its end. It tells the operator of its own failures.
Task<> go_live_task(LiveContext context, Channel<core::LiveInput> events);

}  // namespace mavlix::app
