#pragma once

#include "base/task.h"
#include "link/wire/frames.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace mavlix::app {

/// The links of our own user that are open, of which only so many may be. The service's own window always gets one,
/// since the operator has no other way in: any other link gives way to it, the oldest idle one first.
class LinkSlots {
public:
    /// Each may hold a frame of 16 MiB on its way in, so more would let a stray program take the memory of the
    /// courts' recording.
    static constexpr std::size_t most = 32;

    /// A link that is open. `id` is its place in the order in which links came; `task` is that of its session, once
    /// started.
    struct Open {
        std::uint64_t id;
        bool window;
        std::shared_ptr<const link::LinkActivity> activity;
        TaskHandle task;
    };

    struct Taken {
        std::uint64_t id;
        TaskHandle gave_way;  ///< The session of the link that gave way, for its owner to cancel.
    };

    /// The slot of a new link, or none when all are taken and none gives way. `came` numbers the links in the order
    /// in which they were accepted, since their checks end in any order and the oldest is the one that came first.
    std::optional<Taken> take(std::uint64_t came, bool window, std::shared_ptr<const link::LinkActivity> activity);

    /// Gives a slot that was taken its session. False when its link has given way meanwhile.
    bool started(std::uint64_t id, TaskHandle task);

    void release(std::uint64_t id);

    /// Of `open`, the one to give way to the window: the oldest that is not in the middle of a frame, or else the
    /// oldest; never a window.
    static std::optional<std::size_t> giving_way(std::span<const Open> open);

private:
    std::vector<Open> open_;  ///< Oldest first.
};

}  // namespace mavlix::app
