/*
 * Frames one run of the service, from the taken instance lock to the exit code. run gives the
 * lock's listener to a task and opens the window; serve then goes through preparation, update,
 * start-up, event loop and shutdown. An installed update cuts this short before start_up, so
 * hand_over stops the agent itself and the shutdown steps are not run.
 */
#include "app/service/service.h"

#include "app/instance/endpoint.h"
#include "app/update/takeover.h"

namespace mavlix::app {

Service::Service(const Launch& launch, Receiver<std::string_view> stop_signals)
    : launch_{launch}, log_{launch.log}, stop_signals_{std::move(stop_signals)} {}

std::optional<backend::ApiClient> Service::make_backend_client(const Launch& launch) {
    if (launch.config.api_key.empty() || launch.backend_url().empty()) return std::nullopt;
    return backend::ApiClient{launch.backend_url(), launch.config.api_key};
}

Task<int> Service::run(host::TcpListener instance_lock) {
    auto* const window = launch_.headless ? nullptr : &window_;
    // Asked before the spawn, since the arguments of one call have no fixed order and the listener
    // might already be moved from.
    const auto lock_strand = instance_lock.get_executor();
    instance_ = spawn(lock_strand, "instance", instance_listener_task(std::move(instance_lock), log_, window));
    if (window) window->spawn_ui_child();

    const int exit_code = co_await serve();

    // Reached on the update path too. A headless run has made no tray and has a null window.
    if (tray_) co_await tray_->remove();
    if (window) co_await window->dismiss();
    co_return exit_code;
}

Task<int> Service::serve() {
    co_await prepare();
    if (auto version = co_await install_update()) co_return co_await hand_over(std::move(*version));
    co_await start_up();
    co_return co_await shut_down(co_await wait_for_stop());
}

Task<int> Service::hand_over(std::string version) {
    co_await notifier_.stop_agent();
    co_return co_await hand_over_to_update({.log = log_,
                                            .command_line = launch_.command_line,
                                            .settings = *settings_,
                                            .log_dir = launch_.log_dir,
                                            .release_lock = [this] { return release_instance_lock(); }},
                                           std::move(version));
}

Task<> Service::release_instance_lock() {
    // Closing the listener lets the new copy have the lock.
    instance_.cancel();
    // The task owns the listener, so the lock counts as released only once the task has ended.
    std::ignore = co_await instance_.join();
}

}  // namespace mavlix::app
