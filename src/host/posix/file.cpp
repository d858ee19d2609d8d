#include "host/file.h"

#include "host/files.h"
#include "host/posix/last_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace mavlix::host {
namespace {

int flags_of(File::Mode mode) {
    switch (mode) {
    case File::Mode::Read: return O_RDONLY;
    case File::Mode::Append: return O_WRONLY | O_CREAT | O_APPEND;
    case File::Mode::Update: return O_RDWR;
    case File::Mode::Create:
    case File::Mode::CreatePrivate:
    case File::Mode::CreateProgram: return O_WRONLY | O_CREAT | O_TRUNC;
    }
    std::unreachable();
}

IoResult<> checked(int status) {
    if (status != 0) return std::unexpected{last_error()};
    return {};
}

}  // namespace

IoResult<File> File::open(const std::filesystem::path& path, Mode mode) {
    const mode_t permissions = mode == Mode::CreatePrivate ? 0600 : mode == Mode::CreateProgram ? 0755 : 0666;
    const int descriptor = ::open(path.c_str(), flags_of(mode) | O_CLOEXEC, permissions);
    if (descriptor < 0) return std::unexpected{last_error()};
    // A file that was already there has kept its old permissions, and a new one has lost what the mask takes away.
    // A program is no secret: others may run it.
    if (mode == Mode::CreatePrivate || mode == Mode::CreateProgram) ::fchmod(descriptor, permissions);
    return File{descriptor};
}

File::~File() {
    if (handle_ != closed) ::close(static_cast<int>(handle_));
}

IoResult<std::size_t> File::read_some(char* into, std::size_t room) {
    for (;;) {
        const auto count = ::read(static_cast<int>(handle_), into, room);
        if (count >= 0) return static_cast<std::size_t>(count);
        if (errno != EINTR) return std::unexpected{last_error()};
    }
}

IoResult<> File::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto count = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
        if (count < 0 && errno != EINTR) return std::unexpected{last_error()};
        if (count > 0) bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return {};
}

IoResult<std::uint64_t> File::size() const {
    struct stat facts{};
    if (::fstat(static_cast<int>(handle_), &facts) != 0) return std::unexpected{last_error()};
    return static_cast<std::uint64_t>(facts.st_size);
}

IoResult<> File::seek(std::uint64_t offset) {
    if (::lseek(static_cast<int>(handle_), static_cast<off_t>(offset), SEEK_SET) < 0)
        return std::unexpected{last_error()};
    return {};
}

IoResult<> File::truncate(std::uint64_t size) {
    return checked(::ftruncate(static_cast<int>(handle_), static_cast<off_t>(size)));
}

IoResult<> File::flush_to_disk() { return checked(::fsync(static_cast<int>(handle_))); }

IoResult<> rename_durably(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (auto renamed = checked(std::rename(from.c_str(), to.c_str())); !renamed) return renamed;
    return flush_directory(to.parent_path());
}

IoResult<> flush_directory(const std::filesystem::path& directory) {
    auto opened = File::open(directory.empty() ? "." : directory, File::Mode::Read);
    if (!opened) return std::unexpected{opened.error()};
    auto flushed = opened->flush_to_disk();
    if (!flushed && flushed.error() == std::errc::invalid_argument) return {};  // a file system that has no such call
    return flushed;
}

bool is_link(const std::filesystem::path& path) {
    std::error_code unreadable;
    return std::filesystem::is_symlink(path, unreadable);
}

void keep_new_files_private() { ::umask(S_IRWXG | S_IRWXO); }

IoResult<> create_private_directories(const std::filesystem::path& directory) {
    if (auto made = host::create_directories(directory); !made) return made;
    struct stat facts{};
    if (::stat(directory.empty() ? "." : directory.c_str(), &facts) != 0) return std::unexpected{last_error()};
    // A shared folder is marked sticky, so that its users cannot remove each other's files.
    if (facts.st_uid != ::geteuid() || (facts.st_mode & S_ISVTX) != 0) return {};
    return checked(::chmod(directory.empty() ? "." : directory.c_str(), facts.st_mode & S_IRWXU));
}

}  // namespace mavlix::host
