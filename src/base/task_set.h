#pragma once

#include "base/task.h"

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

namespace mavlix {

/// Any number of tasks that are cancelled when their owner goes. Declare it after the members that they use.
class TaskSet {
public:
    void add(TaskHandle task) {
        std::erase_if(tasks_, [](const ScopedTask& earlier) { return !earlier->running(); });
        tasks_.emplace_back(std::move(task));
    }

    void cancel_all() { tasks_.clear(); }

private:
    std::vector<ScopedTask> tasks_;
};

/// At most `limit` tasks, of which the oldest makes room for a new one: for the peers of a listener, where a quick
/// peer needs milliseconds, so that idlers can never lock it out.
class OldestMakesRoom {
public:
    explicit OldestMakesRoom(std::size_t limit) : limit_{limit} {}

    void add(TaskHandle task) {
        std::erase_if(tasks_, [](const ScopedTask& earlier) { return !earlier->running(); });
        if (tasks_.size() >= limit_) tasks_.pop_front();
        tasks_.emplace_back(std::move(task));
    }

private:
    std::size_t limit_;
    std::deque<ScopedTask> tasks_;
};

/// At most `limit` tasks, each of a source such as a peer's address. When all are taken, the oldest task of the source
/// that holds most makes room, so that a flood from one source evicts only its own.
template <class Source>
class BusiestSourceMakesRoom {
public:
    explicit BusiestSourceMakesRoom(std::size_t limit) : limit_{limit} {}

    void add(Source source, TaskHandle task) {
        std::erase_if(tasks_, [](const Entry& earlier) { return !earlier.task->running(); });
        if (tasks_.size() >= limit_) evict_from_busiest();
        tasks_.push_back({std::move(source), std::move(task)});
    }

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

}  // namespace mavlix
