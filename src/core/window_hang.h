#pragma once

#include "base/clock.h"

#include <cstddef>
#include <optional>

namespace mavlix::core {

/// Decides, from looks at what a linked window has left unread since it was asked to show itself, whether it hangs.
/// A window that runs reads its link within milliseconds, even on a busy machine; one that was stopped never does.
class WindowHang {
public:
    enum class Verdict { Reads, Hangs, LookAgain };

    /// The first look waits for the request to have been sent.
    static constexpr auto first_look_after = 1s;
    static constexpr auto look_period = 500ms;

    explicit WindowHang(Instant asked) : asked_{asked} {}

    /// `unread`: none where the system does not say, which counts as read.
    Verdict on_look(std::optional<std::size_t> unread, Instant now) const {
        if (unread.value_or(0) == 0) return Verdict::Reads;
        return now - asked_ >= first_look_after + unread_limit ? Verdict::Hangs : Verdict::LookAgain;
    }

private:
    static constexpr auto unread_limit = 4s;

    Instant asked_;
};

}  // namespace mavlix::core
