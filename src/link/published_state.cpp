#include "link/published_state.h"

namespace mavlix::link {

PublishedState::Edition PublishedState::latest() {
    const std::scoped_lock lock{mutex_};
    auto changed = ui_state_.changed_since(changes_);
    if (!changed) return edition_;
    changes_ = changed->count;
    auto body = std::move(changed->state);
    // A setter that stores what was there already changes nothing that a window would see.
    if (edition_.body && *edition_.body == body) return edition_;
    edition_.body = std::make_shared<const std::string>(std::move(body));
    ++edition_.number;
    return edition_;
}

}  // namespace mavlix::link
