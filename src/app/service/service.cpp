#include "app/service/service.h"

#include "app/instance/endpoint.h"

namespace mavlix::app {

Service::Service(const Launch& launch, Receiver<std::string_view> stop_signals)
    : launch_{launch}, log_{launch.log}, stop_signals_{std::move(stop_signals)} {}

std::optional<backend::ApiClient> Service::make_backend_client(const Launch& launch) {
    if (launch.config.api_key.empty() || launch.backend_url().empty()) return std::nullopt;
    return backend::ApiClient{launch.backend_url(), launch.config.api_key};
}

Task<int> Service::run(host::TcpListener instance_lock) {
    auto* const window = launch_.headless ? nullptr : &window_;
    const auto lock_strand = instance_lock.get_executor();
    spawn(lock_strand, "instance", instance_listener_task(std::move(instance_lock), log_, window));
    if (window) window->spawn_ui_child();

    const int exit_code = co_await serve();

    if (tray_) co_await tray_->remove();
    if (window) co_await window->dismiss();
    co_return exit_code;
}

Task<int> Service::serve() {
    co_await prepare();
    if (co_await install_update()) co_return co_await leave(core::restart::Update{});
    co_await start_up();
    co_return co_await shut_down(co_await wait_for_stop());
}

}  // namespace mavlix::app
