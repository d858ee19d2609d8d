#pragma once

#include "link/ui_state.h"

#include <memory>
#include <mutex>

namespace mavlix::link {

/// The state as the links send it: encoded, compared and written once for all of them, and only after a change, so
/// that neither the number of links nor the size of the state costs anything while nothing changes.
class PublishedState {
public:
    /// One state, as it differs from the one before it.
    struct Edition {
        std::uint64_t number = 0;                 ///< Counts the editions, from 1.
        std::shared_ptr<const std::string> body;  ///< As a frame carries it: the state is kept only so.
    };

    explicit PublishedState(const UiState& ui_state) : ui_state_{ui_state} {}

    /// The latest edition, made now if the state has changed since the last.
    Edition latest();

private:
    const UiState& ui_state_;
    std::mutex mutex_;
    std::uint64_t changes_ = 0;  ///< Those that the latest edition has seen.
    Edition edition_;
};

}  // namespace mavlix::link
