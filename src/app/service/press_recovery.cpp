// A press that was answered outlives a crash in "jobs.db". At the next start, before any stream can write over it,
// the buffer that holds its footage is moved aside; once the streams have told the runtime their courts, the press
// is exported from the file merged for it before the stop, or else cut from that buffer, as if it had just come.
#include "app/service/service.h"
#include "runtime/stream_dir.h"

#include <algorithm>

namespace mavlix::app {

Task<std::vector<core::StoredPress>> Service::spare_stored_presses() {
    auto presses = co_await uploads_->stored_presses();
    // Also when none waits: that removes the buffers spared at an earlier start.
    co_await blocking([&] { runtime::spare_buffers(launch_.hls_dir(), presses, wall_now()); });
    if (!presses.empty()) log_.info("[Jobs] {} press(es) from before this start wait for their clips", presses.size());
    co_return presses;
}

Task<> Service::recover_presses(std::vector<core::StoredPress> presses) {
    for (auto& press : presses) {
        log_.info("[Jobs] cutting the press of button {} at {} from before this start", press.button, press.time);
        core::FootageSource footage = core::footage::Spared{};
        if (press.cut) footage = core::footage::MergedBefore{*press.cut};
        core::ClipRequest request{.time = press.time, .press = press.press, .stored = press.id, .footage = footage};
        co_await runtime_->handle().send(runtime::ClipForButton{std::move(press.button), std::move(request)});
    }
}

}  // namespace mavlix::app
