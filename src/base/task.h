#pragma once

#include "base/clock.h"
#include "base/result.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/this_coro.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <type_traits>
#include <utility>

// Every task runs on a strand, so tasks that share one never run at the same time.
// Cancelling a task makes the wait it is in throw; its stack unwinds, and destructors do the cleaning up.
namespace mavlix {

namespace asio = boost::asio;

template <class T = void>
using Task = asio::awaitable<T>;

using Executor = asio::any_io_executor;

/// `co_await this_strand` gives the strand of the running task.
inline constexpr auto this_strand = asio::this_coro::executor;

/// A new strand on the threads that `sibling` runs on.
Executor make_strand(const Executor& sibling);

/// A started task. Dropping the handle leaves it running. Usable from any thread.
class TaskHandle {
public:
    struct State;

    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<State> state) : state_{std::move(state)} {}

    /// From the task's own strand this takes hold at once: none of its waits returns any more.
    void cancel() const;

    bool running() const;

    /// Waits for the end. Fails when the task panicked or was cancelled.
    Task<Result<>> join() const;

private:
    std::shared_ptr<State> state_;
};

/// A task that is cancelled when its owner goes, or when another takes its place.
class ScopedTask {
public:
    ScopedTask() = default;
    explicit(false) ScopedTask(TaskHandle handle) : handle_{std::move(handle)} {}
    ScopedTask(ScopedTask&&) noexcept = default;
    ScopedTask& operator=(ScopedTask&& other) noexcept {
        std::exchange(handle_, std::move(other.handle_)).cancel();
        return *this;
    }
    ~ScopedTask() { handle_.cancel(); }

    const TaskHandle* operator->() const { return &handle_; }

private:
    TaskHandle handle_;
};

/// The one way to start a task. What escapes it is reported as a panic, and the process lives on.
TaskHandle spawn(const Executor& strand, std::string name, Task<> task,
                 std::source_location origin = std::source_location::current());

Task<> sleep_for(Duration duration);
Task<> sleep_until(Instant deadline);

/// Throws if the task was cancelled. Whoever wraps an Asio operation calls this after it.
Task<> cancellation_point();

/// Runs the tasks until one of them ends, then cancels the others and waits for them.
Task<> race(Task<> first, Task<> second);

template <class... More>
Task<> race(Task<> first, Task<> second, Task<> third, More... more) {
    return race(std::move(first), race(std::move(second), std::move(third), std::move(more)...));
}

/// Turns a task with a value into one that `race` can take.
template <class T>
Task<> store_into(std::optional<T>& outcome, Task<T> task) {
    outcome.emplace(co_await std::move(task));
}

/// The task's value, or none when it was cancelled for taking too long.
template <class T>
Task<std::optional<T>> with_timeout(Duration limit, Task<T> task) {
    std::optional<T> outcome;
    co_await race(store_into(outcome, std::move(task)), sleep_for(limit));
    co_return outcome;
}

/// Whether the task ended in time.
Task<bool> with_timeout(Duration limit, Task<> task);

namespace detail {
Task<> run_on_pool(std::move_only_function<void()> work);
}

/// Runs `work` on the pool for blocking calls, and waits for nothing: `work` must own what it uses.
void run_in_background(std::move_only_function<void()> work);

/// Runs `work` on the pool for blocking calls, whose threads live as long as the process, and gives what it returns.
/// Even a cancelled task waits for the work to end, so the work may refer to the task's locals.
template <class Work, class T = std::invoke_result_t<Work&>>
Task<T> blocking(Work work) {
    if constexpr (std::is_void_v<T>) {
        co_await detail::run_on_pool(std::ref(work));
    } else {
        std::optional<T> outcome;
        co_await detail::run_on_pool([&] { outcome.emplace(work()); });
        co_return std::move(*outcome);
    }
}

}  // namespace mavlix
