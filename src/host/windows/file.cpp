#include "host/file.h"

#include "host/files.h"
#include "host/windows/win32.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace mavlix::host {
namespace {

struct Opening {
    DWORD access;
    DWORD disposition;
};

Opening opening_of(File::Mode mode) {
    switch (mode) {
    case File::Mode::Read: return {GENERIC_READ, OPEN_EXISTING};
    case File::Mode::Append: return {FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE, OPEN_ALWAYS};
    case File::Mode::Update: return {GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING};
    case File::Mode::Create:
    // What lies in the user's profile inherits its access list, which keeps other users out.
    case File::Mode::CreateProgram:
    case File::Mode::CreatePrivate: return {GENERIC_WRITE, CREATE_ALWAYS};
    }
    std::unreachable();
}

HANDLE native(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

DWORD one_transfer(std::size_t bytes) { return static_cast<DWORD>(std::min<std::size_t>(bytes, 1U << 30)); }

/// Repeats a call that fails because the file is held: a virus scanner opens each new one for a moment, and one that
/// is just being replaced, as a playlist is every few seconds, cannot be opened.
IoResult<> despite_brief_holders(const std::function<bool()>& call) {
    constexpr int attempts = 10;
    constexpr std::chrono::milliseconds pause{25};
    for (int attempt = 1; !call(); ++attempt) {
        const DWORD code = ::GetLastError();
        const bool held = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION;
        if (!held || attempt == attempts) return std::unexpected{error_of(code)};
        std::this_thread::sleep_for(pause);
    }
    return {};
}

}  // namespace

IoResult<File> File::open(const std::filesystem::path& path, Mode mode) {
    const auto [access, disposition] = opening_of(mode);
    HANDLE handle{};
    const auto opened = despite_brief_holders([&] {
        handle = ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        return handle != INVALID_HANDLE_VALUE;
    });
    if (!opened) return std::unexpected{opened.error()};
    return File{reinterpret_cast<std::intptr_t>(handle)};
}

File::~File() {
    if (handle_ != closed) ::CloseHandle(native(handle_));
}

IoResult<std::size_t> File::read_some(char* into, std::size_t room) {
    DWORD count{};
    if (!::ReadFile(native(handle_), into, one_transfer(room), &count, nullptr)) return std::unexpected{last_error()};
    return count;
}

IoResult<> File::write(std::string_view bytes) {
    for (DWORD count{}; !bytes.empty(); bytes.remove_prefix(count))
        if (!::WriteFile(native(handle_), bytes.data(), one_transfer(bytes.size()), &count, nullptr))
            return std::unexpected{last_error()};
    return {};
}

IoResult<std::uint64_t> File::size() const {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(native(handle_), &size)) return std::unexpected{last_error()};
    return static_cast<std::uint64_t>(size.QuadPart);
}

IoResult<> File::seek(std::uint64_t offset) {
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    return checked(::SetFilePointerEx(native(handle_), position, nullptr, FILE_BEGIN));
}

IoResult<> File::truncate(std::uint64_t size) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return checked(::SetFileInformationByHandle(native(handle_), FileEndOfFileInfo, &end, sizeof(end)));
}

IoResult<> File::flush_to_disk() { return checked(::FlushFileBuffers(native(handle_))); }

IoResult<> rename_durably(const std::filesystem::path& from, const std::filesystem::path& to) {
    return despite_brief_holders(
        [&] { return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH); });
}

IoResult<> flush_directory(const std::filesystem::path&) { return {}; }

bool is_link(const std::filesystem::path& path) {
    WIN32_FIND_DATAW entry{};
    HANDLE search = ::FindFirstFileW(path.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return false;
    ::FindClose(search);
    // A file kept in the cloud is a reparse point too, but stands for no other.
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(entry.dwReserved0);
}

void keep_new_files_private() {}

IoResult<> create_private_directories(const std::filesystem::path& directory) {
    return host::create_directories(directory);
}

}  // namespace mavlix::host
