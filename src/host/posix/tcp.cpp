#include "host/tcp.h"

#include "base/text.h"
#include "host/files.h"
#include "host/posix/descriptor.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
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
/// Reads the kernel's whole tables, so it takes time in proportion to the machine's connections: the last resort.
std::optional<uid_t> owner_in_tables(const Endpoint& ours, const Endpoint& theirs) {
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

/// What the kernel's socket diagnostics say of the socket with these two ends.
struct Lookup {
    enum class Outcome { Found, Missing, Unavailable } outcome;
    std::optional<uid_t> owner;  ///< when found and still held by a process
    std::uint64_t inode = 0;
};

// The kernel answers while the request is sent; this only guards against one that never does.
constexpr timeval diagnostics_limit{.tv_sec = 0, .tv_usec = 200'000};

template <std::size_t Size>
void copy_address(const std::array<unsigned char, Size>& bytes, __be32 (&into)[4]) {
    std::memcpy(into, bytes.data(), Size);
}

/// One look-up by both ends, which the kernel answers from its hash of connections: no walk over all of them.
Lookup look_up_socket(const Endpoint& from, const Endpoint& to) {
    const Descriptor query{::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG)};
    if (!query.is_open()) return {Lookup::Outcome::Unavailable, {}};
    ::setsockopt(query.number(), SOL_SOCKET, SO_RCVTIMEO, &diagnostics_limit, sizeof diagnostics_limit);

    struct {
        nlmsghdr header;
        inet_diag_req_v2 body;
    } request{};
    request.header = {.nlmsg_len = sizeof request, .nlmsg_type = SOCK_DIAG_BY_FAMILY, .nlmsg_flags = NLM_F_REQUEST};
    request.body.sdiag_protocol = IPPROTO_TCP;
    request.body.idiag_states = ~0U;
    request.body.id.idiag_sport = htons(from.port());
    request.body.id.idiag_dport = htons(to.port());
    request.body.id.idiag_cookie[0] = request.body.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    if (from.address().is_v4()) {
        request.body.sdiag_family = AF_INET;
        copy_address(from.address().to_v4().to_bytes(), request.body.id.idiag_src);
        copy_address(to.address().to_v4().to_bytes(), request.body.id.idiag_dst);
    } else {
        request.body.sdiag_family = AF_INET6;
        copy_address(from.address().to_v6().to_bytes(), request.body.id.idiag_src);
        copy_address(to.address().to_v6().to_bytes(), request.body.id.idiag_dst);
    }
    if (::send(query.number(), &request, sizeof request, 0) != sizeof request)
        return {Lookup::Outcome::Unavailable, {}};

    alignas(nlmsghdr) std::array<char, 4096> answer{};
    const auto received = ::recv(query.number(), answer.data(), answer.size(), 0);
    const auto* header = reinterpret_cast<const nlmsghdr*>(answer.data());
    if (received < 0 || !NLMSG_OK(header, static_cast<std::uint32_t>(received)))
        return {Lookup::Outcome::Unavailable, {}};
    if (header->nlmsg_type == NLMSG_ERROR) {
        const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(header));
        return {error->error == -ENOENT ? Lookup::Outcome::Missing : Lookup::Outcome::Unavailable, {}};
    }
    if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY || header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
        return {Lookup::Outcome::Unavailable, {}};
    const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
    // A socket that its process has closed has no inode, and may be listed as root's.
    if (found->idiag_inode == 0) return {Lookup::Outcome::Found, {}};
    return {Lookup::Outcome::Found, found->idiag_uid, found->idiag_inode};
}

/// IPv4 in IPv6 form is asked for as IPv4, where the kernel keeps such connections.
Endpoint plain(const Endpoint& endpoint) {
    const auto address = endpoint.address();
    if (!address.is_v6() || !address.to_v6().is_v4_mapped()) return endpoint;
    return {asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()), endpoint.port()};
}

std::optional<uid_t> owner_of_peer(const Endpoint& ours, const Endpoint& theirs) {
    const auto our_end = plain(ours), their_end = plain(theirs);
    if (our_end.address().is_v4() != their_end.address().is_v4()) return std::nullopt;
    const auto peer = look_up_socket(their_end, our_end);
    if (peer.outcome == Lookup::Outcome::Found) return peer.owner;
    // Without diagnostics, as in a kernel built without them, even our own end is missing.
    if (peer.outcome == Lookup::Outcome::Missing &&
        look_up_socket(our_end, their_end).outcome == Lookup::Outcome::Found)
        return std::nullopt;
    return owner_in_tables(ours, theirs);
}

}  // namespace

void detail::keep_from_children(NativeSocket socket) { ::fcntl(socket, F_SETFD, FD_CLOEXEC); }

void detail::claim_port_exclusively(NativeSocket socket) {
    // A second listener is still refused. Without this, the last run's closed connections block the port for a minute.
    const int on = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

bool peer_is_same_user(const Endpoint& ours, const Endpoint& theirs) {
    return owner_of_peer(ours, theirs) == ::geteuid();
}

bool peer_is_process(const Endpoint& ours, const Endpoint& theirs, ProcessId process) {
    const auto peer = look_up_socket(plain(theirs), plain(ours));
    if (peer.outcome != Lookup::Outcome::Found || peer.inode == 0) return false;
    // Only that process's descriptors are read, so the look-up costs the same however busy the machine is.
    const auto wanted = fmt::format("socket:[{}]", peer.inode);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator{fmt::format("/proc/{}/fd", process), error}) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable) == wanted) return true;
    }
    return false;
}

}  // namespace mavlix::host
