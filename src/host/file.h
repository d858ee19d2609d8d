#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace mavlix::host {

/// For calls whose callers tell one system error from another.
template <class T = void>
using IoResult = std::expected<T, std::error_code>;

/// An open file. No child inherits it, and others may read, write, rename and delete the file meanwhile.
class File {
public:
    enum class Mode {
        Read,
        Append,         ///< created when missing; every write lands at the end, whoever else writes
        Update,         ///< an existing file, left as it is
        Create,         ///< created or emptied
        CreatePrivate,  ///< as `Create`, for its owner alone
        CreateProgram,  ///< as `Create`, and allowed to run
    };

    static IoResult<File> open(const std::filesystem::path& path, Mode mode);

    File(File&& other) noexcept : handle_{std::exchange(other.handle_, closed)} {}
    File& operator=(File&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~File();

    /// The number of bytes read; 0 at the end of the file.
    IoResult<std::size_t> read_some(char* into, std::size_t room);

    IoResult<> write(std::string_view bytes);
    IoResult<std::uint64_t> size() const;

    /// Moves where the next read begins, counted from the start of the file.
    IoResult<> seek(std::uint64_t offset);

    /// Cuts the file back to `size` bytes. Needs write access beyond appending on Windows.
    IoResult<> truncate(std::uint64_t size);

    /// Returns once the content would survive a power cut.
    IoResult<> flush_to_disk();

private:
    static constexpr std::intptr_t closed = -1;

    explicit File(std::intptr_t handle) : handle_{handle} {}

    std::intptr_t handle_;
};

/// Renames, replacing a file at `to`, and returns once the new name would survive a power cut.
IoResult<> rename_durably(const std::filesystem::path& from, const std::filesystem::path& to);

/// Makes the names in a folder survive a power cut, on systems where flushing the files does not.
IoResult<> flush_directory(const std::filesystem::path& directory);

/// Whether the entry stands for another: a symbolic link or a junction.
bool is_link(const std::filesystem::path& path);

/// From now on, what this process and the children that it starts create is for their user alone: folders, logs,
/// footage and clips name courts and players, and a log can name a camera. Call it before anything is written.
/// On Windows a folder takes its access from the folder that holds it, and the user's profile is already theirs alone.
void keep_new_files_private();

/// Creates the folder with its missing parents, and takes other users' access to it away where it is ours. A folder
/// that others may write into, as the system's temporary one, stays as it is. Does nothing more on Windows.
IoResult<> create_private_directories(const std::filesystem::path& directory);

}  // namespace mavlix::host
