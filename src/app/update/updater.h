#pragma once

#include "app/service/launch.h"
#include "base/task.h"
#include "core/update/release.h"

#include <string>

namespace mavlix::link {
class UiState;
}
namespace mavlix::store {
class SettingsStore;
}

namespace mavlix::app {

class Notifier;

/// The update step of the start-up: installs a newer signed release if there is one, and keeps the record of which
/// version last ran. Whatever fails, the station goes on with the version that it has.
class Updater {
public:
    Updater(const Launch& launch, store::SettingsStore& settings, Notifier& notifier, link::UiState& ui)
        : launch_{launch}, log_{launch.log}, settings_{settings}, notifier_{notifier}, ui_{ui} {}

    /// True when a new version is in place, and should take over.
    Task<bool> run();

private:
    bool updates_enabled() const;
    Task<Result<bool>> check_and_install();
    Task<Result<>> download_and_install(const core::Release& release);
    void report_version_change();
    void save_app_version();

    const Launch& launch_;
    const Logger& log_;
    store::SettingsStore& settings_;
    Notifier& notifier_;
    link::UiState& ui_;
};

}  // namespace mavlix::app
