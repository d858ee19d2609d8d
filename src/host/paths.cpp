#include "host/paths.h"

#include "base/text.h"
#include "host/environment.h"
#include "host/program.h"

namespace mavlix::host::paths {
namespace fs = std::filesystem;
namespace {

fs::path made_absolute(const fs::path& path) {
    std::error_code error;
    auto absolute = path.empty() ? fs::current_path(error) : fs::absolute(path, error);
    return error ? path : absolute;
}

bool is_bundle_program_dir(const fs::path& dir) {
    return dir.filename() == "MacOS" && dir.parent_path().filename() == "Contents";
}

}  // namespace

fs::path user_data_dir() {
    constexpr auto folder = "Mav-Lix Ririzid";
    if (const auto chosen = env("MAVLIX_USER_DATA")) return made_absolute(*chosen);
    for (const char* variable : {"APPDATA", "HOME", "USERPROFILE"})
        if (const auto base = env(variable)) return made_absolute(fs::path{*base} / folder);
    return made_absolute(folder);
}

fs::path log_dir() {
    const auto chosen = env("MAVLIX_LOG_DIR");
    return chosen ? made_absolute(*chosen) : user_data_dir() / "logs";
}

std::optional<fs::path> resource_root(const fs::path& executable) {
    if (!executable.has_parent_path()) return std::nullopt;
    const auto own = executable.parent_path();
    const auto installed = own.parent_path() / "lib" / "mav-lix-ririzid";
    std::error_code unreadable;
    return fs::is_directory(installed, unreadable) ? installed : own;
}

std::optional<fs::path> program_dir() { return resource_root(executable_path().value_or("")); }

std::optional<fs::path> assets_dir() {
    const auto own = executable_path().value_or("").parent_path();
    if (is_bundle_program_dir(own)) return own.parent_path() / "Resources" / "assets";
    const auto root = program_dir();
    if (!root) return std::nullopt;
    return *root / "assets";
}

std::optional<fs::path> app_bundle_of(const fs::path& executable) {
    const auto own = executable.parent_path();
    auto bundle = own.parent_path().parent_path();
    if (!is_bundle_program_dir(own) || bundle.extension() != ".app") return std::nullopt;
    return bundle;
}

bool is_dev_build_path(const fs::path& executable) {
    const auto text = replace_all(executable.string(), "\\", "/");
    return text.contains("/target/debug/") || text.contains("/target/release/");
}

std::string display_path(const fs::path& path, const fs::path& base) {
    const auto rest = base.empty() ? fs::path{} : path.lexically_relative(base);
    if (rest.empty() || *rest.begin() == "..") return path.string();
    return "~/" + rest.string();
}

}  // namespace mavlix::host::paths
