#pragma once

#include "host/file.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// Whole files and folders. Every call here blocks.
namespace mavlix::host {

/// The content of a file, or its first `limit` bytes.
IoResult<std::string> read_file(const std::filesystem::path& path,
                                std::size_t limit = std::numeric_limits<std::size_t>::max());

/// The last `limit` bytes of a file, or all of it when it is shorter: where a log's newest lines are.
IoResult<std::string> read_file_tail(const std::filesystem::path& path, std::size_t limit);

/// Creates the folder with its missing parents.
IoResult<> create_directories(const std::filesystem::path& directory);

/// Writes a work file, creating its folder. A crash may leave it half written.
IoResult<> write_file(const std::filesystem::path& path, std::string_view content);

/// Replaces a file, creating its folder, so that a crash or power cut leaves the old content or the new.
IoResult<> write_file_atomically(const std::filesystem::path& path, std::string_view content,
                                 File::Mode mode = File::Mode::Create);

/// Makes a file that another program wrote survive a power cut, its name included.
IoResult<> flush_file(const std::filesystem::path& path);

/// The entries of a folder; none when it cannot be read.
std::vector<std::filesystem::directory_entry> list_directory(const std::filesystem::path& directory);

/// Every regular file under a folder. Links are not followed, and what cannot be read is left out.
std::vector<std::filesystem::path> walk_files(const std::filesystem::path& directory);

/// The bytes in the files that `walk_files` finds.
std::uint64_t dir_size(const std::filesystem::path& directory);

}  // namespace mavlix::host
