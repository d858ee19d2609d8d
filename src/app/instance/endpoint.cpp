#include "app/instance/endpoint.h"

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

// A program that opens links without end would otherwise fill the log as fast.
constexpr auto refusal_note_interval = 1min;

/// Says in the log that links are refused, at most once in `refusal_note_interval`. Used on the listener's strand.
class RefusalNote {
public:
    explicit RefusalNote(Logger log) : log_{std::move(log)} {}

    void note(Instant now) {
        if (last_ && now - *last_ < refusal_note_interval) return;
        last_ = now;
        log_.warn("[Launch] A link was refused: {} are open already", OperatorWindow::most_links);
    }

private:
    Logger log_;
    std::optional<Instant> last_;
};

Task<> greet(host::TcpSocket socket, OperatorWindow* window, std::shared_ptr<RefusalNote> refusals) {
    const auto greeting = co_await with_timeout(greeting_limit, host::read_exactly(socket, link::greeting.size()));
    if (!window || !greeting || !*greeting) co_return;
    if (**greeting == show_greeting) window->show();
    // A link shows the cameras' passwords and takes every command, so it is for our own user alone. The check is made
    // on the pool, so that the strand serves the other greetings meanwhile.
    if (**greeting == link::greeting && co_await blocking([&] { return host::peer_is_same_user(socket); }) &&
        !window->adopt(std::move(socket)))
        refusals->note(monotonic_now());
}

}  // namespace

Task<> instance_listener_task(host::TcpListener listener, Logger log, OperatorWindow* window) {
    const auto strand = co_await this_strand;
    const auto refusals = std::make_shared<RefusalNote>(log);
    OldestMakesRoom greetings{most_waiting_greetings};
    for (;;) {
        auto socket = co_await host::accept_next(listener, log, "[Launch]");
        greetings.add(spawn(strand, "greeting", greet(std::move(socket), window, refusals)));
    }
}

}  // namespace mavlix::app
