#pragma once

#include "core/stream/stream_alert.h"

#include <string_view>

namespace mavlix::core {

/// Tells when the recast has reported a low frame rate for too long: once per start, and four times in all.
class DroppedFramesDetector {
public:
    std::optional<alert::DroppedFrames> feed(std::string_view line);

    void on_processes_started();

    /// The number of the last alert, counting from 0.
    std::optional<std::uint32_t> drop_cycles() const { return drop_cycles_; }

private:
    std::vector<std::string> low_lines_;
    bool stopped_ = false;
    std::optional<std::uint32_t> drop_cycles_;
};

}  // namespace mavlix::core
