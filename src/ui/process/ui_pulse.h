#pragma once

#include "base/clock.h"

#include <atomic>

namespace mavlix::ui {

/// Tells the link's thread whether the window's own thread still runs. The service tells a hung window by what it
/// leaves unread on its link, so the link must stop reading when the window's thread stops, not only when the whole
/// process does.
class UiPulse {
public:
    // Three ticks of a window that shows no previews: a thread that misses them all has hung.
    static constexpr auto silence_limit = 3s;

    explicit UiPulse(Instant now) : last_beat_{now} {}

    /// On each tick of the window's thread.
    void beat(Instant now) { last_beat_ = now; }

    bool alive(Instant now) const { return now - last_beat_.load() < silence_limit; }

private:
    std::atomic<Instant> last_beat_;
};

}  // namespace mavlix::ui
