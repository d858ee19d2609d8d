#pragma once

#include <filesystem>
#include <optional>
#include <string>

// `path::string()` and the constructor from a string speak UTF-8 on both systems.
namespace mavlix::host::paths {

/// Where the station keeps its data. Absolute, since ffmpeg resolves a list's entries against the list's folder.
std::filesystem::path user_data_dir();

std::filesystem::path log_dir();

/// The folder of what ships with an executable: "../lib/mav-lix-ririzid" where there is one, else its own.
std::optional<std::filesystem::path> resource_root(const std::filesystem::path& executable);

/// The resource root of the running executable.
std::optional<std::filesystem::path> program_dir();

std::optional<std::filesystem::path> assets_dir();

/// The "….app" folder around an executable that lies in its "Contents/MacOS".
std::optional<std::filesystem::path> app_bundle_of(const std::filesystem::path& executable);

/// Whether an executable lies in a build folder, from which it neither updates itself nor starts at log-on.
bool is_dev_build_path(const std::filesystem::path& executable);

/// A path under `base` as "~/…", any other in full.
std::string display_path(const std::filesystem::path& path, const std::filesystem::path& base);

}  // namespace mavlix::host::paths
