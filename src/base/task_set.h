#pragma once

#include "base/task.h"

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

}  // namespace mavlix
