#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The small text files of /proc, /sys and /etc.
namespace mavlix::host {

/// The trimmed content; none when the file is missing or blank.
std::optional<std::string> read_system_file(const std::filesystem::path& path);

/// The values of the lines that read "name<separator>value", without blanks or quotes around them.
std::vector<std::string> values_named(std::string_view text, std::string_view name, char separator);

std::optional<std::string> value_named(std::string_view text, std::string_view name, char separator);

}  // namespace mavlix::host
