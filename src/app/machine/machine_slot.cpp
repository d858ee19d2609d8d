/*
 * Keeps the machine's record and the window's report under separate locks, so that either can be
 * set first, and joins them on reading.
 */
#include "app/machine/machine_slot.h"

#include "base/text.h"

namespace mavlix::app {

void MachineSlot::note_ui_renderer(const Logger& log, std::string_view backend, std::string_view adapter) {
    auto window = renderer_info(backend, adapter);
    log.info("[Window] drawing with {} on {}{}", escape_controls(window.backend), escape_controls(window.adapter),
             window.software ? " (software)" : "");
    window_.replace(std::move(window));
}

std::optional<MachineInfo> MachineSlot::get() const {
    auto machine = machine_.copy();
    // Changes the copy, not the stored record. A window report without a machine record yields
    // nothing.
    if (machine) machine->window = window_.copy();
    return machine;
}

}  // namespace mavlix::app
