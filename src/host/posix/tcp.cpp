#include "host/tcp.h"

#include "base/text.h"
#include "host/files.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <sstream>

namespace mavlix::host {
namespace {

/// An address as the kernel's tables of sockets print it: each 32-bit word in the machine's byte order.
std::string table_form(const asio::ip::address& address, std::uint16_t port) {
    std::string words;
    const auto append = [&words](const auto& bytes) {
        for (std::size_t at = 0; at < bytes.size(); at += sizeof(std::uint32_t)) {
            std::uint32_t word{};
            std::memcpy(&word, bytes.data() + at, sizeof word);
            words += fmt::format("{:08X}", word);
        }
    };
    if (address.is_v4())
        append(address.to_v4().to_bytes());
    else
        append(address.to_v6().to_bytes());
    return fmt::format("{}:{:04X}", words, port);
}

/// The owner of the socket that the table lists with these two ends, when a process holds it.
std::optional<uid_t> owner_in_table(const char* table, const std::string& their_row) {
    for (const auto line : split_lines(read_file(table).value_or(""))) {
        if (!line.contains(their_row)) continue;
        std::istringstream columns{std::string{line}};
        std::string slot, local, remote, state, queues, timer, retransmits, probes;
        uid_t owner{};
        std::uint64_t inode{};
        columns >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> owner >> probes >> inode;
        // A socket that its process has closed has no inode, and may be listed as root's.
        if (columns && inode != 0) return owner;
    }
    return std::nullopt;
}

/// The other end's socket may be of either family when ours, on a listener of both, takes IPv4 in IPv6 form.
std::optional<uid_t> owner_of_peer(const Endpoint& ours, const Endpoint& theirs) {
    const auto row = [&](const asio::ip::address& our_address, const asio::ip::address& their_address) {
        return fmt::format(" {} {} ", table_form(their_address, theirs.port()), table_form(our_address, ours.port()));
    };
    if (ours.address().is_v4()) return owner_in_table("/proc/net/tcp", row(ours.address(), theirs.address()));
    if (const auto found = owner_in_table("/proc/net/tcp6", row(ours.address(), theirs.address()))) return found;
    const auto our_v6 = ours.address().to_v6(), their_v6 = theirs.address().to_v6();
    if (!our_v6.is_v4_mapped() || !their_v6.is_v4_mapped()) return std::nullopt;
    using asio::ip::v4_mapped;
    return owner_in_table("/proc/net/tcp", row(asio::ip::make_address_v4(v4_mapped, our_v6),
                                               asio::ip::make_address_v4(v4_mapped, their_v6)));
}

}  // namespace

void detail::keep_from_children(NativeSocket socket) { ::fcntl(socket, F_SETFD, FD_CLOEXEC); }

void detail::claim_port_exclusively(NativeSocket socket) {
    // A second listener is still refused. Without this, the last run's closed connections block the port for a minute.
    const int on = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

bool peer_is_same_user(const TcpSocket& socket) {
    boost::system::error_code our_error, their_error;
    const auto ours = socket.local_endpoint(our_error);
    const auto theirs = socket.remote_endpoint(their_error);
    if (our_error || their_error) return false;
    return owner_of_peer(ours, theirs) == ::geteuid();
}

}  // namespace mavlix::host
