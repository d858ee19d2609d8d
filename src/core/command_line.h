#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mavlix::core {

/// The arguments after the program's path. Flags match whole and exactly; anything else is only passed on.
class CommandLine {
public:
    explicit CommandLine(std::vector<std::string> arguments) : arguments_{std::move(arguments)} {}

    bool ui() const { return has("--ui"); }
    bool dev() const { return has("--dev"); }
    bool headless() const { return has("--headless"); }
    bool relaunch() const { return has("--relaunch"); }

    /// How this copy was started, as the start line tells it after the version.
    std::string describe() const;

    /// The arguments of the copy that takes over from this one.
    std::vector<std::string> relaunch_args() const;

    /// The arguments of this service's window process.
    std::vector<std::string> ui_args() const;

private:
    bool has(std::string_view flag) const;

    std::vector<std::string> arguments_;
};

}  // namespace mavlix::core
