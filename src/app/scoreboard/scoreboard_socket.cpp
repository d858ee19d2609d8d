/*
 * Connects a Socket.IO client to the backend and translates its events into inputs for the
 * scoreboard flow. The client writes into a bounded channel, and a relay task reads from it and
 * calls the listener, one event at a time and in order of arrival.
 */
#include "app/scoreboard/scoreboard_socket.h"

#include "base/overloaded.h"

namespace mavlix::app {
namespace {

namespace sio = backend::sio;
namespace input = core::scoreboard::input;

constexpr std::size_t event_queue_size = 64;

// The parameters are taken by value because the handlers refer to them for as long as the loop
// runs, long after the constructor has returned. Socket errors are logged and not passed to the
// listener.
Task<> relay(Receiver<sio::SocketEvent> events, Logger log, ScoreboardSocket::Listener listener) {
    const Overloaded pass_on{
        [&](const sio::Connected&) { listener(input::Connected{}); },
        [&](const sio::Disconnected& lost) { listener(input::Disconnected{lost.reason}); },
        [&](const sio::Error& error) { log.error("[ScoreboardClient] Socket connection error: {}", error.text); },
        [&](const sio::Ack& ack) { listener(input::Ack{ack.id, ack.arguments.empty() ? Json() : ack.arguments[0]}); },
        [&](const sio::Event& event) {
            // Events with any name but these two are ignored.
            if (event.name == "score.state") listener(input::ScoreState{event.payload});
            if (event.name == "score.error") listener(input::ScoreError{event.payload});
        },
    };
    while (const auto event = co_await events.next()) std::visit(pass_on, *event);
}

}  // namespace

// Makes the channel first and delegates, because its two ends go to different members.
ScoreboardSocket::ScoreboardSocket(const Executor& strand, std::string_view backend_url, Logger log, Listener listener)
    : ScoreboardSocket{strand, backend_url, std::move(log), std::move(listener),
                       make_channel<sio::SocketEvent>(event_queue_size)} {}

// The client gets the sending end and the relay the receiving one, so the relay's loop ends when
// the client's sender is gone and the queue is empty.
ScoreboardSocket::ScoreboardSocket(const Executor& strand, std::string_view backend_url, Logger log, Listener listener,
                                   Channel<sio::SocketEvent> events)
    : client_{sio::SocketIoClient::connect(strand, sio::socket_base_url(backend_url), std::move(events.sender))},
      relay_{
          spawn(strand, "scoreboard socket", relay(std::move(events.receiver), std::move(log), std::move(listener)))} {}

}  // namespace mavlix::app
