/*
 * Answers flag queries by searching the stored arguments, and builds the argument lists for
 * further processes from edited copies, so unrecognised arguments pass through in their order.
 */
#include "core/command_line.h"

#include <algorithm>

namespace mavlix::core {
namespace {

constexpr auto via_launch_services = "--via-launch-services";

std::vector<std::string> ending_with(const char* flag, std::vector<std::string> arguments) {
    // Erasing first leaves a single copy however often the flag was given: `--ui a --ui` becomes
    // `a --ui`.
    std::erase(arguments, flag);
    arguments.emplace_back(flag);
    return arguments;
}

}  // namespace

bool CommandLine::has(std::string_view flag) const { return std::ranges::find(arguments_, flag) != arguments_.end(); }

std::string CommandLine::describe() const {
    std::string text;
    if (relaunch()) text += has(via_launch_services) ? ", relaunch via LaunchServices" : ", relaunch as child";
    if (headless()) text += ", headless";
    return text;
}

std::vector<std::string> CommandLine::relaunch_args() const {
    auto arguments = ending_with("--relaunch", arguments_);
    // Left in, it would make the next copy describe itself as started via LaunchServices.
    std::erase(arguments, via_launch_services);
    return arguments;
}

std::vector<std::string> CommandLine::ui_args() const { return ending_with("--ui", arguments_); }

}  // namespace mavlix::core
