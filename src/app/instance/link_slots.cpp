/*
 * Keeps the open links sorted by arrival and decides who gets in when the list is full. A link is
 * entered by take before its session exists, gets its task through started, and leaves through
 * release or by giving way.
 */
#include "app/instance/link_slots.h"

#include <algorithm>

namespace mavlix::app {

std::optional<LinkSlots::Taken> LinkSlots::take(std::uint64_t came, bool window,
                                                std::shared_ptr<const link::LinkActivity> activity) {
    TaskHandle gave_way;
    if (open_.size() >= most) {
        const auto stray = window ? giving_way(open_) : std::nullopt;
        if (!stray) return std::nullopt;
        gave_way = std::move(open_[*stray].task);
        open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(*stray));
    }
    // Links can get here out of order: with ids 3 and 7 open, 5 goes between them.
    const auto later = std::ranges::upper_bound(open_, came, {}, &Open::id);
    open_.insert(later, {came, window, std::move(activity), {}});
    return Taken{came, std::move(gave_way)};
}

bool LinkSlots::started(std::uint64_t id, TaskHandle task) {
    const auto slot = std::ranges::find(open_, id, &Open::id);
    if (slot == open_.end()) return false;
    slot->task = std::move(task);
    return true;
}

// Does nothing when the link has already given way and its slot is gone.
void LinkSlots::release(std::uint64_t id) {
    std::erase_if(open_, [id](const Open& slot) { return slot.id == id; });
}

std::optional<std::size_t> LinkSlots::giving_way(std::span<const Open> open) {
    std::optional<std::size_t> oldest;
    for (std::size_t index = 0; index < open.size(); ++index) {
        if (open[index].window) continue;
        if (!open[index].activity->in_frame) return index;
        if (!oldest) oldest = index;
    }
    return oldest;
}

}  // namespace mavlix::app
