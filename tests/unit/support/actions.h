#pragma once

#include <variant>
#include <vector>

// For reading the lists of actions that decisions return.
namespace mavlix::test {

/// The actions of one kind, in order.
template <class Kind, class Action>
std::vector<Kind> only(const std::vector<Action>& actions) {
    std::vector<Kind> found;
    for (const auto& action : actions)
        if (const auto* match = std::get_if<Kind>(&action)) found.push_back(*match);
    return found;
}

template <class Kind, class Action>
bool holds(const std::vector<Action>& actions) {
    return !only<Kind>(actions).empty();
}

}  // namespace mavlix::test
