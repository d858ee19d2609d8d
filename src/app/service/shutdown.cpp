#include "app/service/relaunch.h"
#include "app/service/service.h"

namespace mavlix::app {

Task<int> Service::shut_down(Stop stop) {
    log_.info("Shutting down ({}): stopping streams", stop.cause);

    co_await uploads_->wait_until_stored();
    co_return co_await leave(std::move(stop.restart));
}

Task<int> Service::leave(std::optional<core::RestartReason> restart) {
    co_await notifier_.stop_agent();
    if (restart) co_return relaunch(log_, launch_.command_line, *restart);
    log_.info("Stopped");
    co_return 0;
}

}  // namespace mavlix::app
