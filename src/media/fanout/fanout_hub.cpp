/*
 * Spreads one stream, read from a pipe, to TCP readers of two kinds. Each accepted connection is
 * checked in a task of its own, and then gets a queue and a serving task. The pump reads a chunk,
 * queues it for every reader without waiting, and sleeps to the next beat; the serving tasks write
 * the queues out. The queues have no bound of their own, so the lag or the backlog decides when a
 * reader is cut off. All tasks run on one strand, which is why the reader lists have no lock.
 */
#include "media/fanout/fanout_hub.h"

#include "base/channel.h"
#include "core/argv/stream_processes.h"
#include "media/fanout/chunk_buffers.h"
#include "media/fanout/consumer_lag.h"

#include <array>

namespace mavlix::media {
namespace {

// ffmpeg writes every frame by itself. Letting them collect, with all courts on one beat, saves nearly every wake-up.
constexpr auto beat = core::hub_beat;

// A reader is checked as it connects, by one question to the system (on Windows a walk over the machine's connections,
// which takes longer the more it has), so only a flood can fill these; its oldest then give way, socket and all.
constexpr std::size_t most_pending_admissions = 64;

// Rounds up to a multiple of the beat since the clock's epoch, so that all hubs of the process
// wake together. Were the beat 100 ms, 1234 ms would give 1300 ms, and 1300 ms would give 1400 ms.
Instant next_beat() {
    const auto now = monotonic_now();
    return now - now.time_since_epoch() % beat + beat;
}

// Reads only to notice the end: a closed connection and an error both count as 0 and end the loop.
Task<> discard_input(host::TcpSocket& socket) {
    std::array<char, 512> ignored{};
    while ((co_await host::read_some(socket, ignored)).value_or(0) > 0) continue;
}

}  // namespace

// Shared by the list and the serving task, so the socket and queue outlast their removal from the
// list while the task still uses them.
struct FanoutHub::Consumer {
    host::TcpSocket socket;
    ConsumerLag lag;
    Channel<Chunk> queue = make_channel<Chunk>(unbounded);  // the lag is its bound
    TaskHandle server;
};

struct FanoutHub::LiveEncoder {
    host::TcpSocket socket;
    Instant connected = monotonic_now();
    LiveBacklog backlog;
    Channel<Chunk> queue = make_channel<Chunk>(unbounded);  // the backlog is its bound
    TaskHandle server;
};

host::IoResult<std::unique_ptr<FanoutHub>> FanoutHub::start(const Executor& strand, std::uint16_t stream_port,
                                                            const host::Endpoint& consumer_address, Logger log) {
    auto consumers = host::listen_on(strand, consumer_address);
    if (!consumers) return std::unexpected{consumers.error()};
    // Port 0 lets the system pick a free port, which the constructor reads back into `live_addr_`.
    auto live = host::listen_on(strand, {consumer_address.address(), 0});
    if (!live) return std::unexpected{live.error()};
    return std::unique_ptr<FanoutHub>{
        new FanoutHub{strand, stream_port, std::move(*consumers), std::move(*live), std::move(log)}};
}

FanoutHub::FanoutHub(Executor strand, std::uint16_t stream_port, host::TcpListener consumers, host::TcpListener live,
                     Logger log)
    : strand_{std::move(strand)},
      stream_port_{stream_port},
      log_{std::move(log)},
      consumer_listener_{std::move(consumers)},
      live_listener_{std::move(live)},
      live_addr_{live_listener_.local_endpoint()},
      admissions_{most_pending_admissions} {
    tasks_.add(spawn(strand_, "hub consumers", accept_from(consumer_listener_, Reader::Consumer)));
    tasks_.add(spawn(strand_, "hub live encoders", accept_from(live_listener_, Reader::LiveEncoder)));
}

// Readers may connect before there is a source, and wait on empty queues. The end of a pump
// disconnects none of them.
void FanoutHub::attach(host::Pipe source) { pump_ = spawn(strand_, "hub pump", pump(std::move(source))); }

Task<> FanoutHub::accept_from(host::TcpListener& listener, Reader reader) {
    const auto tag = fmt::format("[TCP Server {}]", stream_port_);
    // The next connection is awaited here, but its check runs in a task of its own, so a slow
    // check does not hold up the accepting.
    for (;;)
        admissions_.add(
            spawn(strand_, "hub admission", admit(co_await host::accept_next(listener, log_, tag), reader)));
}

Task<> FanoutHub::admit(host::TcpSocket socket, Reader reader) {
    // Another user of the machine, or one on the network, must not watch the court.
    if (!co_await host::check_same_user(socket)) {
        if (refusal_notes_.allows(monotonic_now()))
            log_.warn("[TCP Server {}] Refused a reader that is not of this user", stream_port_);
        co_return;
    }
    boost::system::error_code already_closed;
    socket.set_option(asio::ip::tcp::no_delay{true}, already_closed);
    if (reader == Reader::Consumer) {
        const auto consumer = std::make_shared<Consumer>(std::move(socket));
        consumer->server = spawn(strand_, "hub consumer", serve_consumer(consumer));
        tasks_.add(consumer->server);
        consumers_.push_back(consumer);
    } else {
        const auto encoder = std::make_shared<LiveEncoder>(std::move(socket));
        encoder->server = spawn(strand_, "hub live encoder", serve_live_encoder(encoder));
        tasks_.add(encoder->server);
        live_encoders_.push_back(encoder);
        report({HubEvent::Kind::Connected});
    }
}

Task<> FanoutHub::serve_consumer(std::shared_ptr<Consumer> consumer) {
    // The write side alone would not notice a reader that hangs up while its queue is empty; the
    // read side does.
    co_await race(write_queue(*consumer), discard_input(consumer->socket));
    std::erase(consumers_, consumer);
}

Task<> FanoutHub::serve_live_encoder(std::shared_ptr<LiveEncoder> encoder) {
    co_await race(write_queue(*encoder), discard_input(encoder->socket));
    std::erase(live_encoders_, encoder);
    report(encoder->backlog.on_left());
}

Task<> FanoutHub::write_queue(Consumer& consumer) {
    // A chunk is counted as written only after its write ends, so the age of the oldest one also
    // shows a write that is stuck.
    while (const auto chunk = co_await consumer.queue.receiver.next()) {
        if (!co_await host::write_all(consumer.socket, **chunk)) break;
        consumer.lag.on_written();
    }
}

Task<> FanoutHub::write_queue(LiveEncoder& encoder) {
    while (const auto chunk = co_await encoder.queue.receiver.next()) {
        if (!co_await host::write_all(encoder.socket, **chunk)) break;
        if (const auto event = encoder.backlog.on_written((*chunk)->size())) report(*event);
    }
}

Task<> FanoutHub::pump(host::Pipe source) {
    const auto buffers = ChunkBuffers::make();
    // The pipe is read even when nobody listens, so that the writer is not blocked; the next
    // reading then overwrites the room.
    while (const auto count = co_await source.read_some(buffers->room())) {
        // Every reader shares the chunk, and none is waited for: each reader's own queue takes it.
        if (!consumers_.empty() || !live_encoders_.empty()) {
            const auto chunk = buffers->take(count);
            queue_for_live_encoders(chunk);
            queue_for_consumers(chunk);
        }
        // A reading that fills the room suggests that more is waiting, so the next follows at
        // once. A shorter one waits for the beat.
        if (count < ChunkBuffers::room_bytes) co_await sleep_until(next_beat());
    }
}

void FanoutHub::queue_for_live_encoders(const Chunk& chunk) {
    // Walks a copy, since a cut-off erases from the list itself. The copy also keeps the encoder
    // alive until its `connected` time is used below.
    for (const auto& encoder : std::vector{live_encoders_}) {
        const auto event = encoder->backlog.on_queued(chunk->size());
        if (event) report(*event);
        if (event && event->kind == HubEvent::Kind::Dropped) {
            encoder->server.cancel();
            std::erase(live_encoders_, encoder);
            on_cut_off(encoder->connected);
        } else {
            encoder->queue.sender.try_send(chunk);
        }
    }
}

void FanoutHub::queue_for_consumers(const Chunk& chunk) {
    const auto now = monotonic_now();
    for (const auto& consumer : std::vector{consumers_}) {
        // The lag counts the chunk only when it answers nothing, and only then is the chunk
        // queued. The two must stay in step, as `on_written` takes one entry off for each chunk
        // written.
        if (const auto behind = consumer->lag.on_queued(chunk->size(), now)) {
            log_.warn("[TCP Server {}] Consumer fell {:.1f} s behind; disconnected it so that the others keep pace",
                      stream_port_, to_seconds(*behind));
            consumer->server.cancel();
            std::erase(consumers_, consumer);
        } else {
            consumer->queue.sender.try_send(chunk);
        }
    }
}

}  // namespace mavlix::media
