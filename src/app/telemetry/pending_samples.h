#pragma once

#include "base/guarded.h"
#include "core/telemetry/sample.h"

#include <filesystem>
#include <mutex>

namespace mavlix::app {

/// The samples that the backend does not have yet: the newest six hours of them. Usable from any thread.
/// They cross a restart in "telemetry-pending.json", which a crash leaves as it was or as it is meant to be; those that
/// cannot be written or read back are done without.
class PendingSamples {
public:
    explicit PendingSamples(const std::filesystem::path& user_data_dir);

    void add(core::Sample sample);
    core::Samples copy() const { return samples_.copy(); }

    void save() const;
    void forget_uploaded(const core::Samples& uploaded);

private:
    static constexpr std::size_t capacity = 360;

    const std::filesystem::path path_;
    Guarded<core::Samples> samples_;
    mutable std::mutex saving_;
};

}  // namespace mavlix::app
