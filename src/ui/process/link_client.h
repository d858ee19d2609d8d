#pragma once

#include "host/tcp.h"
#include "link/shared.h"
#include "ui/process/show_relay.h"

namespace mavlix::ui {

/// Connects to the service's instance port and greets it as a window.
Task<Result<host::TcpSocket>> connect_to_service(host::Endpoint service);

/// The window's side of the link: keeps `shared` up to date and sends its commands. It never reconnects;
/// when the link ends, the service counts as stopped. A request to show the window is passed on to `relay`.
Task<> run_client(host::TcpSocket socket, link::LinkShared& shared, const ShowRelay& relay);

}  // namespace mavlix::ui
