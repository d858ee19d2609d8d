/*
 * Runs the steps of a shutdown in sequence on the caller's strand, cancelling and reporting one
 * that overruns before the next starts.
 */
#include "app/service/shutdown_steps.h"

namespace mavlix::app {

Task<> run_shutdown_steps(std::vector<ShutdownStep> steps) {
    const auto strand = co_await this_strand;
    for (auto& step : steps) {
        const auto task = spawn(strand, step.name, step.run());
        if (co_await with_timeout(step.limit, task.join())) continue;
        task.cancel();
        step.overran();
    }
}

}  // namespace mavlix::app
