#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace mavlix::core::argv {

/// An ffmpeg command without the program's path. No shell reads it, so nothing is quoted.
using Arguments = std::vector<std::string>;

/// The groups one after the other. Written as a group a line, a command keeps its options beside their values.
inline Arguments concat(std::initializer_list<Arguments> groups) {
    Arguments arguments;
    for (const auto& group : groups) arguments.insert(arguments.end(), group.begin(), group.end());
    return arguments;
}

}  // namespace mavlix::core::argv
