#pragma once

#include "ui/model/app.h"
#include "ui/process/show_relay.h"

namespace mavlix::ui {

/// Runs the window on the calling thread until it ends. When it cannot be shown, the process exits with code 1.
/// What `relay` is passed is taken at once.
void run_ui(link::LinkShared& shared, ClosePolicy policy, ShowRelay& relay);

}  // namespace mavlix::ui
