#include "app/maintenance/beacon.h"
#include "app/maintenance/scheduled_restart.h"
#include "app/service/service.h"
#include "host/environment.h"

namespace mavlix::app {

Task<> Service::start_up() {
    log_.info("App starting...");
    open_settings();
    co_await notifier_.configure(*settings_);
    co_await open_job_store();
    start_uploads();
    co_await start_maintenance();
}

void Service::open_settings() {
    settings_ = store::SettingsStore::open(launch_.user_data_dir / "config.json", launch_.config.store_key, log_);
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
