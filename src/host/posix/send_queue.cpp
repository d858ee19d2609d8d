#include "host/send_queue.h"

#include "base/text.h"
#include "host/files.h"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace mavlix::host {
namespace {

// An encoder holds a handful; this only bounds what a stranger's process could make us read.
constexpr std::size_t most_sockets = 256;

std::set<std::uint64_t> sockets_of(ProcessId process, std::error_code& error) {
    std::set<std::uint64_t> inodes;
    for (const auto& entry : std::filesystem::directory_iterator{fmt::format("/proc/{}/fd", process), error}) {
        std::error_code unreadable;
        const auto target = std::filesystem::read_symlink(entry.path(), unreadable).string();
        const std::string_view inode = target.starts_with("socket:[") && target.ends_with(']')
                                           ? std::string_view{target}.substr(8, target.size() - 9)
                                           : std::string_view{};
        std::uint64_t number{};
        if (std::from_chars(inode.data(), inode.data() + inode.size(), number).ec == std::errc{}) inodes.insert(number);
        if (inodes.size() == most_sockets) break;
    }
    return inodes;
}

/// The words of a row of the kernel's table, by the places it prints them in.
std::optional<std::pair<std::uint64_t, std::size_t>> inode_and_send_queue(std::string_view row) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < row.size() && words.size() < 10;) {
        const auto start = row.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        const auto end = std::min(row.find(' ', start), row.size());
        words.push_back(row.substr(start, end - start));
        at = end;
    }
    // slot, ends, state, "send:receive" in hexadecimal, timer, retransmits, owner, probes, inode
    if (words.size() < 10) return std::nullopt;
    const auto queues = words[4], inode = words[9];
    const auto colon = queues.find(':');
    std::size_t queued{};
    std::uint64_t number{};
    if (colon == std::string_view::npos ||
        std::from_chars(queues.data(), queues.data() + colon, queued, 16).ec != std::errc{} ||
        std::from_chars(inode.data(), inode.data() + inode.size(), number).ec != std::errc{})
        return std::nullopt;
    return std::pair{number, queued};
}

}  // namespace

std::optional<std::size_t> unacknowledged_bytes(ProcessId process) {
    std::error_code error;
    const auto sockets = sockets_of(process, error);
    if (error) return std::nullopt;
    std::size_t total = 0;
    for (const auto* table : {"tcp", "tcp6"}) {
        const auto rows = read_file(fmt::format("/proc/{}/net/{}", process, table));
        if (!rows) continue;
        for (const auto row : split_lines(*rows))
            if (const auto found = inode_and_send_queue(row); found && sockets.contains(found->first))
                total += found->second;
    }
    return total;
}

}  // namespace mavlix::host
