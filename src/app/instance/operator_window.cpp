#include "app/instance/operator_window.h"

#include "app/service/shutdown_steps.h"
#include "base/panic.h"
#include "link/session.h"

namespace mavlix::app {

void OperatorWindow::spawn_ui_child() {
    const auto& executable = host::executable_path();
    if (!executable) return;
    auto child = host::LaunchedProgram::launch(*executable, command_line_.ui_args());
    if (!child) return;

    process_id_ = child->id();
    starts_.lock()->on_started(monotonic_now());
    auto reaper = try_start_thread("ui-reaper", [this, child = std::move(*child)] {
        std::ignore = child.wait();
        auto ended = child.id();
        process_id_.compare_exchange_strong(ended, 0);  // unless a later window has taken its place
    });
    // The window runs on unwatched; its id stays, so no second one is started beside it.
    if (!reaper) return log_.warn("[Window] cannot watch window process {}: {}", process_id_.load(), reaper.error());
    reaper->detach();
}

void OperatorWindow::show() {
    if (starts_.lock()->should_start(links_ > 0, process_id_ != 0, monotonic_now()))
        spawn_ui_child();
    else
        link_.ui_state.request_show();
}

bool OperatorWindow::adopt(host::TcpSocket socket) {
    if (++links_ > most_links) {
        --links_;
        return false;
    }
    const auto strand = socket.get_executor();
    spawn(strand, "ui-link", serve(std::move(socket)));
    return true;
}

Task<> OperatorWindow::serve(host::TcpSocket socket) {
    // However the session ends, a panic or cancellation included, or no window would ever be started again.
    const std::unique_ptr<std::atomic<int>, decltype([](std::atomic<int>* links) { --*links; })> linked{&links_};
    co_await link::serve_session(std::move(socket), link_);
}

Task<> OperatorWindow::dismiss() {
    link_.ui_state.mark_service_stopped();
    co_await sleep_for(shutdown_limits.window);
}

std::optional<host::ProcessId> OperatorWindow::process_id() const {
    const auto id = process_id_.load();
    return id == 0 ? std::nullopt : std::optional{id};
}

}  // namespace mavlix::app
