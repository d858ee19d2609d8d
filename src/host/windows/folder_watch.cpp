#include "host/folder_watch.h"

#include "host/windows/win32.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/windows/overlapped_ptr.hpp>
#include <boost/asio/windows/random_access_handle.hpp>

#include <array>
#include <cstring>

namespace mavlix::host {
struct FolderWatch::State {
    // Any handle opened for overlapped work: this one makes the io_context's completion port take the directory's.
    asio::windows::random_access_handle directory;
    // The changes come as FILE_NOTIFY_INFORMATION records, which begin on DWORD boundaries.
    alignas(DWORD) std::array<std::byte, 16 * 1024> buffer{};
};

Result<FolderWatch> FolderWatch::open(const Executor& executor, const std::filesystem::path& folder) {
    const HANDLE directory =
        ::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (directory == INVALID_HANDLE_VALUE) return fail(last_error().message());
    try {
        return FolderWatch{std::make_shared<State>(asio::windows::random_access_handle{executor, directory})};
    } catch (const boost::system::system_error& error) {
        ::CloseHandle(directory);
        return fail(error.code().message());
    }
}

Task<Result<std::vector<std::string>>> FolderWatch::next() {
    auto& state = *state_;
    constexpr auto no_throw = asio::as_tuple(asio::use_awaitable);
    const auto start = [&state](auto handler) {
        const HANDLE directory = state.directory.native_handle();
        // A cancelled wait ends the read, which then completes as aborted.
        if (auto slot = asio::get_associated_cancellation_slot(handler); slot.is_connected())
            slot.assign([directory](asio::cancellation_type) { ::CancelIoEx(directory, nullptr); });
        asio::windows::overlapped_ptr overlapped{state.directory.get_executor(), std::move(handler)};
        const BOOL started =
            ::ReadDirectoryChangesW(directory, state.buffer.data(), static_cast<DWORD>(state.buffer.size()), FALSE,
                                    FILE_NOTIFY_CHANGE_FILE_NAME, nullptr, overlapped.get(), nullptr);
        const DWORD error = ::GetLastError();
        if (!started && error != ERROR_IO_PENDING)
            overlapped.complete(boost::system::error_code(static_cast<int>(error), asio::error::get_system_category()),
                                0);
        else
            overlapped.release();
    };
    const auto [error, count] =
        co_await asio::async_initiate<decltype(no_throw), void(boost::system::error_code, std::size_t)>(start,
                                                                                                        no_throw);
    co_await cancellation_point();
    if (error) co_return fail(error.message());

    // No bytes: the changes did not fit, and were dropped.
    std::vector<std::string> names;
    for (std::size_t at = 0; at + sizeof(FILE_NOTIFY_INFORMATION) <= count;) {
        FILE_NOTIFY_INFORMATION record{};
        std::memcpy(&record, state.buffer.data() + at, sizeof record);
        const auto name_at = at + offsetof(FILE_NOTIFY_INFORMATION, FileName);
        if (name_at + record.FileNameLength > count) break;
        if (record.Action == FILE_ACTION_RENAMED_NEW_NAME) {
            std::wstring name(record.FileNameLength / sizeof(WCHAR), L'\0');
            std::memcpy(name.data(), state.buffer.data() + name_at, name.size() * sizeof(WCHAR));
            names.push_back(to_utf8(name));
        }
        if (record.NextEntryOffset == 0) break;
        at += record.NextEntryOffset;
    }
    co_return names;
}

}  // namespace mavlix::host
