#pragma once

#include "core/stream/command_list.h"

namespace mavlix::core {

/// Remembers for half a minute that a stream was reported dropped, so that one fault makes one report.
class DropGuard {
public:
    bool is_set() const { return set_; }

    /// Counts the half minute from now.
    void set(CommandList& out) {
        set_ = true;
        out.start_timer(TimerKind::DropGuardReset, 30s);
    }

    void on_timer(CommandList& out) {
        set_ = false;
        out.info("streamDroppedEmitted reset after 0.5 minutes");
    }

    void clear(CommandList& out) {
        set_ = false;
        out.cancel_timer(TimerKind::DropGuardReset);
    }

private:
    bool set_ = false;
};

}  // namespace mavlix::core
