#include "app/maintenance/beacon.h"
#include "app/maintenance/scheduled_restart.h"
#include "app/service/service.h"
#include "app/update/updater.h"
#include "host/environment.h"

namespace mavlix::app {

Task<> Service::prepare() {
    log_.info("App starting...");
    open_settings();
    co_await notifier_.configure(*settings_);
}

Task<> Service::start_up() {
    co_await open_job_store();
    start_uploads();
    co_await start_maintenance();
}

void Service::open_settings() {
    settings_ = store::SettingsStore::open(launch_.user_data_dir / "config.json", launch_.config.store_key, log_);
}

Task<bool> Service::install_update() {
    // A download can take an hour; a stop must not wait for it.
    Updater updater{launch_, *settings_, notifier_, link_.ui_state};
    std::optional<bool> installed;
    co_await race(store_into(installed, updater.run()), stop_signals_.ready());
    co_return installed.value_or(false);
}

Task<> Service::open_job_store() {
    uploads_.emplace(make_strand(co_await this_strand), launch_.user_data_dir, log_);
    co_await uploads_->open();
}

void Service::start_uploads() {
    if (launch_.config.api_key.empty() || launch_.backend_url().empty()) {
        log_.warn("[VideoWorker] no API key in this build: clips are queued but not uploaded");
    } else {
        log_.info("[VideoWorker] uploading to {}", launch_.backend_url());
        uploads_->start_worker({launch_.backend_url(), launch_.config.api_key});
    }
    uploads_->start_retention(launch_.user_data_dir / "streams" / "output");
}

Task<> Service::start_maintenance() {
    const auto strand = co_await this_strand;
    if (!host::env_is_set("MAVLIX_NO_BEACON")) spawn(make_strand(strand), "beacon", beacon_task(log_));
    scheduled_restart::schedule(strand, restart_context_);
}

}  // namespace mavlix::app
