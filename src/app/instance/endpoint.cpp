#include "app/instance/endpoint.h"

#include "base/rate_limit.h"
#include "base/task_set.h"
#include "link/wire/frames.h"

namespace mavlix::app {
namespace {

constexpr auto greeting_limit = 2s;

// Windows and second copies greet at once, so they get through however many connections any user of the machine
// holds open in silence.
constexpr std::size_t most_waiting_greetings = 32;

// Of "show\n", only as much is read as a window's greeting has.
constexpr std::string_view show_greeting = "sho";

Task<> greet(host::TcpSocket socket, std::uint64_t came, OperatorWindow* window, Logger log,
             std::shared_ptr<RateLimit> refusal_notes) {
    const auto greeting = co_await with_timeout(greeting_limit, host::read_exactly(socket, link::greeting.size()));
    if (!window || !greeting || !*greeting) co_return;
    if (**greeting != show_greeting && **greeting != link::greeting) co_return;
    // A link shows the cameras' passwords and takes every command, and a request to show puts the window up on our
    // user's desktop, so both are for our own user alone. The check is made on the pool, so that the strand serves
    // the other greetings meanwhile.
    if (!co_await host::check_same_user(socket)) co_return;
    if (**greeting == show_greeting)
        window->show(co_await this_strand);
    else if (!co_await window->adopt(std::move(socket), came) && refusal_notes->allows(monotonic_now()))
        log.warn("[Launch] A link was refused: {} are open already", LinkSlots::most);
}

}  // namespace

Task<> instance_listener_task(host::TcpListener listener, Logger log, OperatorWindow* window) {
    const auto strand = co_await this_strand;
    // A program that opens links without end would otherwise fill the log as fast.
    const auto refusal_notes = std::make_shared<RateLimit>(1min);
    OldestMakesRoom greetings{most_waiting_greetings};
    for (std::uint64_t came = 1;; ++came) {
        auto socket = co_await host::accept_next(listener, log, "[Launch]");
        greetings.add(spawn(strand, "greeting", greet(std::move(socket), came, window, log, refusal_notes)));
    }
}

}  // namespace mavlix::app
