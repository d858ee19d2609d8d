#pragma once

#include "host/tcp.h"
#include "net/lan/button_router.h"

namespace mavlix::net {

/// Serves the button controllers until it is cancelled, one request per connection. Anybody on the club's network
/// can reach it, so the size of a request, its time and the number of connections are all bounded.
Task<> serve_buttons(host::TcpListener listener, ButtonRouter router, Logger log);

}  // namespace mavlix::net
