#include "app/service/service.h"

namespace mavlix::app {

Task<> Service::start_up() {
    log_.info("App starting...");
    open_settings();
    co_return;
}

void Service::open_settings() {
    settings_ = store::SettingsStore::open(launch_.user_data_dir / "config.json", launch_.config.store_key, log_);
}

}  // namespace mavlix::app
