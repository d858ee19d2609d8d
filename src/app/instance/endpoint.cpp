#include "app/instance/endpoint.h"

namespace mavlix::app {
namespace {

constexpr std::size_t greeting_size = 3;
constexpr auto greeting_limit = 2s;

}  // namespace

Task<> instance_listener_task(host::TcpListener listener, Logger log) {
    for (;;) {
        auto socket = co_await host::accept_next(listener, log, "[Launch]");
        co_await with_timeout(greeting_limit, host::read_exactly(socket, greeting_size));
    }
}

}  // namespace mavlix::app
