#pragma once

#include "ui/model/app.h"

namespace mavlix::ui {

/// Runs the window on the calling thread until it ends. When it cannot be shown, the process exits with code 1.
void run_ui(link::LinkShared& shared, ClosePolicy policy);

}  // namespace mavlix::ui
