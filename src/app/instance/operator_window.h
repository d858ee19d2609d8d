#pragma once

#include "app/instance/link_slots.h"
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
/// Of the links, only the one that this process holds is the window: any other program of our user may link too.
class OperatorWindow {
public:
    OperatorWindow(const core::CommandLine& command_line, link::LinkShared& link, const Logger& log)
        : command_line_{command_line}, link_{link}, log_{log} {}

    /// Starts a window process, ending the one that was started before if it still runs, so that no two stay up.
    /// The service runs on if that fails.
    void spawn_ui_child();

    /// Raises every linked window, and starts one when ours is neither linked nor on its way. When ours is linked but
    /// does not answer in time, it hangs, and a new one takes its place; that is waited for on `strand`.
    void show(const Executor& strand);

    /// Serves a link of our own user, the `came`th to be accepted, in a task on the socket's strand. False, and the
    /// socket closed, when `LinkSlots::most` are open already and none gives way to it.
    Task<bool> adopt(host::TcpSocket socket, std::uint64_t came);

    /// Tells the window that the service has stopped, and gives its link the time to say so.
    Task<> dismiss();

    /// The process that was started last, while it runs.
    std::optional<host::ProcessId> process_id() const;

private:
    Task<> serve(host::TcpSocket socket, bool window, std::uint64_t slot, std::shared_ptr<link::LinkActivity> activity);
    Task<> replace_if_hung(std::shared_ptr<link::LinkActivity> window, std::uint64_t answered);

    const core::CommandLine& command_line_;
    link::LinkShared& link_;
    const Logger& log_;
    Guarded<LinkSlots> slots_;
    std::atomic<host::ProcessId> process_id_ = 0;
    Guarded<std::optional<host::LaunchedProgram>> child_;
    Guarded<std::shared_ptr<link::LinkActivity>> window_link_;  ///< while our window is linked
    Guarded<core::WindowStarts> starts_;
    ScopedTask hang_check_;  // one at a time, however many ask for the window
};

}  // namespace mavlix::app
