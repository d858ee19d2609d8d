#pragma once

#include "app/machine/machine_info.h"
#include "base/guarded.h"

namespace mavlix::app {

/// The machine's record, once it is probed, and the window's report, which may come before or after.
class MachineSlot {
public:
    void set(MachineInfo machine) { machine_.replace(std::move(machine)); }

    void note_ui_renderer(const Logger& log, std::string_view backend, std::string_view adapter);

    /// With the window's latest report in it.
    std::optional<MachineInfo> get() const;

private:
    Guarded<std::optional<MachineInfo>> machine_;
    Guarded<std::optional<RendererInfo>> window_;
};

}  // namespace mavlix::app
