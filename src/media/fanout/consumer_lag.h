#pragma once

#include "base/clock.h"

#include <cstddef>
#include <deque>
#include <optional>

namespace mavlix::media {

/// Tells when a consumer has fallen so far behind that waiting for it would hold up the recorder, or fill memory.
class ConsumerLag {
public:
    // A recorder that a busy disk held up catches up well within this; one that does not is no longer recording.
    static constexpr Duration limit = 5s;
    // However fast a camera sends, a consumer that never reads costs no more than this.
    static constexpr std::size_t byte_limit = 16 << 20;

    /// How far behind the consumer is, when that is past a limit: it is then to be cut off, and not sent the bytes.
    /// Each chunk is judged by the time it has waited since it was queued, the time that the machine slept left out.
    std::optional<Duration> on_queued(std::size_t bytes, Instant now);
    void on_written();

private:
    struct Waiting {
        Instant since;
        std::size_t bytes;
    };

    void leave_out_a_sleep(Instant now);

    std::deque<Waiting> waiting_;  ///< oldest first, the one being written included
    std::size_t queued_ = 0;
    std::optional<Instant> last_queued_;
};

}  // namespace mavlix::media
