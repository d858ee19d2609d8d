#pragma once

#include "base/guarded.h"
#include "base/logger.h"
#include "core/command_line.h"
#include "core/window_starts.h"
#include "host/program.h"
#include "host/tcp.h"
#include "link/shared.h"

#include <atomic>

namespace mavlix::app {

/// The window as the service sees it: a process of its own, which comes and goes while the courts keep recording.
class OperatorWindow {
public:
    OperatorWindow(const core::CommandLine& command_line, link::LinkShared& link, const Logger& log)
        : command_line_{command_line}, link_{link}, log_{log} {}

    /// Starts a window process. The service runs on if that fails.
    void spawn_ui_child();

    /// Raises the window, or starts one when none is linked or on its way.
    void show();

    /// Links of our own user, the windows among them, that may be open at once. Each may hold a frame of 16 MiB on
    /// its way in, so more would let a stray program take the memory of the courts' recording.
    static constexpr int most_links = 32;

    /// Serves a window's link, in a task on the socket's strand. False, and the socket closed, when `most_links`
    /// are open already.
    bool adopt(host::TcpSocket socket);

    /// Tells the window that the service has stopped, and gives its link the time to say so.
    Task<> dismiss();

    /// The process that was started last, while it runs.
    std::optional<host::ProcessId> process_id() const;

private:
    Task<> serve(host::TcpSocket socket);

    const core::CommandLine& command_line_;
    link::LinkShared& link_;
    const Logger& log_;
    std::atomic<int> links_ = 0;
    std::atomic<host::ProcessId> process_id_ = 0;
    Guarded<core::WindowStarts> starts_;
};

}  // namespace mavlix::app
