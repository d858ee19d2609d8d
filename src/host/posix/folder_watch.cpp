#include "host/folder_watch.h"

#include "host/posix/last_error.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace mavlix::host {
struct FolderWatch::State {
    asio::posix::stream_descriptor descriptor;
    // Room for many events at once: a name is at most 255 bytes.
    std::array<char, 16 * 1024> buffer{};
};

Result<FolderWatch> FolderWatch::open(const Executor& executor, const std::filesystem::path& folder) {
    const int descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0) return fail(last_error().message());
    if (::inotify_add_watch(descriptor, folder.c_str(), IN_MOVED_TO | IN_ONLYDIR) < 0) {
        const auto error = last_error();
        ::close(descriptor);
        return fail(error.message());
    }
    return FolderWatch{std::make_shared<State>(asio::posix::stream_descriptor{executor, descriptor})};
}

Task<Result<std::vector<std::string>>> FolderWatch::next() {
    auto& state = *state_;
    const auto [error, count] =
        co_await state.descriptor.async_read_some(asio::buffer(state.buffer), asio::as_tuple(asio::use_awaitable));
    co_await cancellation_point();
    if (error) co_return fail(error.message());

    std::vector<std::string> names;
    for (std::size_t at = 0; at + sizeof(inotify_event) <= count;) {
        inotify_event event{};
        std::memcpy(&event, state.buffer.data() + at, sizeof event);
        const auto name_at = at + sizeof event;
        if (name_at + event.len > count) break;
        // The folder was removed, or moved away.
        if ((event.mask & IN_IGNORED) != 0) co_return fail("the folder is gone");
        if ((event.mask & IN_MOVED_TO) != 0 && event.len > 0)
            names.emplace_back(state.buffer.data() + name_at, ::strnlen(state.buffer.data() + name_at, event.len));
        at = name_at + event.len;
    }
    co_return names;
}

}  // namespace mavlix::host
