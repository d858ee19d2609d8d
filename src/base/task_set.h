#pragma once

#include "base/task.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <variant>

namespace mavlix {

/// At most `limit` tasks, each of a source such as a peer's address. When all are taken, the oldest task of the source
/// that holds most makes room, so that a flood from one source evicts only its own. A task that makes room is
/// cancelled, and its waits end at once.
template <class Source>
class BusiestSourceMakesRoom {
public:
    explicit BusiestSourceMakesRoom(std::size_t limit) : limit_{limit} {}

    void add(Source source, TaskHandle task) {
        std::erase_if(tasks_, [](const Entry& earlier) { return !earlier.task->running(); });
        if (tasks_.size() >= limit_) evict_from_busiest();
        tasks_.push_back({std::move(source), std::move(task)});
    }

    void cancel_all() { tasks_.clear(); }

private:
    struct Entry {
        Source source;
        ScopedTask task;
    };

    void evict_from_busiest() {
        std::map<Source, std::size_t> held;
        std::size_t most = 0;
        for (const auto& entry : tasks_) most = std::max(most, ++held[entry.source]);
        // Of sources that hold as many, the one with the oldest task gives way.
        const auto oldest =
            std::ranges::find_if(tasks_, [&](const Entry& entry) { return held[entry.source] == most; });
        if (oldest != tasks_.end()) tasks_.erase(oldest);
    }

    std::size_t limit_;
    std::deque<Entry> tasks_;
};

/// At most `limit` tasks, of which the oldest makes room for a new one: for the peers of a listener, where a quick
/// peer needs milliseconds, so that idlers can never lock it out. The busiest source is the only one.
class OldestMakesRoom {
public:
    explicit OldestMakesRoom(std::size_t limit) : tasks_{limit} {}

    void add(TaskHandle task) { tasks_.add({}, std::move(task)); }

private:
    BusiestSourceMakesRoom<std::monostate> tasks_;
};

/// Any number of tasks that are cancelled when their owner goes. Declare it after the members that they use.
class TaskSet {
public:
    void add(TaskHandle task) { tasks_.add({}, std::move(task)); }

    void cancel_all() { tasks_.cancel_all(); }

private:
    BusiestSourceMakesRoom<std::monostate> tasks_{std::numeric_limits<std::size_t>::max()};
};

}  // namespace mavlix
