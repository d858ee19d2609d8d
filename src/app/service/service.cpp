#include "app/service/service.h"

namespace mavlix::app {

Service::Service(const Launch& launch, Receiver<std::string_view> stop_signals)
    : launch_{launch}, log_{launch.log}, stop_signals_{std::move(stop_signals)} {}

Task<int> Service::run() {
    co_await start_up();
    co_return co_await shut_down(co_await wait_for_stop());
}

}  // namespace mavlix::app
