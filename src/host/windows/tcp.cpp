#include "host/tcp.h"

#include "host/windows/win32.h"

#include <iphlpapi.h>

#include <optional>
#include <vector>

namespace mavlix::host {
namespace {

Endpoint endpoint_of(DWORD address, DWORD port) {
    return {asio::ip::address_v4{::ntohl(address)}, ::ntohs(static_cast<u_short>(port))};
}

/// The process at the `from` end of an IPv4 connection.
std::optional<DWORD> process_connected(const Endpoint& from, const Endpoint& to) {
    std::vector<std::byte> bytes;
    DWORD status = ERROR_INSUFFICIENT_BUFFER;
    for (DWORD size = sizeof(MIB_TCPTABLE_OWNER_PID); status == ERROR_INSUFFICIENT_BUFFER;) {
        bytes.resize(size);
        status = ::GetExtendedTcpTable(bytes.data(), &size, FALSE, AF_INET, TCP_TABLE_OWNER_PID_CONNECTIONS, 0);
    }
    if (status != NO_ERROR) return std::nullopt;

    const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(bytes.data());
    for (const auto& row : std::span{&table->table[0], table->dwNumEntries})
        if (endpoint_of(row.dwLocalAddr, row.dwLocalPort) == from &&
            endpoint_of(row.dwRemoteAddr, row.dwRemotePort) == to)
            return row.dwOwningPid;
    return std::nullopt;
}

/// The security identifier of a process's user, as bytes.
std::optional<std::string> user_of(HANDLE process) {
    HANDLE opened{};
    if (!::OpenProcessToken(process, TOKEN_QUERY, &opened)) return std::nullopt;
    const Handle token{opened};

    struct {
        TOKEN_USER user;
        std::byte room_for_identifier[SECURITY_MAX_SID_SIZE];
    } answer{};
    DWORD size{};
    if (!::GetTokenInformation(token.get(), TokenUser, &answer, sizeof answer, &size)) return std::nullopt;
    return std::string{static_cast<const char*>(answer.user.User.Sid), ::GetLengthSid(answer.user.User.Sid)};
}

}  // namespace

void detail::keep_from_children(NativeSocket socket) {
    ::SetHandleInformation(reinterpret_cast<HANDLE>(static_cast<SOCKET>(socket)), HANDLE_FLAG_INHERIT, 0);
}

// A plain bind already refuses a second listener. SO_REUSEADDR would let one in, and with SO_EXCLUSIVEADDRUSE the last
// run's closed connections could block the port for minutes, far longer than a relaunched copy waits.
void detail::claim_port_exclusively(NativeSocket /*socket*/) {}

bool peer_is_process(const Endpoint& ours, const Endpoint& theirs, ProcessId process) {
    return process_connected(theirs, ours) == process;
}

bool peer_is_same_user(const Endpoint& ours, const Endpoint& theirs) {
    const auto peer_id = process_connected(theirs, ours);
    if (!peer_id) return false;
    const Handle peer{::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, *peer_id)};
    const auto their_user = peer ? user_of(peer.get()) : std::nullopt;
    return their_user && their_user == user_of(::GetCurrentProcess());
}

}  // namespace mavlix::host
