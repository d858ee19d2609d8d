#pragma once

#include "base/task.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace mavlix::host {

/// Tells, as it happens, which files were renamed into a folder. A writer that fills each file under a passing name
/// and renames it once it is whole is so seen the moment each file is done, with no listing of the folder.
class FolderWatch {
public:
    struct State;

    /// The waits run on `executor`.
    static Result<FolderWatch> open(const Executor& executor, const std::filesystem::path& folder);

    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    FolderWatch(FolderWatch&&) noexcept = default;
    FolderWatch& operator=(FolderWatch&&) noexcept = default;

    /// Waits for the next renames, and gives the new names; none when the system lost count of them, as a listing
    /// then tells. Fails once the folder cannot be watched any more. Has no limit of its own.
    Task<Result<std::vector<std::string>>> next();

private:
    // Shared only so that the system's source alone need know how to end it.
    explicit FolderWatch(std::shared_ptr<State> state) : state_{std::move(state)} {}

    std::shared_ptr<State> state_;
};

}  // namespace mavlix::host
