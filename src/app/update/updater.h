#pragma once

#include "app/service/launch.h"
#include "app/update/update_feed.h"
#include "app/update/update_outcome.h"
#include "base/task.h"
#include "core/update/minisign.h"
#include "core/update/release.h"

#include <optional>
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
/// version last ran and which installs did not come up. Whatever fails, the station goes on with the version that it
/// has. A download that takes more than a few seconds goes on while the courts record, for as long as this object
/// lasts, and is installed at the next start.
class Updater {
public:
    Updater(const Launch& launch, store::SettingsStore& settings, Notifier& notifier, link::UiState& ui)
        : launch_{launch}, log_{launch.log}, settings_{settings}, notifier_{notifier}, ui_{ui} {}

    Task<UpdateStep> run();

private:
    /// What the last install left to this start; reports one that did not come up.
    bool take_pending_update();
    bool updates_enabled() const;
    Task<UpdateStep> check_and_install(bool follows_install);
    Task<UpdateStep> download_and_install(const core::Release& release, const core::MinisignSignature& signature);
    Task<Result<>> install(const core::Release& release, const Package& package);
    core::InstallHistory install_history(bool follows_install) const;
    Result<> record_install(const std::string& version);
    void report_version_change();
    void save_app_version();

    const Launch& launch_;
    const Logger& log_;
    store::SettingsStore& settings_;
    Notifier& notifier_;
    link::UiState& ui_;
    ScopedTask download_;
};

}  // namespace mavlix::app
