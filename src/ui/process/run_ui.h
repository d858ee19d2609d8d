#pragma once

#include "ui/model/app.h"
#include "ui/process/ui_pulse.h"

namespace mavlix::ui {

/// Runs the window on the calling thread until it ends. When it cannot be shown, the process exits with code 1.
/// `pulse` is told of each tick.
void run_ui(link::LinkShared& shared, ClosePolicy policy, UiPulse& pulse);

}  // namespace mavlix::ui
