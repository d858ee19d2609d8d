/*
 * Starts coroutines on strands and lets others cancel them, wait for them or race them. A spawned
 * task and its handles share one state: the completion handler stores the outcome there and wakes
 * the joiners, while a cancel goes through the strand to the state's signal. Timeouts are races
 * against a sleep. Blocking work goes to a separate pool and resumes its task on the strand that
 * it came from.
 */
#include "base/task.h"

#include "base/guarded.h"
#include "base/panic.h"
#include "base/timer.h"
#include "base/wakeup.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace mavlix {

struct TaskHandle::State {
    explicit State(Executor on) : strand{std::move(on)} {}

    void finish(Result<> result) {
        // The outcome is stored before the waiters are woken, because they test it when they wake.
        outcome.replace(std::move(result));
        ended.notify();
    }

    Executor strand;
    asio::cancellation_signal cancellation;  // touched on the strand only, like `cancelled`
    bool cancelled = false;
    Guarded<std::optional<Result<>>> outcome;
    Wakeup ended;
};

namespace {

constexpr std::size_t blocking_threads = 8;

bool is_cancellation(const std::exception_ptr& escaped) {
    try {
        std::rethrow_exception(escaped);
    } catch (const boost::system::system_error& error) {
        return error.code() == asio::error::operation_aborted;
    } catch (...) {
        return false;
    }
}

// Cancellation becomes a plain failure without a report; anything else that escaped is reported as
// a panic.
Result<> outcome_of(const std::exception_ptr& escaped, std::string_view name, std::source_location origin) {
    if (!escaped) return {};
    if (is_cancellation(escaped)) return fail("task '{}' was cancelled", name);
    return fail("task '{}' panicked: {}", name, report_panic(escaped, name, origin));
}

// Takes the state by value, so the wait does not depend on the handle it came from. An empty
// handle counts as ended well.
Task<Result<>> wait_for_outcome(std::shared_ptr<TaskHandle::State> state) {
    if (!state) co_return Result<>{};
    co_await state->ended.wait_until([&] { return state->outcome.lock()->has_value(); });
    co_return *state->outcome.copy();
}

Task<> set_when_done(bool& done, Task<> task) {
    // An exception skips the assignment below, so the flag means that the task ran to its end.
    co_await std::move(task);
    done = true;
}

asio::thread_pool& blocking_pool() {
    // Never destroyed: a call that hangs must not keep the process from ending.
    static auto* const pool = new asio::thread_pool{blocking_threads};
    return *pool;
}

}  // namespace

Executor make_strand(const Executor& sibling) {
    // The cast is unchecked: the sibling must run on an io_context, not on the blocking pool.
    return asio::make_strand(static_cast<asio::io_context&>(asio::query(sibling, asio::execution::context)));
}

void TaskHandle::cancel() const {
    if (!running()) return;
    // Dispatch runs this inline when the caller is already on the strand. If the task has not
    // begun, the signal reaches no one, but the flag remains for the step that spawn has posted.
    // The exchange makes a repeated cancel do nothing.
    asio::dispatch(state_->strand, [state = state_] {
        if (!std::exchange(state->cancelled, true)) state->cancellation.emit(asio::cancellation_type::terminal);
    });
}

bool TaskHandle::running() const { return state_ && !state_->outcome.lock()->has_value(); }

Task<Result<>> TaskHandle::join() const { return wait_for_outcome(state_); }

TaskHandle spawn(const Executor& strand, std::string name, Task<> task, std::source_location origin) {
    auto state = std::make_shared<TaskHandle::State>(strand);
    asio::post(strand, [state, name = std::move(name), task = std::move(task), origin]() mutable {
        if (state->cancelled) {
            {
                // Destroys the unstarted task before the outcome is published, so that joiners do
                // not resume while it still holds its resources.
                const auto never_started = std::move(task);
            }
            return state->finish(fail("task '{}' was cancelled", name));
        }
        auto on_end = [state, name, origin](const std::exception_ptr& escaped) {
            state->finish(outcome_of(escaped, name, origin));
        };
        // The completion handler holds the state, which keeps the signal alive for as long as the
        // task is connected to its slot.
        asio::co_spawn(state->strand, std::move(task),
                       asio::bind_cancellation_slot(state->cancellation.slot(), std::move(on_end)));
    });
    return TaskHandle{std::move(state)};
}

// Asio checks for cancellation whenever a task is awaited, so an empty one does it.
Task<> cancellation_point() { co_return; }

Task<> sleep_for(Duration duration) {
    constexpr Duration longest = std::chrono::years{100};  // any more could overflow the clock
    co_await sleep_until(monotonic_now() + std::min(duration, longest));
}

Task<> sleep_until(Instant deadline) {
    Timer timer{co_await this_strand, deadline};
    // With as_tuple an aborted wait returns its error instead of throwing, and the cancellation
    // point then decides whether to throw.
    co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
    co_await cancellation_point();
}

Task<> race(Task<> first, Task<> second) {
    const auto strand = co_await this_strand;
    // The group cancels the loser but completes only when both have ended, so the tasks may refer
    // to locals of whoever awaits the race.
    const auto [order, first_escaped, second_escaped] =
        co_await asio::experimental::make_parallel_group(asio::co_spawn(strand, std::move(first), asio::deferred),
                                                         asio::co_spawn(strand, std::move(second), asio::deferred))
            .async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
    // The loser's abort is expected and dropped. A real failure is rethrown, the first task's
    // before the second's.
    for (const auto& escaped : {first_escaped, second_escaped})
        if (escaped && !is_cancellation(escaped)) std::rethrow_exception(escaped);
    // When the race itself was cancelled, the aborts of both tasks were dropped above, so the
    // cancellation is raised here.
    co_await cancellation_point();
}

Task<bool> with_timeout(Duration limit, Task<> task) {
    bool done = false;
    // With a limit of 2 s and a task that needs 5 s, the sleep wins, the task is aborted and the
    // flag stays false.
    co_await race(set_when_done(done, std::move(task)), sleep_for(limit));
    co_return done;
}

void run_in_background(std::move_only_function<void()> work) { asio::post(blocking_pool(), std::move(work)); }

Task<> detail::run_on_pool(std::move_only_function<void()> work) {
    const auto start = [&work](auto resume) {
        // The work is captured by reference because this coroutine's frame holds it until the
        // resume. No cancellation handler is installed, so a cancel cannot end the wait early.
        asio::post(blocking_pool(), [&work, resume = std::move(resume)]() mutable {
            std::exception_ptr escaped;
            try {
                work();
            } catch (...) {
                escaped = std::current_exception();
            }
            const auto strand = asio::get_associated_executor(resume);
            // Resumes on the task's own strand rather than a pool thread; a non-null exception is
            // thrown there from the co_await.
            asio::post(strand,
                       [resume = std::move(resume), escaped = std::move(escaped)]() mutable { resume(escaped); });
        });
    };
    co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(std::exception_ptr)>(start, asio::use_awaitable);
    co_await cancellation_point();
}

}  // namespace mavlix
