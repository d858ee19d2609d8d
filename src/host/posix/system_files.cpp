#include "host/posix/system_files.h"

#include "base/text.h"
#include "host/files.h"

namespace mavlix::host {

std::optional<std::string> read_system_file(const std::filesystem::path& path) {
    std::string text{trim(read_file(path).value_or(""))};
    if (text.empty()) return std::nullopt;
    return text;
}

std::vector<std::string> values_named(std::string_view text, std::string_view name, char separator) {
    std::vector<std::string> values;
    for (const auto line : split_lines(text))
        if (const auto at = line.find(separator); at != std::string_view::npos && trim(line.substr(0, at)) == name)
            values.push_back(replace_all(trim(line.substr(at + 1)), "\"", ""));
    return values;
}

std::optional<std::string> value_named(std::string_view text, std::string_view name, char separator) {
    auto values = values_named(text, name, separator);
    if (values.empty()) return std::nullopt;
    return std::move(values.front());
}

}  // namespace mavlix::host
