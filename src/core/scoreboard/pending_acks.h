#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mavlix::core::scoreboard {

/// The registrations that wait for their answer. Those that were sent together form a batch, which is judged as a
/// whole once none of its members waits any more, whatever has become of their sessions.
class PendingAcks {
public:
    struct PendingAck {
        std::string session_id;
        std::uint16_t port;
        bool in_batch;
    };

    /// Members of an earlier batch go on waiting, each on its own.
    void open_batch() {
        for (auto& [id, ack] : waiting_) ack.in_batch = false;
        batch_errors_.clear();
    }

    void add(std::uint64_t id, PendingAck ack) { waiting_.emplace(id, std::move(ack)); }

    /// None for an answer that comes twice or too late.
    std::optional<PendingAck> settle(std::uint64_t id) {
        auto node = waiting_.extract(id);
        if (!node) return std::nullopt;
        return std::move(node.mapped());
    }

    std::map<std::uint64_t, PendingAck> take_all() { return std::exchange(waiting_, {}); }

    bool batch_waits() const {
        return std::ranges::any_of(waiting_, [](const auto& entry) { return entry.second.in_batch; });
    }

    void add_batch_error(std::string error) { batch_errors_.push_back(std::move(error)); }
    std::vector<std::string> take_batch_errors() { return std::exchange(batch_errors_, {}); }

private:
    std::map<std::uint64_t, PendingAck> waiting_;
    std::vector<std::string> batch_errors_;
};

}  // namespace mavlix::core::scoreboard
