#pragma once

#include "base/rate_limit.h"
#include "base/task_set.h"
#include "host/pipe.h"
#include "host/tcp.h"
#include "media/fanout/chunk_buffers.h"
#include "media/fanout/live_backlog.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace mavlix::media {

/// Copies a camera's one stream to every local ffmpeg that wants it, and to no process of another user. Each reader
/// gets a queue: a consumer, such as the recorder, is cut off when it falls a few seconds behind, a live encoder when
/// its queue is full. Readers stay connected when the source changes. It is made, used and destroyed on one strand.
class FanoutHub {
public:
    /// Consumers connect at `consumer_address`. `stream_port` only names the hub in the log.
    static host::IoResult<std::unique_ptr<FanoutHub>> start(const Executor& strand, std::uint16_t stream_port,
                                                            const host::Endpoint& consumer_address, Logger log);

    FanoutHub(const FanoutHub&) = delete;
    FanoutHub& operator=(const FanoutHub&) = delete;

    /// Where live encoders connect.
    const host::Endpoint& live_addr() const { return live_addr_; }

    /// Called whenever a live encoder has been cut off, with the moment at which it had connected.
    std::function<void(Instant connected)> on_cut_off = [](Instant) {};

    /// From now on the stream comes from here.
    void attach(host::Pipe source);

private:
    struct Consumer;
    struct LiveEncoder;

    FanoutHub(Executor strand, std::uint16_t stream_port, host::TcpListener consumers, host::TcpListener live,
              Logger log);

    enum class Reader { Consumer, LiveEncoder };

    /// Each connection is checked by a task of its own, so that none holds up the next accept.
    Task<> accept_from(host::TcpListener& listener, Reader reader);
    /// Serves a connection of our own user, and closes any other.
    Task<> admit(host::TcpSocket socket, Reader reader);
    Task<> serve_consumer(std::shared_ptr<Consumer> consumer);
    Task<> serve_live_encoder(std::shared_ptr<LiveEncoder> encoder);
    Task<> write_queue(Consumer& consumer);
    Task<> write_queue(LiveEncoder& encoder);

    Task<> pump(host::Pipe source);
    void queue_for_live_encoders(const Chunk& chunk);
    void queue_for_consumers(const Chunk& chunk);
    void report(HubEvent event) const { log_.write(feed_log_line(stream_port_, event)); }

    Executor strand_;
    std::uint16_t stream_port_;
    Logger log_;
    host::TcpListener consumer_listener_;
    host::TcpListener live_listener_;
    host::Endpoint live_addr_;
    RateLimit refusal_notes_{1min};  // a neighbour that knocks without end must not fill the log
    std::vector<std::shared_ptr<Consumer>> consumers_;
    std::vector<std::shared_ptr<LiveEncoder>> live_encoders_;
    TaskSet tasks_;
    OldestMakesRoom admissions_;
    ScopedTask pump_;
};

}  // namespace mavlix::media
