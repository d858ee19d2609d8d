#include "app/instance/operator_window.h"

#include "app/service/shutdown_steps.h"
#include "base/panic.h"
#include "link/session.h"

namespace mavlix::app {
namespace {

/// Forgets the window's link when its session ends, however it ends, unless a later window's has taken its place.
struct Forget {
    Guarded<std::shared_ptr<link::LinkActivity>>& window_link;
    std::shared_ptr<link::LinkActivity> ours;
    ~Forget() {
        if (const auto known = window_link.lock(); ours && *known == ours) known->reset();
    }
};

struct Release {
    Guarded<LinkSlots>& slots;
    std::uint64_t slot;
    ~Release() { slots.lock()->release(slot); }
};

}  // namespace

void OperatorWindow::spawn_ui_child() {
    const auto& executable = host::executable_path();
    if (!executable) return;
    if (const auto earlier = child_.copy(); earlier && process_id_ == earlier->id()) {
        log_.warn("[Window] Ending window process {}, which did not link or answer in time", earlier->id());
        earlier->kill();
    }
    auto child = host::LaunchedProgram::launch(*executable, command_line_.ui_args());
    if (!child) return;

    process_id_ = child->id();
    *child_.lock() = *child;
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

void OperatorWindow::show(const Executor& strand) {
    // An answer that comes after this look answers this request.
    const auto window = window_link_.copy();
    const auto answered = window ? window->shown.load() : 0;
    link_.ui_state.request_show();
    // The link of a window that has just ended may not have noticed yet.
    if (window && process_id_ != 0) {
        if (!hang_check_->running())
            hang_check_ = spawn(strand, "window hang check", replace_if_hung(window, answered));
    } else if (starts_.lock()->should_start(false, process_id_ != 0, monotonic_now())) {
        spawn_ui_child();
    }
}

Task<> OperatorWindow::replace_if_hung(std::shared_ptr<link::LinkActivity> window, std::uint64_t answered) {
    const bool answers = co_await window->shown_changed.wait_until(
        [window, answered] { return window->shown > answered; }, monotonic_now() + core::window_answer_limit);
    if (!answers && *window_link_.lock() == window) spawn_ui_child();
}

Task<bool> OperatorWindow::adopt(host::TcpSocket socket, std::uint64_t came) {
    const auto ends = host::ends_of(socket);
    const auto window = process_id_.load();
    const auto held_by_window = [window](const host::Endpoint& ours, const host::Endpoint& theirs) {
        return host::peer_is_process(ours, theirs, window);
    };
    const bool ours = ends && window != 0 && co_await host::check_peer(socket, held_by_window);
    auto activity = std::make_shared<link::LinkActivity>();
    const auto slot = slots_.lock()->take(came, ours, activity);
    if (!slot) co_return false;
    slot->gave_way.cancel();
    const auto strand = socket.get_executor();
    auto session = spawn(strand, "ui-link", serve(std::move(socket), ours, slot->id, std::move(activity)));
    if (!slots_.lock()->started(slot->id, session)) session.cancel();
    co_return true;
}

Task<> OperatorWindow::serve(host::TcpSocket socket, bool window, std::uint64_t slot,
                             std::shared_ptr<link::LinkActivity> activity) {
    // However the session ends, a panic or cancellation included, or the slot would stay taken for ever.
    const Release release{slots_, slot};
    if (window) *window_link_.lock() = activity;
    const Forget forget{window_link_, window ? activity : nullptr};
    co_await link::serve_session(std::move(socket), link_, log_, *activity);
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
