#pragma once

#include "base/task.h"

#include <deque>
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

}  // namespace mavlix
