#pragma once

#include <QApplication>

#include <functional>
#include <memory>
#include <string_view>

namespace mavlix::ui {

/// Starts Qt on the calling thread, with the theme and the icon.
///
/// When Qt cannot open the display, or loses it, it ends the process. `on_failure` is called just before, with the
/// reason, and is the only chance to do otherwise: by not returning.
std::unique_ptr<QApplication> start_toolkit(std::function<void(std::string_view reason)> on_failure);

}  // namespace mavlix::ui
