#pragma once

#include "ui/screens/screen.h"

// Dialogs that are windows of their own. Both return at once and answer with a message, so the ticks go on.
namespace mavlix::ui {

void pick_image(QWidget& window, const PickImage& pick, const Outbox& send);

void prompt_move_to_applications(QWidget& window, const PromptMoveToApplications& prompt, const Outbox& send);

}  // namespace mavlix::ui
