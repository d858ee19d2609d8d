#pragma once

#include "host/tcp.h"
#include "link/shared.h"
#include "link/wire/frames.h"

namespace mavlix::link {

/// The service's side of one window's link, after the greeting: takes its commands, and sends it the state and the
/// previews whenever they have changed. Ends, silently, when either direction does.
/// A window that stops reading holds up only its own session, and gets the latest of everything when it reads again.
/// A command that cannot be read is said in `log`.
/// `activity` says whether the window is in the middle of a command.
Task<> serve_session(host::TcpSocket socket, LinkShared& shared, Logger log, LinkActivity& activity);

}  // namespace mavlix::link
