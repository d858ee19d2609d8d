/*
 * Runs worker threads on one shared io_context, whose tasks are kept in order by strands. A
 * blocking run spawns the task and a second one that joins it and passes its outcome to the
 * waiting caller through a promise.
 */
#include "base/scheduler.h"

#include "base/panic.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <future>
#include <thread>
#include <vector>

namespace mavlix {

struct Scheduler::Threads {
    asio::io_context context;
    // Without this guard the context would stop once it ran out of work, and the workers would
    // end.
    asio::executor_work_guard<asio::io_context::executor_type> keep_running{context.get_executor()};
    std::vector<std::thread> workers;
};

namespace {

void work(asio::io_context& context) {
    while (!context.stopped()) {
        try {
            context.run();
        } catch (...) {
            // An exception does not stop the context, so the loop enters run() again and the
            // worker is not lost.
            report_panic(std::current_exception(), "worker", std::source_location::current());
        }
    }
}

Task<> report_end(TaskHandle task, std::promise<Result<>> outcome) { outcome.set_value(co_await task.join()); }

}  // namespace

Scheduler::Scheduler(unsigned threads) : threads_{std::make_unique<Threads>()} {
    for (unsigned i = 0; i < threads; ++i)
        threads_->workers.push_back(start_thread("worker", [&context = threads_->context] { work(context); }));
}

Scheduler::~Scheduler() { stop(); }

Executor Scheduler::make_strand() const { return mavlix::make_strand(threads_->context.get_executor()); }

Result<> Scheduler::run(std::string name, Task<> task, std::source_location origin) {
    const auto strand = make_strand();
    std::promise<Result<>> outcome;
    auto ended = outcome.get_future();
    spawn(strand, "join", report_end(spawn(strand, std::move(name), std::move(task), origin), std::move(outcome)));
    return ended.get();
}

void Scheduler::stop() {
    threads_->context.stop();
    // Taking the list out lets a second call, such as the destructor's after an explicit stop,
    // find nothing to join.
    for (auto& worker : std::exchange(threads_->workers, {})) worker.join();
}

}  // namespace mavlix
