#pragma once

#include "base/task.h"

#include <memory>
#include <optional>
#include <source_location>
#include <string>

namespace mavlix {

/// The threads that run tasks. It must outlive every socket, timer and `TaskHandle` made on it.
class Scheduler {
public:
    explicit Scheduler(unsigned threads);
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    Executor make_strand() const;

    /// Runs a task on a new strand and blocks the calling thread until it ends. Fails when it panicked.
    Result<> run(std::string name, Task<> task, std::source_location origin = std::source_location::current());

    template <class T>
    Result<T> run(std::string name, Task<T> task, std::source_location origin = std::source_location::current()) {
        std::optional<T> outcome;
        if (auto ran = run(std::move(name), store_into(outcome, std::move(task)), origin); !ran)
            return fail(ran.error());
        return Result<T>{std::in_place, std::move(*outcome)};
    }

    /// Leaves every task where it is waiting, for good.
    void stop();

private:
    struct Threads;
    std::unique_ptr<Threads> threads_;
};

}  // namespace mavlix
