#include "app/instance/tray_thread.h"

#include "app/instance/lock.h"
#include "app/service/shutdown_steps.h"
#include "base/panic.h"

namespace mavlix::app {

TrayThread::TrayThread(TrayRunner run, Executor strand, Logger log, Sender<link::Command> commands) {
    const auto show_window = [strand = std::move(strand)] { spawn(strand, "show", send_show_request()); };
    auto thread =
        try_start_thread("tray", [run, show_window, log, commands = std::move(commands), stop = stop_.get_token(),
                                  until_the_end = std::move(ended_.sender)] { run(log, commands, show_window, stop); });
    // Without its thread there is only no icon; the body, and the end it signals, went with it.
    if (thread)
        thread->detach();
    else
        log.warn("[Tray] unavailable: {}", thread.error());
}

Task<> TrayThread::remove() {
    stop_.request_stop();
    co_await ended_.receiver.ready(monotonic_now() + shutdown_limits.tray);
}

}  // namespace mavlix::app
