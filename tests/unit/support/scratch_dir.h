/*
 * Gives a test a randomly named folder under the system's temporary directory, and removes it with
 * its contents on destruction.
 */
#pragma once

#include "base/crypto.h"

#include <filesystem>

namespace mavlix::test {

/// An empty folder that goes with the test.
class ScratchDir {
public:
    ScratchDir() { std::filesystem::create_directories(path_); }
    // A copy would delete the folder while the other object still used it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir() {
        // Takes the error that remove_all would otherwise throw out of the destructor.
        std::error_code still_in_use;
        std::filesystem::remove_all(path_, still_in_use);
    }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_ = std::filesystem::temp_directory_path() / ("mavlix-" + random_id(12));
};

}  // namespace mavlix::test
