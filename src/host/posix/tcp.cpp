#include "host/tcp.h"

#include "base/text.h"
#include "host/files.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>

namespace mavlix::host {
namespace {

/// An address as the kernel's table of sockets prints it.
std::string table_form(const Endpoint& endpoint) {
    return fmt::format("{:08X}:{:04X}", htonl(endpoint.address().to_v4().to_uint()), endpoint.port());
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
    if (our_error || their_error || !ours.address().is_v4()) return false;

    const auto table = read_file("/proc/net/tcp").value_or("");
    const auto their_row = fmt::format(" {} {} ", table_form(theirs), table_form(ours));
    for (const auto line : split_lines(table)) {
        if (!line.contains(their_row)) continue;
        std::istringstream columns{std::string{line}};
        std::string slot, local, remote, state, queues, timer, retransmits, probes;
        uid_t owner{};
        std::uint64_t inode{};
        columns >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> owner >> probes >> inode;
        // A socket that its process has closed has no inode, and may be listed as root's.
        if (columns && inode != 0) return owner == ::geteuid();
    }
    return false;
}

}  // namespace mavlix::host
