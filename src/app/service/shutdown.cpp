#include "app/service/relaunch.h"
#include "app/service/service.h"

namespace mavlix::app {

Task<int> Service::shut_down(Stop stop) {
    log_.info("Shutting down ({}): stopping streams", stop.cause);

    co_await uploads_->wait_until_stored();
    co_await notifier_.stop_agent();

    if (stop.restart) co_return relaunch(log_, launch_.command_line, *stop.restart);
    log_.info("Stopped");
    co_return 0;
}

}  // namespace mavlix::app
